// MessageLine: the page bar's one line of messages. A message that fits is
// shown whole; a longer one is cut with an ellipsis and a "Details" link
// appears beside it, which (by click, Return or Space, or a click on the
// line itself) opens a small panel with the whole message, word-wrapped
// and selectable, closed by Escape or a click elsewhere. The tooltip holds
// the whole message too, but nothing needs it.
//
// A QLabel: setText sets the message, an empty text clears the line. The
// label paints the cut text itself, so the layout never widens the window
// for a long message.
#pragma once

#include <QLabel>

class QFrame;

namespace brakvel::qt {

class ClickLabel;

class MessageLine : public QLabel {
  Q_OBJECT
 public:
  explicit MessageLine(QWidget* parent = nullptr);

  // Whether the message is cut now (and the Details link shown).
  bool isCut() const;
  ClickLabel* detailsLink() const { return details_; }
  // Opens the panel with the whole message; nullptr before it was opened.
  void showDetails();
  QFrame* detailsPanel() const { return panel_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // The width left for the text, beside the link when it shows.
  int textWidth(bool withLink) const;
  void placeDetails();

  ClickLabel* details_ = nullptr;
  QFrame* panel_ = nullptr;
  QLabel* panelText_ = nullptr;
  QString placedFor_;  // the text the link was placed for
};

}  // namespace brakvel::qt
