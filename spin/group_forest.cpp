#include "spin/group_forest.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace spin {

void GroupForest::Pair(std::string_view text, const TMarkerSet& markers) {
  // Positions are kept in 32 bits.
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::length_error("article too long (2 GB at most)");
  }
  opens_.clear();
  unclosed_.clear();
  stray_.clear();
  stack_.clear();
  if (markers.Open == markers.Close) return;

  // The markers are found with memchr, which scans many bytes at a time: the
  // next Open and the next Close are kept, and the nearer one is taken.
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  auto find = [end](const char* from, char c) {
    const void* hit = std::memchr(from, c, static_cast<std::size_t>(end - from));
    return hit ? static_cast<const char*>(hit) : end;
  };
  const char* nextOpen = find(begin, markers.Open);
  const char* nextClose = find(begin, markers.Close);
  while (nextOpen != end || nextClose != end) {
    if (nextOpen < nextClose) {
      stack_.push_back(static_cast<std::int32_t>(opens_.size()));
      opens_.emplace_back().open = static_cast<std::int32_t>(nextOpen - begin);
      nextOpen = find(nextOpen + 1, markers.Open);
    } else {
      const auto at = static_cast<std::int32_t>(nextClose - begin);
      if (stack_.empty()) {
        stray_.push_back(at);
      } else {
        Open& group = opens_[static_cast<std::size_t>(stack_.back())];
        stack_.pop_back();
        group.close = at;
        group.parent = stack_.empty() ? -1 : stack_.back();
      }
      nextClose = find(nextClose + 1, markers.Close);
    }
  }
  // What is left on the stack never closes. A group is closed before the Open
  // below it on the stack, so when that Open never closes, the group is top-level.
  for (std::int32_t id : stack_) unclosed_.push_back(opens_[static_cast<std::size_t>(id)].open);
  for (Open& group : opens_) {
    if (group.parent >= 0 && opens_[static_cast<std::size_t>(group.parent)].close < 0) {
      group.parent = -1;
    }
  }
}

}  // namespace spin
