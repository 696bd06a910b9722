// TOrderLists: the ordered entry lists of one table's storage — list 0 with
// every live record in slot order, list i + 1 with them in the order of
// index i — and their sharing with cursors.
//
// A cursor that shows a whole list takes the list itself (Share) instead of
// a copy; whichever side then changes it first copies it (copy on write):
// the mutable operator[] copies a list that a cursor still holds. A list is
// built only when it is first used: operator[] calls the builder, which
// fills it through Fresh; Invalidate marks every list stale after the file
// was changed elsewhere, and they are built again as they are needed. A stale or rebuilt list
// keeps its object where no cursor holds it, so that references into it
// stay valid.
//
// Owned by TTalcTableIO; one thread.
#pragma once

#include <cassert>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "talcdb/storage/list_entry.h"

namespace talcdb {

class TOrderLists {
 public:
  // build(n) fills list n with Fresh(n).
  explicit TOrderLists(std::function<void(std::size_t)> build) : build_(std::move(build)) {}

  // count lists, none built.
  void Reset(std::size_t count) {
    lists_.resize(count);
    Invalidate();
  }
  void Invalidate() {
    for (TList& list : lists_) list.built = false;
  }
  void clear() { lists_.clear(); }
  std::size_t size() const { return lists_.size(); }
  bool Built(std::size_t n) const { return n < lists_.size() && lists_[n].built; }

  // List n emptied, to be filled afresh; it counts as built.
  TEntryList& Fresh(std::size_t n) {
    TList& list = lists_.at(n);
    if (list.entries == nullptr || list.entries.use_count() > 1)
      list.entries = std::make_shared<TEntryList>();
    list.entries->clear();
    list.built = true;
    return *list.entries;
  }
  // A list to be changed, built first when it was not: copied first while a
  // cursor shares it.
  TEntryList& operator[](std::size_t n) {
    if (!lists_.at(n).built) build_(n);
    TList& list = lists_[n];
    assert(list.built && "the builder did not build the list");
    if (list.entries.use_count() > 1) list.entries = std::make_shared<TEntryList>(*list.entries);
    return *list.entries;
  }
  const TEntryList& Get(std::size_t n) const {
    assert(lists_.at(n).built);
    return *lists_.at(n).entries;
  }
  // A built list for a cursor to keep; the storage no longer changes it.
  std::shared_ptr<TEntryList> Share(std::size_t n) const {
    assert(lists_.at(n).built);
    return lists_.at(n).entries;
  }

 private:
  struct TList {
    std::shared_ptr<TEntryList> entries;
    bool built = false;
  };
  std::vector<TList> lists_;
  std::function<void(std::size_t)> build_;
};

}  // namespace talcdb
