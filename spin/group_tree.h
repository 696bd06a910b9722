// GroupTree: the engine behind RewriteArticle. It reads an article's markers
// once, pairs them into a tree of groups, and resolves the groups in exactly
// the order, with exactly the draws, of the plain pass-by-pass procedure:
//
//   T := text; L := CollectGroups(T)
//   nested phase: repeat { for each "@" entry G of L, in order: O := a random
//     option of G; replace the leftmost occurrence of G in T by O;
//     L := CollectGroups(T) } until L is empty or it had no "@" entry
//   top-level phase: while L is not empty { for each entry G: the same, and
//     record where O landed; L := CollectGroups(T) }
//
// which rescans the whole text after every pass and searches it from the
// start for every group. Why the tree gives the same copy, draws and records:
//
// 1. An Open and the first Close after it with no marker of either kind between
//    them is a group of CollectGroups, and every group is such a pair. Replacing
//    a group by an option (which holds no marker) removes one adjacent pair from
//    the sequence of Opens and Closes, so the pairs are always those of the usual
//    stack matching of the original text: a forest of groups. Markers left
//    unmatched by it stay plain text for good. T is at any time the article
//    with some resolved subtrees replaced by their options, and the groups of a
//    scan are its current leaves, left to right.
// 2. CollectGroups marks a leaf with "@" when an Open lies between the previous
//    leaf's Close (or the start) and its own Open. Such an Open is either an
//    unmatched one or an unresolved ancestor, and then the parent's: the leaf is
//    marked iff it is the first current leaf inside its parent, or an unmatched
//    Open lies in that gap.
// 3. The leftmost occurrence of a group text in T is the leftmost current leaf
//    with that text: any occurrence is a current leaf (1). It is not always the
//    listed group: an earlier unlisted leaf, or a parent that became a leaf
//    earlier in the same pass, may have the same text. The tree keeps the current
//    leaves of every text in text order to find it.
// 4. Once a scan finds no "@", every unresolved group is a top-level leaf with
//    no unmatched Open before it since the previous leaf, so the top-level phase
//    is one pass, left to right, and each record's position is one more than the
//    length of the finished copy before the group.
//
// One GroupTree serves any number of rewrites, one at a time, and keeps its
// buffers between them. It draws from the process-wide generator.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "spin/group_forest.h"
#include "spin/marker_set.h"
#include "spin/rewrite.h"

namespace spin {

class GroupTree {
 public:
  GroupTree() = default;
  GroupTree(const GroupTree&) = delete;
  GroupTree& operator=(const GroupTree&) = delete;

  // Resolves every group of `text` and returns the copy; appends the top-level
  // records to `spans`. std::length_error for a text of 2 GB or more.
  std::string Rewrite(std::string_view text, const TMarkerSet& markers,
                      std::vector<ChoiceSpan>& spans);

 private:
  struct Node {
    std::int32_t open = 0;  // 0-based positions of the markers in the article
    std::int32_t close = -1;
    std::int32_t parent = -1;
    std::int32_t firstChild = -1;
    std::int32_t lastChild = -1;
    std::int32_t nextSibling = -1;
    std::int32_t unresolved = 0;  // children not yet resolved
    std::int32_t prevLeaf = -1;   // current leaves, in text order
    std::int32_t nextLeaf = -1;
    std::int32_t prevSame = -1;  // current leaves with the same text, in text order
    std::int32_t nextSame = -1;
    std::int32_t slot = -1;  // the entry of this text in the text table
    bool resolved = false;
    std::string_view text;    // the group text, set when the node becomes a leaf
    std::string_view option;  // the chosen option, set when resolved
  };
  // The current leaves that share one text.
  struct TextSlot {
    std::string_view text;
    std::int32_t head = -1;
    std::int32_t tail = -1;
  };

  void Parse();
  char* Allocate(std::size_t length);
  void ResolveNestedGroups();
  std::string ResolveTopLevel(std::vector<ChoiceSpan>& spans);

  bool IsMarked(std::int32_t id) const;
  std::string_view ChooseOf(std::string_view group) const;
  void Resolve(std::int32_t id, std::string_view option);
  std::string_view BuildText(const Node& node);
  std::int32_t SlotOf(std::string_view text);
  void AddToSlot(std::int32_t id);
  void RemoveFromSlot(std::int32_t id);

  std::string_view text_;
  TMarkerSet markers_;
  GroupForest forest_;
  std::vector<Node> nodes_;
  std::vector<std::int32_t> unmatchedOpens_;  // positions, increasing
  std::int32_t firstLeaf_ = -1;
  std::vector<TextSlot> slots_;
  std::vector<std::int32_t> slotTable_;  // open addressing: index into slots_ or -1
  std::vector<std::int32_t> marked_;     // the marked leaves of one scan
  std::vector<std::int32_t> changed_;    // leaves to look at again in the next scan
  // Texts of groups whose children were resolved: chunks, reused by later rewrites.
  std::vector<std::pair<std::unique_ptr<char[]>, std::size_t>> arena_;
  std::size_t arenaChunk_ = 0;  // the chunk in use
  std::size_t arenaUsed_ = 0;   // bytes used of it
};

}  // namespace spin
