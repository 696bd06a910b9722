/*
 * Draws the window's own chrome with QPainter and answers two geometry questions about it. The
 * picture functions each create an image, paint on it and return it; the header's painting is
 * separate, so a widget can also run it straight on its own painter. The bracket mark is shared by
 * the header and the program icon. Nothing is kept between calls, but the button hit ranges and
 * the painted button rectangles repeat the same x numbers and must change together.
 */
#include "app/qt/chrome.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace brakvel::qt::chrome {

// The ranges match the rectangles in windowButtonsPicture(): 24 to 47 is the one 24 wide starting
// at 24. The gaps at 0, 23 and 48 belong to no button and give None.
WindowButton windowButtonAt(int x) {
  if (x >= 1 && x <= 22) return WindowButton::Minimise;
  if (x >= 24 && x <= 47) return WindowButton::Maximise;
  if (x >= 49) return WindowButton::Close;
  return WindowButton::None;
}

bool inResizeCorner(int x, int y, int width, int height) {
  // Both comparisons are strict and both must hold: with a width of 500 and a zone of 20, x counts
  // from 481 on.
  return x > width - kCursorZone && y > height - kCursorZone;
}

QFont arial() { return QFont(QStringLiteral("Arial")); }

QFont arial(int pixels, bool bold) {
  QFont f = arial();
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}

void paintFrame(QPainter& painter, const QRect& rect) {
  // Each fill covers all but a one-pixel ring of the one before, so the order from outside to
  // inside is what leaves the lines visible.
  painter.fillRect(rect, kDarkGrey);
  painter.fillRect(rect.adjusted(1, 1, -1, -1), Qt::white);
  painter.fillRect(rect.adjusted(2, 2, -2, -2), kDarkGrey);
  painter.fillRect(rect.adjusted(3, 3, -3, -3), Qt::white);
}

namespace {

// The mark of the program: two interlocking angle brackets around a tilde,
// the markers of the default spin style.
void paintMark(QPainter& p, const QRectF& box, const QColor& colour) {
  // Everything scales with the box: the header's 54-pixel box gives a pen 6 wide. The round caps
  // and joins reach half a pen beyond the path, which the 10% side margins leave room for.
  QPen pen(colour, box.width() / 9.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  const double l = box.left(), t = box.top(), w = box.width(), h = box.height();
  QPainterPath open;
  open.moveTo(l + w * 0.32, t + h * 0.18);
  open.lineTo(l + w * 0.10, t + h * 0.50);
  open.lineTo(l + w * 0.32, t + h * 0.82);
  p.drawPath(open);
  QPainterPath close;
  close.moveTo(l + w * 0.68, t + h * 0.18);
  close.lineTo(l + w * 0.90, t + h * 0.50);
  close.lineTo(l + w * 0.68, t + h * 0.82);
  p.drawPath(close);
  QPainterPath tilde;
  tilde.moveTo(l + w * 0.36, t + h * 0.54);
  tilde.cubicTo(l + w * 0.44, t + h * 0.36, l + w * 0.56, t + h * 0.66, l + w * 0.64, t + h * 0.46);
  p.drawPath(tilde);
}

}  // namespace

void paintHeader(QPainter& p) {
  // A new QImage holds undefined pixels, and the band below is partly transparent, so the whole
  // header is made white first.
  p.fillRect(QRect(QPoint(0, 0), kHeaderSize), Qt::white);
  p.setRenderHint(QPainter::Antialiasing);
  // A band of dark red fading into the white of the window.
  QLinearGradient band(0, 0, kHeaderSize.width(), 0);
  band.setColorAt(0.0, kDarkRed);
  band.setColorAt(0.55, QColor(106, 0, 0, 200));
  band.setColorAt(1.0, QColor(255, 255, 255, 0));
  p.fillRect(QRect(0, 22, kHeaderSize.width(), 58), band);
  paintMark(p, QRectF(14, 24, 54, 54), Qt::white);
  p.setFont(arial(30, true));
  p.setPen(Qt::white);
  p.drawText(QPointF(80, 60), QStringLiteral("Brakvel Article Rewriter"));
  QFont tag = arial(12);
  tag.setItalic(true);
  p.setFont(tag);
  p.setPen(QColor(242, 242, 242));
  p.drawText(QPointF(82, 75), QStringLiteral("one article, endless fresh rewrites"));
  // This baseline at 100 lies on white below the band, which ends at 80, hence dark text instead
  // of light.
  p.setPen(kDarkGrey);
  tag.setItalic(false);
  tag.setPixelSize(11);
  p.setFont(tag);
  p.drawText(QPointF(82, 100), QStringLiteral("write  \u00b7  vary  \u00b7  rewrite"));
}

QImage headerPicture() {
  QImage img(kHeaderSize, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&img);
  paintHeader(p);
  return img;
}

QImage windowButtonsPicture() {
  QImage img(kWindowButtonsSize, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  QPainter p(&img);
  const QRect minimise(1, 0, 22, 14), maximise(24, 0, 24, 14), close(49, 0, 40, 14);
  p.fillRect(minimise, kDarkGrey);
  p.fillRect(maximise, kDarkGrey);
  p.fillRect(close, kDarkRed);
  // The straight strokes are drawn before antialiasing is switched on, which keeps them sharp;
  // only the slanted cross needs smoothing.
  p.setPen(QPen(QColor(242, 242, 242), 2));
  p.drawLine(7, 10, 17, 10);  // minimise: a bar
  p.setPen(QPen(QColor(242, 242, 242), 1));
  p.drawRect(30, 3, 11, 7);  // maximise: a window
  // Doubles the top edge of the outline, which spans x 30 to 41, to suggest a title bar.
  p.drawLine(30, 4, 41, 4);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(242, 242, 242), 1.6));
  p.drawLine(QPointF(64, 3.5), QPointF(72, 10.5));  // close: a cross
  p.drawLine(QPointF(72, 3.5), QPointF(64, 10.5));
  return img;
}

QImage programIcon(int size) {
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  // Clears the undefined pixels, so the corners outside the rounded square stay transparent.
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(kDarkRed);
  p.drawRoundedRect(QRectF(0, 0, size, size), size * 0.18, size * 0.18);
  paintMark(p, QRectF(size * 0.08, size * 0.08, size * 0.84, size * 0.84), Qt::white);
  return img;
}

}  // namespace brakvel::qt::chrome
