#include "spin/group_tree.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>

#include "spin/random.h"
#include "spin/utf8.h"

namespace spin {
namespace {

constexpr std::size_t kArenaChunk = 64 * 1024;

}  // namespace

std::string GroupTree::Rewrite(std::string_view text, const TMarkerSet& markers,
                               std::vector<ChoiceSpan>& spans) {
  // Positions are kept in 32 bits.
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::length_error("article too long to rewrite (2 GB at most)");
  }
  text_ = text;
  markers_ = markers;
  nodes_.clear();
  unmatchedOpens_.clear();
  firstLeaf_ = -1;
  slots_.clear();
  arenaChunk_ = arenaUsed_ = 0;
  // With Open equal to Close (the unset marker set) no character pair forms a group.
  if (markers_.Open != markers_.Close) {
    Parse();
    ResolveNestedGroups();
  }
  return ResolveTopLevel(spans);
}

// Pairs the markers (GroupForest). Nodes are numbered in the order of their
// Opens, so a parent comes before its children and siblings in text order.
void GroupTree::Parse() {
  forest_.Pair(text_, markers_);
  const auto& opens = forest_.Opens();
  nodes_.resize(opens.size());
  for (std::size_t id = 0; id < opens.size(); ++id) {
    nodes_[id].open = opens[id].open;
    nodes_[id].close = opens[id].close;
    nodes_[id].parent = opens[id].parent;
  }
  unmatchedOpens_ = forest_.UnclosedOpens();
  for (auto& node : nodes_) {
    if (node.close < 0) continue;
    if (node.parent >= 0) {
      Node& parent = nodes_[node.parent];
      const auto id = static_cast<std::int32_t>(&node - nodes_.data());
      if (parent.lastChild < 0) {
        parent.firstChild = id;
      } else {
        nodes_[parent.lastChild].nextSibling = id;
      }
      parent.lastChild = id;
      ++parent.unresolved;
    }
  }

  std::size_t tableSize = 16;
  while (tableSize < 2 * nodes_.size()) tableSize *= 2;
  slotTable_.assign(tableSize, -1);

  std::int32_t lastLeaf = -1;
  for (std::int32_t id = 0; id < static_cast<std::int32_t>(nodes_.size()); ++id) {
    Node& node = nodes_[id];
    if (node.close < 0 || node.unresolved > 0) continue;
    node.text = text_.substr(node.open, node.close - node.open + 1);
    node.prevLeaf = lastLeaf;
    if (lastLeaf < 0) {
      firstLeaf_ = id;
    } else {
      nodes_[lastLeaf].nextLeaf = id;
    }
    lastLeaf = id;
    AddToSlot(id);
  }
}

// One pass per scan: resolve each marked leaf (2) at the leftmost leaf with
// its text (3). Leaves that appear during a pass compete for the leftmost
// place at once but are listed only by the next scan.
//
// A leaf's mark depends only on its parent, the unmatched Opens and the leaf
// before it, so the next scan need only look again at the leaves listed in
// this one and at those whose previous leaf changed (Resolve notes them in
// changed_). Node numbers follow the text, so sorting them restores its order.
void GroupTree::ResolveNestedGroups() {
  std::vector<std::int32_t>& marked = marked_;
  marked.clear();
  for (std::int32_t id = firstLeaf_; id >= 0; id = nodes_[id].nextLeaf) {
    if (IsMarked(id)) marked.push_back(id);
  }
  while (!marked.empty()) {
    changed_.clear();
    for (std::int32_t id : marked) {
      const Node& entry = nodes_[id];
      const std::string_view option = ChooseOf(entry.text);
      const std::int32_t leftmost = slots_[entry.slot].head;
      assert(leftmost >= 0 && "a listed group text is always present in the text");
      Resolve(leftmost, option);
      changed_.push_back(id);  // still a leaf when another group took its place
    }
    std::sort(changed_.begin(), changed_.end());
    changed_.erase(std::unique(changed_.begin(), changed_.end()), changed_.end());
    marked.clear();
    for (std::int32_t id : changed_) {
      const Node& node = nodes_[id];
      if (!node.resolved && node.unresolved == 0 && IsMarked(id)) marked.push_back(id);
    }
  }
}

