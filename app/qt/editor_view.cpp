/*
 * Routes the writer's input to a QtRichEditor while QPlainTextEdit does the drawing and the
 * standard handling. A key the editor handles stops there, whereas mouse events and key releases
 * go to the editor first and then to the base class. Committed input-method text and inserted mime
 * data reach the document through the editor's userInsert. Registered hooks add to the painting
 * and to the context menu.
 */
#include "app/qt/editor_view.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>

#include "app/qt/qt_rich_editor.h"

namespace brakvel::qt {

EditorView::EditorView(QtRichEditor& editor, QWidget* parent)
    : QPlainTextEdit(parent), editor_(&editor) {
  // Without tracking, moves would arrive only while a button is held.
  setMouseTracking(true);
}

void EditorView::keyPressEvent(QKeyEvent* event) {
  // A true from userKeyDown means the key is dealt with; the base class must not act on it a
  // second time.
  if (!editor_ || !editor_->userKeyDown(event)) QPlainTextEdit::keyPressEvent(event);
}

void EditorView::keyReleaseEvent(QKeyEvent* event) {
  if (editor_) editor_->userKeyUp(event);
  QPlainTextEdit::keyReleaseEvent(event);
}

void EditorView::inputMethodEvent(QInputMethodEvent* event) {
  // Only committed text is taken; text still being composed is ignored. The base class is not
  // called, as it would insert the text again.
  if (editor_ && !event->commitString().isEmpty()) editor_->userInsert(event->commitString());
  event->accept();
}

// The selection is drawn differently with and without the focus.
void EditorView::focusInEvent(QFocusEvent* event) {
  QPlainTextEdit::focusInEvent(event);
  if (editor_) editor_->focusChanged();
}

void EditorView::focusOutEvent(QFocusEvent* event) {
  QPlainTextEdit::focusOutEvent(event);
  if (editor_) editor_->focusChanged();
}

void EditorView::mousePressEvent(QMouseEvent* event) {
  // The second argument tells userMouse the phase: 0 press, 1 move, 2 release.
  if (editor_) editor_->userMouse(event, 0);
  QPlainTextEdit::mousePressEvent(event);
}

void EditorView::mouseMoveEvent(QMouseEvent* event) {
  if (editor_) editor_->userMouse(event, 1);
  QPlainTextEdit::mouseMoveEvent(event);
}

void EditorView::mouseReleaseEvent(QMouseEvent* event) {
  if (editor_) editor_->userMouse(event, 2);
  QPlainTextEdit::mouseReleaseEvent(event);
}

void EditorView::paintEvent(QPaintEvent* event) {
  QPlainTextEdit::paintEvent(event);
  if (paintHooks_.empty()) return;
  // Opened on the viewport, where the base class has just drawn the text, so hooks paint over it
  // in the same coordinates as event->rect().
  QPainter painter(viewport());
  for (const PaintHook& hook : paintHooks_) hook(painter, event->rect());
}

QTextBlock EditorView::firstShownBlock() const { return firstVisibleBlock(); }

QRectF EditorView::blockRect(const QTextBlock& block) const {
  // The block's geometry is relative to the content; adding contentOffset() gives viewport
  // coordinates, which change with scrolling.
  return blockBoundingGeometry(block).translated(contentOffset());
}

void EditorView::contextMenuEvent(QContextMenuEvent* event) {
  if (!editor_ || contextMenuPolicy() != Qt::DefaultContextMenu) return;
  // Hooks get a viewport position, while exec needs the global one. exec returns when the menu
  // closes, and the menu is then deleted.
  std::unique_ptr<QMenu> menu = createContextMenu(viewport()->mapFromGlobal(event->globalPos()));
  if (menu) menu->exec(event->globalPos());
}

std::unique_ptr<QMenu> EditorView::createContextMenu(const QPoint& at) {
  if (!editor_) return nullptr;
  // The actions keep this raw pointer, so the menu must not outlive the editor.
  QtRichEditor* e = editor_;
  auto menu = std::make_unique<QMenu>(this);
  const bool editable = !e->ReadOnly();
  const bool selected = e->SelLength() > 0;
  menu->addAction(QStringLiteral("Cu&t"), this, [e] { e->userCut(); })
      ->setEnabled(editable && selected);
  menu->addAction(QStringLiteral("&Copy"), this, [e] { e->CopyToClipboard(); })
      ->setEnabled(selected);
  menu->addAction(QStringLiteral("&Paste"), this, [e] { e->userPaste(); })->setEnabled(editable);
  menu->addAction(QStringLiteral("&Delete"), this,
                  [e] {
                    // Tested again on triggering, since the enabled state dates from when the menu
                    // was built.
                    if (!e->ReadOnly() && e->SelLength() > 0) e->userDelete(true);
                  })
      ->setEnabled(editable && selected);
  menu->addSeparator();
  menu->addAction(QStringLiteral("Select &all"), this, [e] { e->SelectAll(); });
  for (const ContextMenuHook& hook : menuHooks_) hook(*menu, at);
  return menu;
}

bool EditorView::canInsertFromMimeData(const QMimeData* source) const { return source->hasText(); }

void EditorView::insertFromMimeData(const QMimeData* source) {
  // Only the plain text is taken, so formatting in the source is dropped.
  if (editor_ && source->hasText()) editor_->userInsert(source->text());
}

}  // namespace brakvel::qt
