// CodePoints: a sequence of Unicode code points held at the narrowest width
// that holds every one of them: one byte a character while all lie below
// U+0100 (English and most Western text), two while all lie in the Basic
// Multilingual Plane, four beyond it. A character wider than the storage
// widens it all once; the storage narrows again only when emptied or assigned.
// Element i is character i whatever the width, so a position stays an index.
//
// A gap buffer of that width (GapBuffer): an edit costs its own length plus
// the distance from the last edit. Passes over many characters take them as
// stretches of plain arrays (ForEachStretch), in the storage's own width. A
// value: copy it freely.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/gap_buffer.h"

namespace app {

class CodePoints {
 public:
  std::size_t size() const {
    return width_ == 1 ? narrow_.size() : width_ == 2 ? middle_.size() : wide_.size();
  }
  bool empty() const { return size() == 0; }
  // Bytes a character: 1, 2 or 4.
  int Width() const { return width_; }

  char32_t operator[](std::size_t i) const {
    return width_ == 1 ? narrow_[i] : width_ == 2 ? middle_[i] : wide_[i];
  }

  // Replaces `removed` characters from `pos` by `items`.
  void Replace(std::size_t pos, std::size_t removed, std::u32string_view items);
  // The sequence becomes `items` (its storage taken over when four bytes wide).
  void Assign(std::vector<char32_t>&& items);
  // The sequence becomes the characters U+0000 .. U+00FF of `items`, one a byte.
  void Assign(std::vector<unsigned char>&& items);
  void clear();

  // Appends characters pos .. pos + length to `out`.
  void CopyTo(std::size_t pos, std::size_t length, std::u32string& out) const;

  // Calls `f` with characters pos .. pos + length as at most two contiguous
  // stretches in text order, each a std::span of the storage's element type
  // (const unsigned char, char16_t or char32_t), none empty.
  template <typename F>
  void ForEachStretch(std::size_t pos, std::size_t length, F&& f) const {
    if (width_ == 1) {
      Stretches<unsigned char>(narrow_, pos, length, f);
    } else if (width_ == 2) {
      Stretches<char16_t>(middle_, pos, length, f);
    } else {
      Stretches<char32_t>(wide_, pos, length, f);
    }
  }

  // The storage when four bytes wide (else null): for a view without a copy.
  const GapBuffer<char32_t>* Wide() const { return width_ == 4 ? &wide_ : nullptr; }

  friend bool operator==(const CodePoints& a, const CodePoints& b);

 private:
  template <typename Char, typename F>
  static void Stretches(const GapBuffer<Char>& buffer, std::size_t pos, std::size_t length, F& f) {
    assert(pos <= buffer.size() && length <= buffer.size() - pos);
    const std::span<const Char> front = buffer.Front();
    const std::span<const Char> back = buffer.Back();
    const std::size_t end = pos + length;
    if (pos < front.size()) {
      const std::size_t stop = std::min(end, front.size());
      f(front.subspan(pos, stop - pos));
      pos = stop;
    }
    if (pos < end) {
      f(back.subspan(pos - front.size(), end - pos));
    }
  }
  // Makes the storage at least `width` bytes a character.
  void Widen(int width);

  int width_ = 1;
  GapBuffer<unsigned char> narrow_;
  GapBuffer<char16_t> middle_;
  GapBuffer<char32_t> wide_;
};

}  // namespace app
