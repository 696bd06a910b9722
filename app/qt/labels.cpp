/*
 * Labels that behave like buttons. ClickLabel turns mouse and key input into the pressed and
 * clicked signals, and repaints when the focus comes or goes so that its paint step can add or
 * drop the frame. PageLabel and LinkLabel change only the look: their pointer events lead to a new
 * palette or font for the widget.
 */
#include "app/qt/labels.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "app/qt/chrome.h"

namespace brakvel::qt {

void drawFocusFrame(QPainter& p, QWidget* widget) {
  QStyleOptionFocusRect option;
  option.initFrom(widget);
  option.rect = widget->rect().adjusted(1, 1, -1, -1);
  option.backgroundColor = widget->palette().color(QPalette::Window);
  widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, widget);
  // Styles that draw no focus frame of their own still show one.
  p.save();
  p.setPen(QPen(widget->palette().color(QPalette::WindowText), 1, Qt::DotLine));
  p.setBrush(Qt::NoBrush);
  // A one-pixel pen draws one pixel beyond the rectangle's width and height, hence -2 here: on a
  // label 100 pixels wide the line runs from column 1 to 98, the same edge as the style's frame.
  p.drawRect(widget->rect().adjusted(1, 1, -2, -2));
  p.restore();
}

ClickLabel::ClickLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setObjectName(text);
  setFocusPolicy(Qt::TabFocus);
}

void ClickLabel::keyPressEvent(QKeyEvent* event) {
  // Keypad Enter carries KeypadModifier, so that flag is masked out; with Shift, Ctrl or Alt held
  // the key goes on to QLabel, as do the repeats of a held key.
  if (!event->isAutoRepeat() &&
      (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
       event->key() == Qt::Key_Space) &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    emit pressed();
    emit clicked();
    event->accept();
    return;
  }
  QLabel::keyPressEvent(event);
}

void ClickLabel::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  if (!hasFocus()) return;
  QPainter p(this);
  drawFocusFrame(p, this);
}

void ClickLabel::focusInEvent(QFocusEvent* event) {
  QLabel::focusInEvent(event);
  update();
}

void ClickLabel::focusOutEvent(QFocusEvent* event) {
  QLabel::focusOutEvent(event);
  update();
}

void ClickLabel::mousePressEvent(QMouseEvent* event) {
  emit pressed();
  event->accept();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  // Qt sends the release to the label that took the press, so dragging off it before letting go
  // cancels the click.
  if (rect().contains(event->position().toPoint())) emit clicked();
  event->accept();
}

PageLabel::PageLabel(const QString& text, QWidget* parent) : ClickLabel(text, parent) {
  setAlignment(Qt::AlignCenter);
  setFixedHeight(32);
  // Without this the Window colour set in applyColour would not be painted.
  setAutoFillBackground(true);
  setCursor(Qt::PointingHandCursor);
  setFont(chrome::arial(13, true));
  applyColour();
}

void PageLabel::setActive(bool active) {
  active_ = active;
  applyColour();
}

// Active is tested before hover, so the active tab stays dark red under the pointer.
QColor PageLabel::background() const {
  if (active_) return chrome::kDarkRed;
  if (hovered_) return QColor(102, 102, 102);
  return chrome::kDarkGrey;
}

void PageLabel::enterEvent(QEnterEvent*) {
  hovered_ = true;
  applyColour();
}

void PageLabel::leaveEvent(QEvent*) {
  hovered_ = false;
  applyColour();
}

void PageLabel::applyColour() {
  QPalette p = palette();
  p.setColor(QPalette::Window, background());
  p.setColor(QPalette::WindowText, QColor(242, 242, 242));
  setPalette(p);
}

LinkLabel::LinkLabel(const QString& text, Kind kind, QWidget* parent) : ClickLabel(text, parent) {
  setCursor(Qt::PointingHandCursor);
  setFont(chrome::arial(12, kind == Kind::Command));
  QPalette p = palette();
  p.setColor(QPalette::WindowText, kind == Kind::Command ? chrome::kLinkRed : QColor(Qt::blue));
  setPalette(p);
}

void LinkLabel::enterEvent(QEnterEvent*) { setUnderlined(true); }

void LinkLabel::leaveEvent(QEvent*) { setUnderlined(false); }

void LinkLabel::setUnderlined(bool on) {
  // Starts from the current font, so family, size and weight are kept.
  QFont f = font();
  f.setUnderline(on);
  setFont(f);
}

}  // namespace brakvel::qt
