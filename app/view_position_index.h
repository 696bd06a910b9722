// ViewPositionIndex: maps the editor contract's positions to those of a view
// that counts UTF-16 units and shows a line break as one paragraph separator,
// and back, without walking the text from its start.
//
// A character takes one view unit, except the CR of a line break (none: its
// LF is the separator) and a character beyond the Basic Multilingual Plane
// (two). The index keeps only those exceptions, in text order, with the
// running difference between view and model positions after each, so a
// mapping is a binary search and an edit costs its own length plus one pass
// over the exceptions behind it (a few per paragraph of ordinary text).
// A value; the owner keeps it in step with the text it indexes.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "app/rich_text.h"

namespace app {

class ViewPositionIndex {
 public:
  // Indexes `text` afresh.
  void Reset(std::u32string_view text);
  void Reset(const RichText& text);
  // After `removed` characters from `start` were replaced by `inserted`.
  void Replace(std::size_t start, std::size_t removed, std::u32string_view inserted);
  // The same, the inserted characters being those of `text` from `start`.
  void Replace(std::size_t start, std::size_t removed, const RichText& text, std::size_t inserted);

  // The view position of model position `position` (clamped to the text).
  int ViewPosition(int position) const;
  // The first model position whose view position is `viewPosition` or more
  // (a view position inside a surrogate pair lands after the character);
  // the text's end beyond it.
  int ModelPosition(int viewPosition) const;
  int Size() const { return size_; }
  int ViewSize() const { return ViewPosition(size_); }

 private:
  // Appends the exceptions of `text`, which starts at model position
  // `offset`, to `at` and `shifts`, the shift running on from `shift`.
  template <typename Char>
  static void Scan(std::span<const Char> text, std::size_t offset, int& shift, std::vector<int>& at,
                   std::vector<int>& shifts);
  // Replace, the inserted characters' exceptions given.
  void Splice(std::size_t start, std::size_t removed, std::size_t inserted,
              const std::vector<int>& added, const std::vector<int>& addedShifts, int addedShift);

  std::vector<int> at_;     // model positions of the exceptions
  std::vector<int> shift_;  // view minus model position after exception i
  int size_ = 0;
};

}  // namespace app
