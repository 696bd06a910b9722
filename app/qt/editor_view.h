// EditorView: the text view that shows one QtRichEditor and takes the user's
// input for it. The view never edits its own document: every key, paste and
// menu command is handed to its editor, which changes the model and redraws
// the view; only caret moves and selections are left to the view and read
// back. The editor owns the view's behaviour; Qt's parent owns the widget.
//
// A QPlainTextEdit: its layout lays out only the paragraphs an edit touched
// and keeps the others' places as line counts, where QTextEdit's layout
// passes over every paragraph of the document at each edit, so a typed
// character would cost more in a longer article. Character formats (fonts,
// sizes, colours, highlights) show as in QTextEdit; the document holds no
// tables, frames or pictures, which the editor contract has no word for.
//
// The context menu holds the editing commands; other code adds its own
// actions through addContextMenuHook (spelling suggestions, the clause and
// sentence selection of the article editor), each hook called in the order
// added with the menu and the view position of the click. Likewise other code
// draws over the text through addPaintHook (the spelling underlines), with
// the shown paragraphs' places that the view keeps to itself.
#pragma once

#include <QPlainTextEdit>
#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QPainter;
class QTextBlock;

namespace brakvel::qt {

class QtRichEditor;

class EditorView : public QPlainTextEdit {
  Q_OBJECT
 public:
  EditorView(QtRichEditor& editor, QWidget* parent);

  // Detaches the view from its editor (the editor is going away first).
  void detach() { editor_ = nullptr; }

  // Adds to the context menu: `hook` gets the menu, already holding the
  // editing commands, and the clicked point in viewport coordinates. It may
  // add actions, separators or submenus; actions it parents to the menu go
  // with it.
  using ContextMenuHook = std::function<void(QMenu& menu, const QPoint& at)>;
  void addContextMenuHook(ContextMenuHook hook) { menuHooks_.push_back(std::move(hook)); }
  // The context menu for a click at `at` (viewport coordinates), as the
  // view shows it; nullptr for a detached view.
  std::unique_ptr<QMenu> createContextMenu(const QPoint& at);

  // Draws over the text after the view has drawn it: `hook` gets a painter
  // on the viewport, clipped to what is being drawn, and that rectangle.
  using PaintHook = std::function<void(QPainter& painter, const QRect& exposed)>;
  void addPaintHook(PaintHook hook) { paintHooks_.push_back(std::move(hook)); }
  // The first paragraph the viewport shows, and where a paragraph's layout
  // sits in viewport coordinates (its lines' places are relative to it).
  QTextBlock firstShownBlock() const;
  QRectF blockRect(const QTextBlock& block) const;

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
  void paintEvent(QPaintEvent* event) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  QtRichEditor* editor_;
  std::vector<ContextMenuHook> menuHooks_;
  std::vector<PaintHook> paintHooks_;
};

}  // namespace brakvel::qt
