#include "spin/article_stats.h"

#include <algorithm>
#include <utility>

namespace spin {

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
  info_.resize(opens.size());
  depth_ = 0;
  article_.Reset();
  groups_ = nested_ = 0;
  deepest_ = 0;

  for (std::size_t id = 0; id < opens.size(); ++id) {
    const GroupForest::Open& group = opens[id];
    if (group.close < 0) continue;
    while (depth_ > 0 &&
           opens[static_cast<std::size_t>(frames_[depth_ - 1].id)].close < group.open) {
      FinishInnermost();
    }
    if (depth_ > 0) ReadUpTo(frames_[depth_ - 1], group.open);
    if (depth_ == frames_.size()) frames_.emplace_back();
    Frame& frame = frames_[depth_++];
    frame.id = static_cast<std::int32_t>(id);
    frame.done = group.open + 1;
    frame.sum = 0;
    frame.piece.Reset();
    frame.pieceHasText = false;
    frame.options = 0;
    info_[id].depth = static_cast<std::int32_t>(depth_);
    deepest_ = std::max(deepest_, info_[id].depth);
    ++groups_;
    nested_ += group.parent >= 0;
  }
  while (depth_ > 0) FinishInnermost();
  copies_ = article_.Take();
}

// Reads the frame's own text from `done` to `end`, which holds no marker but separators.
// Reads the frame's own text from `done` to `end`, which holds no marker but
// separators. The stretches are short: a plain loop beats memchr's set-up.
void ArticleStats::ReadUpTo(Frame& frame, std::int32_t end) {
  const char* const stop = text_.data() + end;
  const char* piece = text_.data() + frame.done;  // where the current stretch began
  for (const char* at = piece; at < stop; ++at) {
    if (*at != separator_) continue;
    frame.pieceHasText |= at > piece;
    EndPiece(frame);
    piece = at + 1;
  }
  frame.pieceHasText |= stop > piece;
  frame.done = end;
}

void ArticleStats::EndPiece(Frame& frame) {
  if (frame.pieceHasText) {
    frame.sum += frame.piece.Take();
    ++frame.options;
  } else {
    frame.piece.Reset();  // groups without options only: no option
  }
  frame.pieceHasText = false;
}

void ArticleStats::FinishInnermost() {
  Frame& frame = frames_[depth_ - 1];
  const GroupForest::Open& group = forest_.Opens()[static_cast<std::size_t>(frame.id)];
  ReadUpTo(frame, group.close);
  EndPiece(frame);
  Group& info = info_[static_cast<std::size_t>(frame.id)];
  info.options = frame.options;
  if (frame.options > 0) {
    std::swap(info.copies, frame.sum);
  } else {
    info.copies = 1;
  }
  --depth_;
  if (depth_ == 0) {
    article_.Times(info.copies);
    return;
  }
  Frame& parent = frames_[depth_ - 1];
  parent.piece.Times(info.copies);
  parent.pieceHasText |= info.options > 0;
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
