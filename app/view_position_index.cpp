/*
 * Translates between model and view positions using two parallel arrays that hold just the
 * characters whose view width is not one. Reset builds them from a whole text, and Replace patches
 * them for one edit, giving the same arrays Reset would build from the edited text. ViewPosition
 * adds the running shift of the exceptions before a position; ModelPosition inverts it by binary
 * search. Both arrays must stay equal in length, with at_ strictly ascending, or the searches
 * fail.
 */
#include "app/view_position_index.h"

#include <algorithm>
#include <cassert>

namespace app {
namespace {

// The view units of a character less one.
int Extra(char32_t c) { return c == '\r' ? -1 : c >= 0x10000 ? 1 : 0; }

}  // namespace

void ViewPositionIndex::Reset(std::u32string_view text) {
  at_.clear();
  shift_.clear();
  size_ = static_cast<int>(text.size());
  int shift = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int extra = Extra(text[i]);
    if (extra == 0) continue;
    shift += extra;
    at_.push_back(static_cast<int>(i));
    shift_.push_back(shift);
  }
}

void ViewPositionIndex::Replace(std::size_t start, std::size_t removed,
                                std::u32string_view inserted) {
  assert(start + removed <= static_cast<std::size_t>(size_));
  // first and last bound the exceptions in the half-open range from start to start + removed; one
  // exactly at the end survives and is moved.
  const auto first = std::lower_bound(at_.begin(), at_.end(), static_cast<int>(start));
  const auto last = std::lower_bound(first, at_.end(), static_cast<int>(start + removed));
  const std::size_t from = static_cast<std::size_t>(first - at_.begin());
  const std::size_t gone = static_cast<std::size_t>(last - first);
  // The shift before the change, and the shift the removed part added.
  const int before = from == 0 ? 0 : shift_[from - 1];
  const int removedShift = gone == 0 ? 0 : shift_[from + gone - 1] - before;
  std::vector<int> added;
  std::vector<int> addedShifts;
  int addedShift = 0;
  for (std::size_t i = 0; i < inserted.size(); ++i) {
    const int extra = Extra(inserted[i]);
    if (extra == 0) continue;
    addedShift += extra;
    added.push_back(static_cast<int>(start + i));
    addedShifts.push_back(before + addedShift);
  }
  const int delta = static_cast<int>(inserted.size()) - static_cast<int>(removed);
  // The exceptions behind the change move by `delta` and their shifts by the
  // difference of what the inserted and removed parts add.
  const int shiftDelta = addedShift - removedShift;
  // Runs before the erase, while from + gone still indexes the old arrays. Replacing the CR LF of
  // "a\r\n\U0001F600" by "x" gives delta -1 and shiftDelta 1, so the emoji's entry goes from
  // position 3, shift 0 to position 2, shift 1.
  for (std::size_t i = from + gone; i < at_.size(); ++i) {
    at_[i] += delta;
    shift_[i] += shiftDelta;
  }
  at_.erase(at_.begin() + static_cast<std::ptrdiff_t>(from),
            at_.begin() + static_cast<std::ptrdiff_t>(from + gone));
  shift_.erase(shift_.begin() + static_cast<std::ptrdiff_t>(from),
               shift_.begin() + static_cast<std::ptrdiff_t>(from + gone));
  at_.insert(at_.begin() + static_cast<std::ptrdiff_t>(from), added.begin(), added.end());
  shift_.insert(shift_.begin() + static_cast<std::ptrdiff_t>(from), addedShifts.begin(),
                addedShifts.end());
  size_ += delta;
}

int ViewPositionIndex::ViewPosition(int position) const {
  const int p = std::clamp(position, 0, size_);
  // k counts the exceptions strictly before p, as a character affects only positions after it. In
  // "a\r\n\U0001F600", position 3 has just the CR before it and maps to 3 - 1 = 2.
  const auto k = std::lower_bound(at_.begin(), at_.end(), p) - at_.begin();
  return p + (k == 0 ? 0 : shift_[static_cast<std::size_t>(k - 1)]);
}

int ViewPositionIndex::ModelPosition(int viewPosition) const {
  // ViewPosition never decreases: find the first model position reaching it.
  int lo = 0;
  int hi = size_;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    // Equal counts as reached, so the search keeps moving left: of the positions before and after
    // a CR, which share a view position, the one before it is returned.
    if (ViewPosition(mid) >= viewPosition) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

}  // namespace app
