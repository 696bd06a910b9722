// The markup check: the markers of an article that form no group, with their
// places, so that a writer finds a broken group before reading the copies.
//
// An Open that is never closed and a Close with nothing to close stay in every
// copy as plain text (GroupForest pairs the markers exactly as the rewriter
// does); the check reports each of them. It changes nothing in the article.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "spin/group_forest.h"
#include "spin/marker_set.h"
#include "spin/text_place.h"

namespace spin {

struct MarkupProblem {
  enum class Kind { kUnclosed, kStray };

  Kind kind = Kind::kUnclosed;
  char marker = 0;         // the marker as it stands in the text
  std::size_t offset = 0;  // 0-based byte offset of the marker
  TextPlace place;

  // "unclosed '<'" or "stray '>'".
  std::string Description() const;
  // The place and the description: "3:14: unclosed '<'".
  std::string Message() const;
};

// The problems of `text` in the order they stand in it.
std::vector<MarkupProblem> CheckMarkup(std::string_view text, const TMarkerSet& markers);
// The same for a text whose markers `forest` has already paired.
std::vector<MarkupProblem> CheckMarkup(std::string_view text, const GroupForest& forest,
                                       const TMarkerSet& markers);

}  // namespace spin
