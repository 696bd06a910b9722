#include "app/format_runs.h"

#include <algorithm>
#include <cassert>
#include <iterator>

namespace app {

namespace {

std::uint32_t Narrow(std::size_t n) {
  assert(n <= UINT32_MAX);
  return static_cast<std::uint32_t>(n);
}

}  // namespace

std::uint32_t FormatRuns::At(std::size_t pos) const {
  assert(pos < size_);
  if (pos < BackStart()) {
    // The last run before the gap that starts at or before `pos`.
    const auto after = std::upper_bound(front_.begin(), front_.end(), pos,
                                        [](std::size_t p, const Entry& e) { return p < e.key; });
    return std::prev(after)->id;
  }
  // After the gap the keys grow towards the gap: the run is the first whose
  // distance from the end is at least the position's.
  const auto run = std::lower_bound(back_.begin(), back_.end(), size_ - pos,
                                    [](const Entry& e, std::size_t d) { return e.key < d; });
  return run->id;
}

void FormatRuns::MoveGap(std::size_t pos) {
  while (!front_.empty() && front_.back().key >= pos) {
    back_.push_back({Narrow(size_ - front_.back().key), front_.back().id});
    front_.pop_back();
  }
  while (!back_.empty() && BackStart() < pos) {
    front_.push_back({Narrow(BackStart()), back_.back().id});
    back_.pop_back();
  }
  // The run before the gap reaches past `pos`: its part from `pos` on goes
  // after the gap.
  if (!front_.empty() && pos < BackStart())
    back_.push_back({Narrow(size_ - pos), front_.back().id});
}

void FormatRuns::Replace(std::size_t pos, std::size_t removed, std::span<const Piece> pieces) {
  assert(pos <= size_ && removed <= size_ - pos);
  MoveGap(pos);
  // The removed characters are the first ones after the gap.
  for (std::size_t from = pos; from < pos + removed;) {
    const std::size_t next = back_.size() >= 2 ? size_ - back_[back_.size() - 2].key : size_;
    if (next > pos + removed) {
      // The run keeps its characters after the removed ones.
      back_.back().key = Narrow(size_ - (pos + removed));
      break;
    }
    back_.pop_back();
    from = next;
  }
  std::size_t at = pos;
  if (pieces.size() > 64) front_.reserve(front_.size() + pieces.size());  // a document's runs
  for (const Piece& piece : pieces) {
    if (piece.length == 0) continue;
    if (front_.empty() || front_.back().id != piece.id) front_.push_back({Narrow(at), piece.id});
    at += piece.length;
  }
  size_ = size_ - removed + (at - pos);
  if (!front_.empty() && !back_.empty() && front_.back().id == back_.back().id) back_.pop_back();
  if (size_ == 0) Clear();
}

void FormatRuns::Clear() {
  front_.clear();
  back_.clear();
  size_ = 0;
}

std::vector<FormatRuns::Run> FormatRuns::Runs(std::size_t start, std::size_t end) const {
  assert(start <= end && end <= size_);
  std::vector<Run> runs;
  if (start == end) return runs;
  // Run k in text order: its start and format.
  const std::size_t count = Count();
  auto startOf = [&](std::size_t k) -> std::size_t {
    return k < front_.size() ? front_[k].key : size_ - back_[count - 1 - k].key;
  };
  auto idOf = [&](std::size_t k) {
    return k < front_.size() ? front_[k].id : back_[count - 1 - k].id;
  };
  std::size_t lo = 0;
  std::size_t hi = count;
  while (hi - lo > 1) {
    const std::size_t mid = lo + (hi - lo) / 2;
    (startOf(mid) <= start ? lo : hi) = mid;
  }
  for (std::size_t k = lo; k < count; ++k) {
    const std::size_t from = std::max(startOf(k), start);
    if (from >= end) break;
    const std::size_t to = std::min(k + 1 < count ? startOf(k + 1) : size_, end);
    runs.push_back({from, to - from, idOf(k)});
  }
  return runs;
}

}  // namespace app
