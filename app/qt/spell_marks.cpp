#include "app/qt/spell_marks.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "app/qt/editor_view.h"
#include "app/qt/qt_rich_editor.h"

namespace brakvel::qt {
namespace {

// The font of the character at `position` of `block` (relative to it).
QFont FontAt(const QTextBlock& block, int position) {
  const int at = block.position() + position;
  for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment fragment = it.fragment();
    if (fragment.isValid() && fragment.contains(at)) {
      return fragment.charFormat().font().resolve(block.document()->defaultFont());
    }
  }
  return block.document()->defaultFont();
}

// One tile of a wave of half-height `radius` in `colour`, a whole number of
// periods wide, drawn at `ratio` device pixels a pixel.
QPixmap WaveTile(qreal radius, qreal penWidth, const QColor& colour, qreal ratio) {
  const qreal halfPeriod = std::max(qreal(2), radius * 1.61803399);  // the golden ratio
  const qreal width = std::ceil(100 / (2 * halfPeriod)) * (2 * halfPeriod);
  const qreal height = std::floor(radius * 2) / 2 * 2;
  QPainterPath path;
  qreal x = 0;
  qreal y = height / 2;
  while (x < width) {
    x += halfPeriod;
    y = -y;
    path.quadTo(x - halfPeriod / 2, y, x, 0);
  }
  QPixmap tile(static_cast<int>(std::ceil(width * ratio)),
               static_cast<int>(std::ceil(std::max(height, qreal(1)) * ratio)));
  tile.setDevicePixelRatio(ratio);
  tile.fill(Qt::transparent);
  QPainter p(&tile);
  QPen pen(colour, std::min(penWidth, 0.8 * height / 2));
  pen.setCapStyle(Qt::SquareCap);
  p.setPen(pen);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(0, height / 2);
  p.drawPath(path);
  return tile;
}

}  // namespace

SpellMarks::SpellMarks(QtRichEditor& editor) : editor_(editor) {
  connect(editor_.view()->document(), &QTextDocument::contentsChange, this,
          &SpellMarks::viewChanged);
  // The view may outlive this object.
  editor_.view()->addPaintHook(
      [marks = QPointer<SpellMarks>(this)](QPainter& painter, const QRect& exposed) {
        if (marks) marks->paint(painter, exposed);
      });
}

void SpellMarks::setSpans(const std::vector<ViewSpan>& spans) {
  if (spans == spans_) return;  // a check that found what the view shows
  spans_ = spans;
  editor_.view()->viewport()->update();
}

std::vector<ViewSpan>::const_iterator SpellMarks::firstEndingFrom(int position) const {
  return std::lower_bound(spans_.begin(), spans_.end(), position,
                          [](const ViewSpan& s, int p) { return s.end() < p; });
}

std::optional<ViewSpan> SpellMarks::spanAt(int position) const {
  const auto s = firstEndingFrom(position);
  if (s == spans_.end() || s->start > position) return std::nullopt;
  return *s;
}

// The edit replaced `removed` characters at `position` by `added` ones: the
// spans it touched go, the ones after it move by the difference. The view
// draws again what the edit changed, the underlines with it.
void SpellMarks::viewChanged(int position, int removed, int added) {
  const auto first = firstEndingFrom(position);
  auto last = first;
  while (last != spans_.end() && last->start <= position + removed) ++last;
  const auto kept = spans_.erase(first, last);
  if (added == removed) return;
  for (auto s = spans_.begin() + (kept - spans_.cbegin()); s != spans_.end(); ++s) {
    s->start += added - removed;
  }
}

void SpellMarks::paint(QPainter& painter, const QRect& exposed) {
  if (spans_.empty()) return;
  EditorView* view = editor_.view();
  for (QTextBlock block = view->firstShownBlock(); block.isValid(); block = block.next()) {
    if (!block.isVisible()) continue;
    const QRectF place = view->blockRect(block);
    if (place.top() > exposed.bottom()) break;
    if (place.bottom() >= exposed.top()) paintBlock(painter, block, place.topLeft());
  }
}

void SpellMarks::paintBlock(QPainter& painter, const QTextBlock& block, const QPointF& at) {
  const int blockEnd = block.position() + block.length();
  QTextLayout* layout = block.layout();
  for (auto s = firstEndingFrom(block.position() + 1);
       s != spans_.end() && s->start < blockEnd && layout; ++s) {
    const int from = std::max(s->start, block.position()) - block.position();
    const int to = std::min(s->end(), blockEnd) - block.position();
    const QFont font = FontAt(block, from);
    for (QTextLine line = layout->lineForTextPosition(from);
         line.isValid() && line.textStart() < to; line = layout->lineAt(line.lineNumber() + 1)) {
      const qreal x1 = line.cursorToX(std::max(from, line.textStart()));
      const qreal x2 = line.cursorToX(std::min(to, line.textStart() + line.textLength()));
      const QPointF baseline(at.x() + std::min(x1, x2), at.y() + line.y() + line.ascent());
      paintWave(painter, font, baseline, std::abs(x2 - x1));
    }
  }
}

// As the text engine draws a wavy underline: from one pixel below the
// baseline, as deep as the underline's place or the line's width, at most
// half the font's descent.
void SpellMarks::paintWave(QPainter& painter, const QFont& font, QPointF baseline, qreal width) {
  if (width <= 0) return;
  const QFontMetricsF metrics(font, painter.device());
  const qreal maxHeight = metrics.descent() - 1;
  const qreal radius = std::max(
      qreal(1), std::min(std::max(metrics.underlinePos(), metrics.lineWidth()), maxHeight / 2));
  const qreal ratio = painter.device()->devicePixelRatioF();
  if (wave_.isNull() || radius != waveRadius_ || wave_.devicePixelRatio() != ratio) {
    wave_ = WaveTile(radius, metrics.lineWidth(), colour(), ratio);
    waveRadius_ = radius;
  }
  const QPointF top(baseline.x(), baseline.y() + 1);
  const qreal height = std::min(wave_.height() / ratio, std::floor(maxHeight));
  painter.save();
  painter.setBrushOrigin(top);
  painter.fillRect(QRectF(top, QSizeF(std::ceil(width), std::max(height, qreal(1)))),
                   QBrush(wave_));
  painter.restore();
}

}  // namespace brakvel::qt
