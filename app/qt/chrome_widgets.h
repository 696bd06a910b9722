// The widgets of the window's own chrome: the header picture (grabbing it
// moves the window), the window-buttons picture (minimise, maximise or
// restore, close) and the resize grip in the bottom-right corner. Each acts
// on its top-level window; the window decides what "close" means.
#pragma once

#include <QLabel>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include "app/qt/chrome.h"

namespace brakvel::qt {

// Moves the top-level window while the left button drags over it; asks the
// desktop for its interactive move first and drags by hand where the
// desktop has none. A hand-dragged window snaps to the screen edges.
class WindowMover {
 public:
  explicit WindowMover(QWidget* handle) : handle_(handle) {}
  void press(QMouseEvent* event);
  void move(QMouseEvent* event);
  void release() { dragging_ = false; }

 private:
  QWidget* handle_;
  bool dragging_ = false;
  QPoint grabOffset_;
};

// The header picture, painted straight onto the window (no image of its own
// to fill and copy at start-up); dragging it moves the window.
class HeaderPicture : public QWidget {
  Q_OBJECT
 public:
  explicit HeaderPicture(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  WindowMover mover_{this};
};

class WindowButtons : public QLabel {
  Q_OBJECT
 public:
  explicit WindowButtons(QWidget* parent);

 signals:
  // A release over one of the three zones.
  void released(chrome::WindowButton zone);

 protected:
  // Takes the press: passed on, it would reach the window, which starts a
  // move with it, and a window manager would then swallow the release (and
  // the next press) as the end of that move.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class ResizeGrip : public QWidget {
  Q_OBJECT
 public:
  explicit ResizeGrip(QWidget* parent);
  // A locked grip (the window is maximised) takes presses and does nothing.
  void setLocked(bool locked) { locked_ = locked; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool locked_ = false;
  bool dragging_ = false;
  QPoint grabGlobal_;
  QSize startSize_;
};

}  // namespace brakvel::qt
