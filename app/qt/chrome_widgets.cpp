/*
 * Turns mouse events on the chrome into moving, resizing and button actions for the window. Moving
 * and resizing first ask the windowing system to take over; only if it declines does the press
 * record a starting point, and later mouse moves then work from that point until the release. The
 * header widget forwards its mouse events to a mover, while the button strip only reports which
 * button a release fell on.
 */
#include "app/qt/chrome_widgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <cstdlib>

namespace brakvel::qt {
namespace {

constexpr int kSnapDistance = 12;

// Pulls a value onto the edge from up to 12 pixels on either side: with an edge at 0, 12 becomes 0
// and 13 stays.
int snap(int value, int edge) { return std::abs(value - edge) <= kSnapDistance ? edge : value; }

}  // namespace

void WindowMover::press(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  QWidget* window = handle_->window();
  if (window->isMaximized()) return;
  // When the system takes the move, dragging_ stays unset and move() does nothing, so the two
  // never compete.
  if (QWindow* w = window->windowHandle(); w && w->startSystemMove()) return;
  dragging_ = true;
  // Measured from the frame's corner because QWidget::move() places the frame, not the client
  // area.
  grabOffset_ = event->globalPosition().toPoint() - window->frameGeometry().topLeft();
}

void WindowMover::move(QMouseEvent* event) {
  if (!dragging_) return;
  QWidget* window = handle_->window();
  // Computed afresh from the pointer, not from the snapped position, so a snapped window comes
  // free once the pointer has gone far enough.
  QPoint topLeft = event->globalPosition().toPoint() - grabOffset_;
  if (QScreen* screen = window->screen()) {
    const QRect area = screen->availableGeometry();
    topLeft.setX(snap(topLeft.x(), area.left()));
    topLeft.setY(snap(topLeft.y(), area.top()));
    // QRect::right() is the last pixel inside, hence the + 1. On an area 1920 wide from 0, a
    // window 700 wide at x 1212 ends at 1912, snaps to 1920 and lands at 1220. Coming second, this
    // edge wins if both are near.
    topLeft.setX(snap(topLeft.x() + window->width(), area.right() + 1) - window->width());
    topLeft.setY(snap(topLeft.y() + window->height(), area.bottom() + 1) - window->height());
  }
  window->move(topLeft);
}

HeaderPicture::HeaderPicture(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("header"));
  // Qt no longer clears the background first, so paintHeader() must keep filling every pixel.
  setAttribute(Qt::WA_OpaquePaintEvent);  // the picture covers the widget
  setFixedSize(chrome::kHeaderSize);
}

void HeaderPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  chrome::paintHeader(p);
}

void HeaderPicture::mousePressEvent(QMouseEvent* event) { mover_.press(event); }
void HeaderPicture::mouseMoveEvent(QMouseEvent* event) { mover_.move(event); }
void HeaderPicture::mouseReleaseEvent(QMouseEvent*) { mover_.release(); }

WindowButtons::WindowButtons(QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("windowButtons"));
  setPixmap(QPixmap::fromImage(chrome::windowButtonsPicture()));
  setFixedSize(chrome::kWindowButtonsSize);
  setCursor(Qt::PointingHandCursor);
}

// Accepting the press keeps it from passing on to the parent and makes this widget receive the
// release.
void WindowButtons::mousePressEvent(QMouseEvent* event) { event->accept(); }

void WindowButtons::mouseReleaseEvent(QMouseEvent* event) {
  // The place of the release decides, not that of the press: sliding onto a gap such as x 48
  // before letting go emits nothing.
  const chrome::WindowButton zone = chrome::windowButtonAt(event->position().toPoint().x());
  if (zone != chrome::WindowButton::None) emit released(zone);
}

ResizeGrip::ResizeGrip(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("resizeGrip"));
  setFixedSize(chrome::kGripSize, chrome::kGripSize);
  setCursor(Qt::SizeFDiagCursor);
  setAttribute(Qt::WA_NoSystemBackground);
}

void ResizeGrip::mousePressEvent(QMouseEvent* event) {
  QWidget* window = this->window();
  if (locked_ || window->isMaximized()) return;
  QWindow* w = window->windowHandle();
  if (w && w->startSystemResize(Qt::BottomEdge | Qt::RightEdge)) return;
  dragging_ = true;
  grabGlobal_ = event->globalPosition().toPoint();
  startSize_ = window->size();
}

void ResizeGrip::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  const QPoint delta = event->globalPosition().toPoint() - grabGlobal_;
  // The offset is taken from the press, not the previous event, so steps lost at a size limit do
  // not add up. A start of 700 by 500 dragged by (30, -10) asks for 730 by 490.
  window()->resize(startSize_ + QSize(delta.x(), delta.y()));
}

void ResizeGrip::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

}  // namespace brakvel::qt
