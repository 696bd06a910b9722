// An index's order of live records by position, without its order list.
//
// TIndexRuns holds the order as runs of consecutive slots: records are
// mostly appended in key order, so an index chain goes through consecutive
// slots for long stretches (the English thesaurus: 145,866 records in 5,830
// runs). A position is found among the runs by a halving search, so reading
// a few positions of the order (the bounds of a range) costs no list of one
// entry per record. TIndexOrder reads positions from whichever the table
// storage has: the order list once it is built, else the runs.
//
// Built and owned by TTalcTableIO; one thread.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "talcdb/storage/list_entry.h"

namespace talcdb {

class TIndexRuns {
 public:
  // Room for count runs: filling a fresh process's heap costs a page fault
  // per page, and growing would touch every page twice.
  void reserve(std::size_t count) { runs_.reserve(count); }
  std::size_t size() const { return size_; }
  // Appends the next live slot of the order; it extends the last run when
  // it follows that run's last slot.
  void Add(std::int32_t slot) {
    if (runs_.empty() ||
        runs_.back().first + static_cast<std::int64_t>(
                                 size_ - static_cast<std::size_t>(runs_.back().position)) !=
            slot)
      runs_.push_back({slot, static_cast<std::int32_t>(size_)});
    ++size_;
  }
  // Appends the live slots first .. end - 1, in that order.
  void AddRun(std::int32_t first, std::int32_t end) {
    if (end <= first) return;
    Add(first);
    size_ += static_cast<std::size_t>(end - first - 1);
  }
  std::int32_t Slot(std::size_t position) const {
    assert(position < size_);
    const auto after = std::upper_bound(
        runs_.begin(), runs_.end(), position,
        [](std::size_t p, const TRun& run) { return p < static_cast<std::size_t>(run.position); });
    const TRun& run = *(after - 1);
    return run.first + static_cast<std::int32_t>(position - static_cast<std::size_t>(run.position));
  }
  // Calls take(first, end) for each run, in order.
  template <typename TTake>
  void ForEachRun(TTake take) const {
    for (std::size_t r = 0; r < runs_.size(); ++r) {
      const std::size_t end =
          r + 1 < runs_.size() ? static_cast<std::size_t>(runs_[r + 1].position) : size_;
      take(runs_[r].first, runs_[r].first + static_cast<std::int32_t>(
                                                end - static_cast<std::size_t>(runs_[r].position)));
    }
  }

 private:
  // Positions, like slots, stay below 2^31.
  struct TRun {
    std::int32_t first;     // the run's first slot
    std::int32_t position;  // its position in the order
  };
  std::vector<TRun> runs_;
  std::size_t size_ = 0;
};

// The order of an index by position: its order list, or its runs.
class TIndexOrder {
 public:
  explicit TIndexOrder(const TEntryList& list) : list_(&list) {}
  explicit TIndexOrder(const TIndexRuns& runs) : runs_(&runs) {}
  std::size_t size() const { return list_ != nullptr ? list_->size() : runs_->size(); }
  std::int32_t Slot(std::size_t position) const {
    return list_ != nullptr ? (*list_)[position].slot : runs_->Slot(position);
  }

 private:
  const TEntryList* list_ = nullptr;
  const TIndexRuns* runs_ = nullptr;
};

}  // namespace talcdb
