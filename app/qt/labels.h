// The window's label controls that act like buttons: the tabs of the page
// bar (dark grey, dark red when active, lighter grey under the pointer) and
// the links (bold dark red or blue, underlined under the pointer). Both
// report a press of any mouse button and a click (release over the label).
// They are reached with Tab, show the focus with a dotted frame, and take
// Return, Enter and Space as a press and a click.
#pragma once

#include <QColor>
#include <QLabel>

class QPainter;

namespace brakvel::qt {

// The dotted frame of a focused control, in the palette's text colour.
void drawFocusFrame(QPainter& p, QWidget* widget);

class ClickLabel : public QLabel {
  Q_OBJECT
 public:
  explicit ClickLabel(const QString& text, QWidget* parent = nullptr);

 signals:
  void pressed();
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

// A tab of the page bar: 32 pixels high, centred light text.
class PageLabel : public ClickLabel {
  Q_OBJECT
 public:
  explicit PageLabel(const QString& text, QWidget* parent = nullptr);

  bool isActive() const { return active_; }
  void setActive(bool active);
  // The background colour shown now.
  QColor background() const;

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void applyColour();

  bool active_ = false;
  bool hovered_ = false;
};

// A link: bold dark red (the workspace commands) or plain blue (web
// addresses); underlined while the pointer is over it.
class LinkLabel : public ClickLabel {
  Q_OBJECT
 public:
  enum class Kind { Command, Web };
  LinkLabel(const QString& text, Kind kind, QWidget* parent = nullptr);

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void setUnderlined(bool on);
};

}  // namespace brakvel::qt
