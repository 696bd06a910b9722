/*
 * Paints one line of text, cut with an ellipsis when it is too wide, and offers the whole of it in
 * a popup. isCut() decides for painting, for clicks and for the link alike. placeDetails() brings
 * the link and the popup in line with the text, at once after a resize and through a timer after a
 * repaint.
 */
#include "app/qt/message_line.h"

#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include "app/qt/labels.h"

namespace brakvel::qt {

MessageLine::MessageLine(QWidget* parent) : QLabel(parent) {
  setMinimumWidth(0);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  details_ = new ClickLabel(QStringLiteral("Details"), this);
  details_->setObjectName(QStringLiteral("messageDetails"));
  details_->setToolTip(QStringLiteral("Show the whole message"));
  details_->setCursor(Qt::PointingHandCursor);
  details_->setFocusPolicy(Qt::TabFocus);
  QFont underlined = details_->font();
  underlined.setUnderline(true);
  details_->setFont(underlined);
  details_->hide();
  connect(details_, &ClickLabel::clicked, this, &MessageLine::showDetails);
}

int MessageLine::textWidth(bool withLink) const {
  const int link = withLink ? details_->sizeHint().width() + 8 : 0;
  return std::max(0, contentsRect().width() - link);
}

// Measured without the link's width, so showing the link can't itself change the answer.
bool MessageLine::isCut() const {
  return !text().isEmpty() && fontMetrics().horizontalAdvance(text()) > textWidth(false);
}

// The link's place follows the text and the width; a new text also closes
// a panel that shows the one before.
void MessageLine::placeDetails() {
  const bool cut = isCut();
  // Only a changed text closes the panel; a resize with the same text leaves it open.
  if (text() != placedFor_ && panel_) panel_->hide();
  placedFor_ = text();
  setToolTip(text());
  const QSize hint = details_->sizeHint();
  details_->setGeometry(width() - hint.width(), (height() - hint.height()) / 2, hint.width(),
                        hint.height());
  details_->setVisible(cut);
}

void MessageLine::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  placeDetails();
}

void MessageLine::paintEvent(QPaintEvent*) {
  // setText sends no signal but always repaints: the link follows here,
  // after the paint.
  if (text() != placedFor_ || details_->isVisible() != isCut()) {
    // Deferred because moving or hiding a child widget doesn't belong inside a paint.
    // placeDetails() records the text, so the repaints that follow stop asking for it.
    QTimer::singleShot(0, this, &MessageLine::placeDetails);
  }
  QPainter p(this);
  p.setPen(palette().color(QPalette::WindowText));
  p.setFont(font());
  const bool cut = isCut();
  // With 400 pixels of contents and a link 42 wide, the cut text gets 400 - 42 - 8 = 350.
  const QString shown =
      cut ? fontMetrics().elidedText(text(), Qt::ElideRight, textWidth(true)) : text();
  p.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

void MessageLine::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && isCut()) showDetails();
  QLabel::mousePressEvent(event);
}

void MessageLine::showDetails() {
  if (!panel_) {
    // Built on first use and owned by this label; Qt::Popup makes Qt close it on Escape or a click
    // outside.
    panel_ = new QFrame(this, Qt::Popup);
    panel_->setObjectName(QStringLiteral("messagePanel"));
    panel_->setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(panel_);
    layout->setContentsMargins(10, 8, 10, 8);
    panelText_ = new QLabel(panel_);
    panelText_->setWordWrap(true);
    panelText_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    panelText_->setTextFormat(Qt::PlainText);
    layout->addWidget(panelText_);
  }
  panelText_->setText(text());
  const int width = std::max(320, this->width());
  // The 20 are the layout's left and right margins. The width is fixed before adjustSize(), so the
  // height fits the wrapped text.
  panelText_->setFixedWidth(width - 20);
  panel_->adjustSize();
  panel_->move(mapToGlobal(QPoint(0, height())));
  panel_->show();
  panelText_->setFocus(Qt::PopupFocusReason);
}

}  // namespace brakvel::qt
