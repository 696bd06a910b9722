// SelButton: the flat button of the main window. It has no frame of the
// platform's style; it paints a filled rectangle, its caption and BorderWidth
// frame lines itself, and changes colour while the pointer is over it and
// while the left button is held. A disabled button neither lights up nor
// raises its events. The widget owns nothing but its colours and caption.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace brakvel::qt {

class SelButton : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString caption READ caption WRITE setCaption)
  Q_PROPERTY(QColor color READ color WRITE setColor)
  Q_PROPERTY(QColor colorBorder READ colorBorder WRITE setColorBorder)
  Q_PROPERTY(QColor colorOver READ colorOver WRITE setColorOver)
  Q_PROPERTY(QColor colorOverCaption READ colorOverCaption WRITE setColorOverCaption)
  Q_PROPERTY(QColor colorDown READ colorDown WRITE setColorDown)
  Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
  Q_PROPERTY(int borderWidth READ borderWidth WRITE setBorderWidth)

 public:
  // Looks of the button at any moment; tests read it.
  enum class Look { Normal, Over, Down };

  // A new button: caption = object name, 105 x 20, Arial 8 pt grey on the
  // system button face, grey frame of one line, green-grey under the pointer.
  explicit SelButton(const QString& name, QWidget* parent = nullptr);

  QString caption() const { return caption_; }
  void setCaption(const QString& caption);
  QColor color() const { return color_; }
  void setColor(const QColor& color);
  QColor colorBorder() const { return colorBorder_; }
  void setColorBorder(const QColor& color);
  QColor colorOver() const { return colorOver_; }
  void setColorOver(const QColor& color) { colorOver_ = color; }
  QColor colorOverCaption() const { return colorOverCaption_; }
  void setColorOverCaption(const QColor& color) { colorOverCaption_ = color; }
  QColor colorDown() const { return colorDown_; }
  void setColorDown(const QColor& color) { colorDown_ = color; }
  // Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter.
  Qt::Alignment alignment() const { return alignment_; }
  void setAlignment(Qt::Alignment alignment);
  int borderWidth() const { return borderWidth_; }
  void setBorderWidth(int width);

  Look look() const { return look_; }
  // Left edge of the caption for the given look (pressed text sits one
  // pixel right and down).
  int captionX(Look look) const;

  QSize sizeHint() const override { return {105, 20}; }

 signals:
  void mouseDown();
  void mouseUp();
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void setLook(Look look);

  QString caption_;
  QColor color_;
  QColor colorBorder_{128, 128, 128};
  QColor colorOver_{132, 185, 164};
  QColor colorOverCaption_{Qt::black};
  QColor colorDown_{132, 185, 164};
  Qt::Alignment alignment_ = Qt::AlignLeft;
  int borderWidth_ = 1;
  Look look_ = Look::Normal;
};

// Gives a button the looks of the six buttons of the main window: white,
// grey frame, Arial 13 px dark grey text, light cream under the pointer and
// while pressed, hand cursor.
void styleAsMainWindowButton(SelButton* button);

}  // namespace brakvel::qt
