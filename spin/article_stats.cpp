#include "spin/article_stats.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace spin {

void ArticleStats::Product::Times(const BigUnsigned& factor) {
  if (factor.FitsIn64()) {
    std::uint64_t product;
    if (!__builtin_mul_overflow(pending, factor.Low64(), &product)) {
      pending = product;
      return;
    }
    value *= pending;
    pending = factor.Low64();
    return;
  }
  value *= factor;
}

BigUnsigned ArticleStats::Product::Take() {
  value *= pending;
  BigUnsigned result = std::move(value);
  value = 1;
  pending = 1;
  return result;
}

// The walk visits the groups in the order of their Opens and keeps the groups
// around the current place on a stack of frames. Invariants:
// 1. The frames are the groups that contain the current place, outermost first.
// 2. A frame's article text from its Open to `done` is split into its finished
//    options (in `sum`, `options`) and the piece being read (`piece`,
//    `pieceHasText`); the groups in that text are finished and counted into them.
// 3. The top-level groups before the current place are counted in article_.
void ArticleStats::Measure(std::string_view text, const TMarkerSet& markers) {
  text_ = text;
  separator_ = markers.Separator;
  forest_.Pair(text, markers);
  const auto& opens = forest_.Opens();
  info_.assign(opens.size(), Group{});
  frames_.clear();
  article_ = Product{};
  groups_ = nested_ = 0;
  deepest_ = 0;

  for (std::size_t id = 0; id < opens.size(); ++id) {
    const GroupForest::Open& group = opens[id];
    if (group.close < 0) continue;
    while (!frames_.empty() &&
           opens[static_cast<std::size_t>(frames_.back().id)].close < group.open) {
      FinishInnermost();
    }
    if (!frames_.empty()) ReadUpTo(frames_.back(), group.open);
    Frame& frame = frames_.emplace_back();
    frame.id = static_cast<std::int32_t>(id);
    frame.done = group.open + 1;
    info_[id].depth = static_cast<std::int32_t>(frames_.size());
    deepest_ = std::max(deepest_, info_[id].depth);
    ++groups_;
    nested_ += group.parent >= 0;
  }
  while (!frames_.empty()) FinishInnermost();
  copies_ = article_.Take();
}

// Reads the frame's own text from `done` to `end`, which holds no marker but separators.
void ArticleStats::ReadUpTo(Frame& frame, std::int32_t end) {
  std::size_t at = static_cast<std::size_t>(frame.done);
  const auto stop = static_cast<std::size_t>(end);
  while (at < stop) {
    const void* hit = std::memchr(text_.data() + at, separator_, stop - at);
    const std::size_t next =
        hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text_.data()) : stop;
    if (next > at) frame.pieceHasText = true;
    if (next == stop) break;
    EndPiece(frame);
    at = next + 1;
  }
  frame.done = end;
}

void ArticleStats::EndPiece(Frame& frame) {
  if (frame.pieceHasText) {
    frame.sum += frame.piece.Take();
    ++frame.options;
  } else {
    frame.piece = Product{};  // groups without options only: no option
  }
  frame.pieceHasText = false;
}

void ArticleStats::FinishInnermost() {
  Frame& frame = frames_.back();
  const GroupForest::Open& group = forest_.Opens()[static_cast<std::size_t>(frame.id)];
  ReadUpTo(frame, group.close);
  EndPiece(frame);
  Group& info = info_[static_cast<std::size_t>(frame.id)];
  info.options = frame.options;
  info.copies = frame.options > 0 ? std::move(frame.sum) : BigUnsigned(1);
  const bool turnsIntoText = frame.options > 0;
  frames_.pop_back();
  if (frames_.empty()) {
    article_.Times(info.copies);
    return;
  }
  Frame& parent = frames_.back();
  parent.piece.Times(info.copies);
  parent.pieceHasText |= turnsIntoText;
  parent.done = group.close + 1;
}

std::int32_t ArticleStats::GroupAt(std::size_t offset) const {
  const auto& opens = forest_.Opens();
  // The last Open at or before the offset; a group around the offset that is
  // not this one contains it.
  auto after = std::upper_bound(opens.begin(), opens.end(), offset,
                                [](std::size_t at, const GroupForest::Open& o) {
                                  return at < static_cast<std::size_t>(o.open);
                                });
  std::int32_t id = static_cast<std::int32_t>(after - opens.begin()) - 1;
  while (id >= 0) {
    const GroupForest::Open& group = opens[static_cast<std::size_t>(id)];
    if (group.close >= 0 && offset <= static_cast<std::size_t>(group.close)) return id;
    id = group.parent;
  }
  return -1;
}

}  // namespace spin
