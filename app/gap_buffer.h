// GapBuffer: a sequence of trivially copyable elements held in one array
// with a gap at the place of the last edit.
//
// An edit moves the gap to its place (a move of the elements between the old
// and the new place) and then fills or widens the gap, so a run of edits at
// one place, as typing makes, costs the length of each edit whatever the
// length of the sequence, and edits that wander cost the distance they
// wander. Reading an element is an index and one comparison. The elements
// are stored in two stretches, before and after the gap; Front and Back give
// them for passes that want plain arrays. A value: copy it freely.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <span>
#include <type_traits>
#include <vector>

namespace app {

template <typename T>
class GapBuffer {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  std::size_t size() const { return buf_.size() - (gap_end_ - gap_start_); }
  bool empty() const { return size() == 0; }

  T operator[](std::size_t i) const {
    assert(i < size());
    return buf_[i < gap_start_ ? i : i + (gap_end_ - gap_start_)];
  }
  T& operator[](std::size_t i) {
    assert(i < size());
    return buf_[i < gap_start_ ? i : i + (gap_end_ - gap_start_)];
  }

  // The elements before and after the gap; together, the sequence.
  std::span<const T> Front() const { return {buf_.data(), gap_start_}; }
  std::span<const T> Back() const { return {buf_.data() + gap_end_, buf_.size() - gap_end_}; }

  // Replaces `removed` elements from `pos` by `items`.
  void Replace(std::size_t pos, std::size_t removed, std::span<const T> items) {
    T* at = Open(pos, removed, items.size());
    std::copy(items.begin(), items.end(), at);
  }
  // Replaces `removed` elements from `pos` by `count` copies of `value`.
  void Replace(std::size_t pos, std::size_t removed, std::size_t count, T value) {
    T* at = Open(pos, removed, count);
    std::fill(at, at + count, value);
  }

  // Appends the elements pos .. pos + length to `out`.
  template <typename Container>
  void CopyTo(std::size_t pos, std::size_t length, Container& out) const {
    assert(pos <= size() && length <= size() - pos);
    const std::size_t end = pos + length;
    if (pos < gap_start_) {
      const std::size_t stop = std::min(end, gap_start_);
      out.insert(out.end(), buf_.begin() + Diff(pos), buf_.begin() + Diff(stop));
      pos = stop;
    }
    if (pos < end) {
      const std::size_t gap = gap_end_ - gap_start_;
      out.insert(out.end(), buf_.begin() + Diff(pos + gap), buf_.begin() + Diff(end + gap));
    }
  }

  void clear() {
    buf_.clear();
    gap_start_ = gap_end_ = 0;
  }
  // The sequence becomes `items`, whose storage it takes over; the gap is at the end.
  void Assign(std::vector<T>&& items) {
    buf_ = std::move(items);
    gap_start_ = gap_end_ = buf_.size();
  }

  friend bool operator==(const GapBuffer& a, const GapBuffer& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!(a[i] == b[i])) return false;
    }
    return true;
  }

 private:
  static std::ptrdiff_t Diff(std::size_t n) { return static_cast<std::ptrdiff_t>(n); }

  // Moves the gap to `pos`, takes the `removed` elements after it into the
  // gap and makes the gap at least `count` long; returns where the `count`
  // new elements go (the gap's start, which then moves past them).
  T* Open(std::size_t pos, std::size_t removed, std::size_t count) {
    assert(pos <= size() && removed <= size() - pos);
    MoveGap(pos);
    gap_end_ += removed;
    if (gap_end_ - gap_start_ < count) Grow(count);
    T* at = buf_.data() + gap_start_;
    gap_start_ += count;
    return at;
  }

  void MoveGap(std::size_t pos) {
    if (pos < gap_start_) {
      // The elements pos .. gap_start_ go to just before the gap's end.
      std::copy_backward(buf_.begin() + Diff(pos), buf_.begin() + Diff(gap_start_),
                         buf_.begin() + Diff(gap_end_));
      gap_end_ -= gap_start_ - pos;
      gap_start_ = pos;
    } else if (pos > gap_start_) {
      const std::size_t moved = pos - gap_start_;
      std::copy(buf_.begin() + Diff(gap_end_), buf_.begin() + Diff(gap_end_ + moved),
                buf_.begin() + Diff(gap_start_));
      gap_start_ += moved;
      gap_end_ += moved;
    }
  }

  // A new array with a gap of at least `count` and of a quarter of the
  // sequence's length, so a run of edits reallocates only now and then (each
  // element is copied four times at most per doubling of the length).
  void Grow(std::size_t count) {
    const std::size_t length = size();
    const std::size_t gap = std::max({count, length / 4, std::size_t{64}});
    std::vector<T> bigger(length + gap);
    std::copy(buf_.begin(), buf_.begin() + Diff(gap_start_), bigger.begin());
    std::copy(buf_.begin() + Diff(gap_end_), buf_.end(), bigger.begin() + Diff(gap_start_ + gap));
    gap_end_ = gap_start_ + gap;
    buf_ = std::move(bigger);
  }

  std::vector<T> buf_;
  std::size_t gap_start_ = 0;
  std::size_t gap_end_ = 0;
};

}  // namespace app
