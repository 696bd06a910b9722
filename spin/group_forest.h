// GroupForest: the variation groups of an article as the rewriter sees them.
//
// Every Open is paired with a Close by the usual stack matching: a Close
// closes the latest Open not yet closed. A paired Open and Close are a group;
// groups nest into a forest. An Open that is never closed and a Close with no
// Open left to close are plain text: the rewriter leaves them in every copy.
// Nothing can sit between such markers and a group: everything inside a group
// is paired, so an unclosed Open has no group around it, and a group that
// lies after an unclosed Open is a top-level group.
//
// The rewriter (GroupTree), the copy count and the markup check all read the
// article through this one pairing. One object serves any number of articles
// and keeps its buffers between them; positions are 0-based byte offsets.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "spin/marker_set.h"

namespace spin {

class GroupForest {
 public:
  struct Open {
    std::int32_t open = 0;     // where the Open stands
    std::int32_t close = -1;   // where its Close stands; -1 when it is never closed
    std::int32_t parent = -1;  // the Open of the innermost group around it, -1 at top level
  };

  // Pairs the markers of `text`. With Open equal to Close (the unset marker
  // set) no marker counts. std::length_error for a text of 2 GB or more.
  void Pair(std::string_view text, const TMarkerSet& markers);

  // Every Open in text order, so a group comes before the groups inside it;
  // parent refers to an index of this list.
  const std::vector<Open>& Opens() const { return opens_; }
  // The Opens never closed and the Closes with nothing to close, in text order.
  const std::vector<std::int32_t>& UnclosedOpens() const { return unclosed_; }
  const std::vector<std::int32_t>& StrayCloses() const { return stray_; }

 private:
  std::vector<Open> opens_;
  std::vector<std::int32_t> unclosed_;
  std::vector<std::int32_t> stray_;
  std::vector<std::int32_t> stack_;
};

}  // namespace spin