// The same draw as ChooseOptionIn, faster: the text of a leaf holds no Open
// or Close between its own two, so its options are the non-empty pieces of
// its content between separators, found with memchr.
std::string_view GroupTree::ChooseOf(std::string_view group) const {
  const std::string_view content = group.substr(1, group.size() - 2);
  const char separator = markers_.Separator;
  std::uint32_t count = 0;
  for (std::size_t begin = 0; begin <= content.size();) {
    std::size_t end = content.find(separator, begin);
    if (end == std::string_view::npos) end = content.size();
    count += end > begin;
    begin = end + 1;
  }
  if (count == 0) return {};
  std::uint32_t wanted = RandomIndex(count);
  for (std::size_t begin = 0;;) {
    std::size_t end = content.find(separator, begin);
    if (end == std::string_view::npos) end = content.size();
    if (end > begin && wanted-- == 0) return content.substr(begin, end - begin);
    begin = end + 1;
  }
}

bool GroupTree::IsMarked(std::int32_t id) const {
  const Node& leaf = nodes_[id];
  const std::int32_t previousClose = leaf.prevLeaf >= 0 ? nodes_[leaf.prevLeaf].close : -1;
  if (leaf.parent >= 0 && nodes_[leaf.parent].open > previousClose) return true;
  auto unmatched = std::upper_bound(unmatchedOpens_.begin(), unmatchedOpens_.end(), previousClose);
  return unmatched != unmatchedOpens_.end() && *unmatched < leaf.open;
}

// Builds the copy from the top-level groups left to right, drawing for those
// the nested phase left (4).
std::string GroupTree::ResolveTopLevel(std::vector<ChoiceSpan>& spans) {
  std::string copy;
  copy.reserve(text_.size());
  std::size_t done = 0;   // text_[0..done) is in the copy
  std::size_t chars = 0;  // characters of the copy, which records count in
  for (auto& node : nodes_) {
    if (node.close < 0 || node.parent >= 0) continue;
    const std::string_view plain = text_.substr(done, node.open - done);
    copy.append(plain);
    chars += CharCount(plain);
    if (!node.resolved) {
      node.option = ChooseOf(node.text);
      node.resolved = true;
      spans.push_back(ChoiceSpan{static_cast<TextPos>(chars) + 1,
                                 static_cast<TextPos>(CharCount(node.option))});
    }
    copy.append(node.option);
    chars += CharCount(node.option);
    done = node.close + 1;
  }
  copy.append(text_.substr(done));
  return copy;
}

// Replaces the current leaf `id` by `option`. When it was its parent's last
// unresolved child, the parent takes its place among the leaves.
void GroupTree::Resolve(std::int32_t id, std::string_view option) {
  Node& node = nodes_[id];
  node.resolved = true;
  node.option = option;
  RemoveFromSlot(id);

  std::int32_t successor = -1;
  if (node.parent >= 0 && --nodes_[node.parent].unresolved == 0) {
    successor = node.parent;
    Node& parent = nodes_[successor];
    parent.text = BuildText(parent);
    parent.prevLeaf = node.prevLeaf;
    parent.nextLeaf = node.nextLeaf;
    AddToSlot(successor);
  }
  const std::int32_t nextOfPrevious = successor >= 0 ? successor : node.nextLeaf;
  const std::int32_t previousOfNext = successor >= 0 ? successor : node.prevLeaf;
  if (node.prevLeaf >= 0) {
    nodes_[node.prevLeaf].nextLeaf = nextOfPrevious;
  } else {
    firstLeaf_ = nextOfPrevious;
  }
  if (node.nextLeaf >= 0) {
    nodes_[node.nextLeaf].prevLeaf = previousOfNext;
    changed_.push_back(node.nextLeaf);
  }
  if (successor >= 0) changed_.push_back(successor);
}

