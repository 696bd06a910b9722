/*
 * Paints a flat push button by hand and turns pointer and key events into a look and three
 * signals. The handlers change look_ through setLook, which paints at once, and paintEvent takes
 * colours and caption offset from it. A left click raises mouseDown, mouseUp and clicked in that
 * order; a key press raises the same three without touching the look.
 */
#include "app/qt/sel_button.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include "app/qt/chrome.h"
#include "app/qt/labels.h"

namespace brakvel::qt {

SelButton::SelButton(const QString& name, QWidget* parent)
    : QWidget(parent), caption_(name), color_(QApplication::palette().color(QPalette::Button)) {
  setObjectName(name);
  // Reached with Tab (a click leaves the focus where the writer works).
  setFocusPolicy(Qt::TabFocus);
  resize(105, 20);
  QFont f = chrome::arial();
  f.setPointSize(8);
  setFont(f);
  QPalette p = palette();
  p.setColor(QPalette::WindowText, QColor(128, 128, 128));
  setPalette(p);
  setAttribute(Qt::WA_Hover);
}

void SelButton::setCaption(const QString& caption) {
  caption_ = caption;
  update();
}

void SelButton::setColor(const QColor& color) {
  color_ = color;
  update();
}

void SelButton::setColorBorder(const QColor& color) {
  colorBorder_ = color;
  update();
}

void SelButton::setAlignment(Qt::Alignment alignment) {
  alignment_ = alignment;
  update();
}

void SelButton::setBorderWidth(int width) {
  borderWidth_ = width;
  update();
}

// Right is tested before centre, and any other alignment counts as left. At a width of 105 with a
// caption 40 pixels wide, centred text starts at 52 - 20 = 32, or at 33 while pressed.
int SelButton::captionX(Look look) const {
  const int textWidth = QFontMetrics(font()).horizontalAdvance(caption_);
  const int shift = look == Look::Down ? 1 : 0;
  if (alignment_ & Qt::AlignRight) return width() - textWidth - 6 - shift;
  if (alignment_ & Qt::AlignHCenter) return width() / 2 - textWidth / 2 + shift;
  return 5 + shift;
}

// repaint() paints before it returns, where update() would merge the two looks that
// mouseReleaseEvent sets one after the other.
void SelButton::setLook(Look look) {
  look_ = look;
  repaint();
}

void SelButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QColor fill = color_;
  QColor text = palette().color(QPalette::WindowText);
  if (look_ == Look::Over) {
    fill = colorOver_;
    text = colorOverCaption_;
  } else if (look_ == Look::Down) {
    fill = colorDown_;
  }
  p.fillRect(rect().adjusted(1, 1, -1, -1), fill);
  const QFontMetrics fm(font());
  const int top = height() / 2 - fm.height() / 2 + (look_ == Look::Down ? 1 : 0);
  p.setPen(text);
  p.setFont(font());
  p.drawText(captionX(look_), top + fm.ascent(), caption_);
  p.setPen(colorBorder_);
  p.setBrush(Qt::NoBrush);
  for (int i = 0; i < borderWidth_; ++i) {
    // The pen draws the right and bottom edges one pixel beyond the rectangle's size, hence the
    // -1: at 105 x 20 the first frame line is QRect(0, 0, 104, 19) and covers columns 0 to 104.
    p.drawRect(QRect(i, i, width() - 2 * i, height() - 2 * i).adjusted(0, 0, -1, -1));
  }
  if (hasFocus()) drawFocusFrame(p, this);
}

// Return, Enter and Space press the focused button, as any push button.
void SelButton::keyPressEvent(QKeyEvent* event) {
  // Skipping auto-repeat makes a held key count as one click. The keypad's Enter carries
  // KeypadModifier, so that one is masked out.
  if (isEnabled() && !event->isAutoRepeat() &&
      (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
       event->key() == Qt::Key_Space) &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    emit mouseDown();
    emit mouseUp();
    emit clicked();
    return;
  }
  QWidget::keyPressEvent(event);
}

void SelButton::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void SelButton::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

void SelButton::enterEvent(QEnterEvent*) {
  if (isEnabled()) setLook(Look::Over);
}

void SelButton::leaveEvent(QEvent*) { setLook(Look::Normal); }

void SelButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !isEnabled()) return;
  emit mouseDown();
  setLook(Look::Down);
}

void SelButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !isEnabled()) return;
  emit mouseUp();
  // Qt sends the release to the widget that took the press, so the pointer may be elsewhere by
  // now: mouseUp is still raised, clicked is not.
  const bool inside = rect().contains(event->position().toPoint());
  if (!inside) {
    setLook(Look::Normal);
    return;
  }
  setLook(Look::Over);
  // A click repaints the normal look, then reports itself.
  setLook(Look::Normal);
  emit clicked();
}

void SelButton::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange && !isEnabled()) setLook(Look::Normal);
  QWidget::changeEvent(event);
}

void styleAsMainWindowButton(SelButton* button) {
  button->setColor(Qt::white);
  button->setColorBorder(QColor(128, 128, 128));
  button->setColorOverCaption(Qt::black);
  button->setColorOver(QColor(244, 244, 236));
  // Same fill as under the pointer, so a press shows by the caption's one-pixel shift and its
  // change from black to dark grey.
  button->setColorDown(QColor(244, 244, 236));
  button->setAlignment(Qt::AlignLeft);
  button->setBorderWidth(1);
  button->setCursor(Qt::PointingHandCursor);
  button->setFont(chrome::arial(13));
  QPalette p = button->palette();
  p.setColor(QPalette::WindowText, QColor(51, 51, 51));
  button->setPalette(p);
}

}  // namespace brakvel::qt
