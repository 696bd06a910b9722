// EditorView: the QTextEdit that shows one QtRichEditor and takes the user's
// input for it. The view never edits its own document: every key, paste and
// menu command is handed to its editor, which changes the model and redraws
// the view; only caret moves and selections are left to QTextEdit and read
// back. The editor owns the view's behaviour; Qt's parent owns the widget.
#pragma once

#include <QTextEdit>

namespace brakvel::qt {

class QtRichEditor;

class EditorView : public QTextEdit {
  Q_OBJECT
 public:
  EditorView(QtRichEditor& editor, QWidget* parent);

  // Detaches the view from its editor (the editor is going away first).
  void detach() { editor_ = nullptr; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  QtRichEditor* editor_;
};

}  // namespace brakvel::qt
