/*
 * Keeps two parallel lists, the model positions of the characters that take other than one view
 * unit and the running shift after each, and answers position queries by binary search in them.
 * Reset and both Replace overloads collect exceptions through Scan, and Replace hands its own to
 * Splice, which patches the stored lists without rescanning the unchanged text. ModelPosition has
 * no table of its own: it searches over ViewPosition.
 */
#include "app/view_position_index.h"

#include <algorithm>
#include <cassert>

namespace app {
namespace {

// The view units of a character less one.
int Extra(char32_t c) { return c == '\r' ? -1 : c >= 0x10000 ? 1 : 0; }

}  // namespace

// `shift` is taken by reference so that text delivered in several stretches can be scanned call by
// call, each going on from the last one's total.
template <typename Char>
void ViewPositionIndex::Scan(std::span<const Char> text, std::size_t offset, int& shift,
                             std::vector<int>& at, std::vector<int>& shifts) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int extra = Extra(text[i]);
    if (extra == 0) continue;
    shift += extra;
    at.push_back(static_cast<int>(offset + i));
    shifts.push_back(shift);
  }
}

void ViewPositionIndex::Reset(std::u32string_view text) {
  at_.clear();
  shift_.clear();
  size_ = static_cast<int>(text.size());
  int shift = 0;
  Scan(std::span<const char32_t>(text.data(), text.size()), 0, shift, at_, shift_);
}

void ViewPositionIndex::Reset(const RichText& text) {
  at_.clear();
  shift_.clear();
  size_ = static_cast<int>(text.Size());
  int shift = 0;
  std::size_t offset = 0;
  text.ForEachStretch(0, text.Size(), [&](auto part) {
    Scan(part, offset, shift, at_, shift_);
    offset += part.size();
  });
}

void ViewPositionIndex::Replace(std::size_t start, std::size_t removed,
                                std::u32string_view inserted) {
  std::vector<int> added;
  std::vector<int> addedShifts;
  int addedShift = 0;
  Scan(std::span<const char32_t>(inserted.data(), inserted.size()), start, addedShift, added,
       addedShifts);
  Splice(start, removed, inserted.size(), added, addedShifts, addedShift);
}

// `text` must already hold the change, since the inserted characters are read from it, while
// `removed` counts characters of the text before it.
void ViewPositionIndex::Replace(std::size_t start, std::size_t removed, const RichText& text,
                                std::size_t inserted) {
  std::vector<int> added;
  std::vector<int> addedShifts;
  int addedShift = 0;
  std::size_t offset = start;
  text.ForEachStretch(start, inserted, [&](auto part) {
    Scan(part, offset, addedShift, added, addedShifts);
    offset += part.size();
  });
  Splice(start, removed, inserted, added, addedShifts, addedShift);
}

void ViewPositionIndex::Splice(std::size_t start, std::size_t removed, std::size_t inserted,
                               const std::vector<int>& added, const std::vector<int>& addedShifts,
                               int addedShift) {
  assert(start + removed <= static_cast<std::size_t>(size_));
  // Finds the exceptions in [start, start + removed). One exactly at `start` counts as behind the
  // change when nothing is removed, so an insertion there pushes it on.
  const auto first = std::lower_bound(at_.begin(), at_.end(), static_cast<int>(start));
  const auto last = std::lower_bound(first, at_.end(), static_cast<int>(start + removed));
  const std::size_t from = static_cast<std::size_t>(first - at_.begin());
  const std::size_t gone = static_cast<std::size_t>(last - first);
  // The shift before the change, and the shift the removed part added.
  const int before = from == 0 ? 0 : shift_[from - 1];
  const int removedShift = gone == 0 ? 0 : shift_[from + gone - 1] - before;
  const int delta = static_cast<int>(inserted) - static_cast<int>(removed);
  // The exceptions behind the change move by `delta` and their shifts by the
  // difference of what the inserted and removed parts add.
  const int shiftDelta = addedShift - removedShift;
  // Runs before the erase, while the old indices still hold. For "a\r\nb" plus an emoji, the lists
  // are {1, 4} and {-1, 0}; removing the line break gives delta -2 and shiftDelta 1, so the emoji
  // moves to 2 with shift 1.
  for (std::size_t i = from + gone; i < at_.size(); ++i) {
    at_[i] += delta;
    shift_[i] += shiftDelta;
  }
  at_.erase(at_.begin() + static_cast<std::ptrdiff_t>(from),
            at_.begin() + static_cast<std::ptrdiff_t>(from + gone));
  shift_.erase(shift_.begin() + static_cast<std::ptrdiff_t>(from),
               shift_.begin() + static_cast<std::ptrdiff_t>(from + gone));
  at_.insert(at_.begin() + static_cast<std::ptrdiff_t>(from), added.begin(), added.end());
  // The inserted part's shifts run on from the shift before it.
  shift_.insert(shift_.begin() + static_cast<std::ptrdiff_t>(from), addedShifts.begin(),
                addedShifts.end());
  for (std::size_t i = from; i < from + addedShifts.size(); ++i) shift_[i] += before;
  size_ += delta;
}

int ViewPositionIndex::ViewPosition(int position) const {
  const int p = std::clamp(position, 0, size_);
  // Only exceptions strictly before `p` count: a position lies in front of its character, so the
  // position of a CR is not yet shifted, the one after it is.
  const auto k = std::lower_bound(at_.begin(), at_.end(), p) - at_.begin();
  return p + (k == 0 ? 0 : shift_[static_cast<std::size_t>(k - 1)]);
}

int ViewPositionIndex::ModelPosition(int viewPosition) const {
  // ViewPosition never decreases: find the first model position reaching it.
  int lo = 0;
  int hi = size_;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (ViewPosition(mid) >= viewPosition) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  // A negative view position gives 0, as position 0 already reaches it.
  return lo;
}

}  // namespace app