// The group text of a node whose children are all resolved: the article's
// text of the group with every child replaced by its option. Texts stay until
// the tree goes, since options and the text table point into them.
std::string_view GroupTree::BuildText(const Node& node) {
  std::size_t length = static_cast<std::size_t>(node.close - node.open) + 1;
  for (std::int32_t c = node.firstChild; c >= 0; c = nodes_[c].nextSibling) {
    const Node& child = nodes_[c];
    length -= static_cast<std::size_t>(child.close - child.open) + 1 - child.option.size();
  }
  char* const begin = Allocate(length);
  char* out = begin;
  auto append = [&out](std::string_view piece) {
    if (piece.empty()) return;  // an empty view may hold a null pointer, which memcpy must not get
    std::memcpy(out, piece.data(), piece.size());
    out += piece.size();
  };
  std::size_t done = static_cast<std::size_t>(node.open);
  for (std::int32_t c = node.firstChild; c >= 0; c = nodes_[c].nextSibling) {
    const Node& child = nodes_[c];
    append(text_.substr(done, child.open - done));
    append(child.option);
    done = static_cast<std::size_t>(child.close) + 1;
  }
  append(text_.substr(done, node.close + 1 - done));
  assert(static_cast<std::size_t>(out - begin) == length);
  return {begin, length};
}

char* GroupTree::Allocate(std::size_t length) {
  while (arenaChunk_ < arena_.size() && arenaUsed_ + length > arena_[arenaChunk_].second) {
    ++arenaChunk_;
    arenaUsed_ = 0;
  }
  if (arenaChunk_ == arena_.size()) {
    const std::size_t size = std::max(length, kArenaChunk);
    arena_.emplace_back(std::make_unique<char[]>(size), size);
    arenaUsed_ = 0;
  }
  char* const at = arena_[arenaChunk_].first.get() + arenaUsed_;
  arenaUsed_ += length;
  return at;
}

std::int32_t GroupTree::SlotOf(std::string_view text) {
  const std::size_t mask = slotTable_.size() - 1;
  for (std::size_t i = std::hash<std::string_view>{}(text)&mask;; i = (i + 1) & mask) {
    std::int32_t& entry = slotTable_[i];
    if (entry < 0) {
      entry = static_cast<std::int32_t>(slots_.size());
      slots_.push_back(TextSlot{text});
      return entry;
    }
    if (slots_[entry].text == text) return entry;
  }
}

void GroupTree::AddToSlot(std::int32_t id) {
  Node& node = nodes_[id];
  node.slot = SlotOf(node.text);
  TextSlot& slot = slots_[node.slot];
  // Find the first leaf of this text that lies after the node; leaves mostly
  // arrive in text order, so try the end first.
  std::int32_t next = -1;
  if (slot.tail >= 0 && nodes_[slot.tail].open > node.open) {
    next = slot.head;
    while (nodes_[next].open < node.open) next = nodes_[next].nextSame;
  }
  const std::int32_t prev = next >= 0 ? nodes_[next].prevSame : slot.tail;
  node.prevSame = prev;
  node.nextSame = next;
  if (prev >= 0) {
    nodes_[prev].nextSame = id;
  } else {
    slot.head = id;
  }
  if (next >= 0) {
    nodes_[next].prevSame = id;
  } else {
    slot.tail = id;
  }
}

void GroupTree::RemoveFromSlot(std::int32_t id) {
  Node& node = nodes_[id];
  TextSlot& slot = slots_[node.slot];
  if (node.prevSame >= 0) {
    nodes_[node.prevSame].nextSame = node.nextSame;
  } else {
    slot.head = node.nextSame;
  }
  if (node.nextSame >= 0) {
    nodes_[node.nextSame].prevSame = node.prevSame;
  } else {
    slot.tail = node.prevSame;
  }
  node.prevSame = node.nextSame = -1;
}

}  // namespace spin
