// FormatRuns: one format number per character of a text, held as runs (the
// start of each stretch of characters that share a number), not as one
// number a character, so a long article in a few formats costs a few bytes a
// paragraph instead of four bytes a character.
//
// The runs sit in two arrays on either side of a gap at the place of the last
// edit: the runs before it keep their start, the runs after it their distance
// from the end of the text, so an edit changes only the runs it touches
// whatever the length of the text, and runs that wander cost the runs they
// pass. Neighbouring runs never share a number (equal ones are merged) and no
// run is empty. Finding the run at a position is a binary search. A value:
// copy it freely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace app {

class FormatRuns {
 public:
  // `length` characters of format `id`: a piece put in by Replace.
  struct Piece {
    std::size_t length;
    std::uint32_t id;
  };
  // A run as Visit reports it.
  struct Run {
    std::size_t start;
    std::size_t length;
    std::uint32_t id;
  };

  std::size_t Size() const { return size_; }
  // The number of runs.
  std::size_t Count() const { return front_.size() + back_.size(); }
  // The format of character `pos` (< Size()).
  std::uint32_t At(std::size_t pos) const;

  // Replaces `removed` characters from `pos` by `pieces` in order (empty
  // pieces are skipped).
  void Replace(std::size_t pos, std::size_t removed, std::span<const Piece> pieces);
  void Replace(std::size_t pos, std::size_t removed, std::size_t count, std::uint32_t id) {
    const Piece piece{count, id};
    Replace(pos, removed, std::span<const Piece>(&piece, 1));
  }
  void Clear();

  // The maximal runs of characters start .. end (end exclusive), cut to that
  // range, in order.
  std::vector<Run> Runs(std::size_t start, std::size_t end) const;

 private:
  struct Entry {
    std::uint32_t key;  // before the gap its start, after it its distance from the end
    std::uint32_t id;
  };
  // Moves the gap so that the runs before it are those starting before `pos`,
  // splitting the run across `pos` in two.
  void MoveGap(std::size_t pos);
  // The start of the first run after the gap (the end of the text when none).
  std::size_t BackStart() const { return back_.empty() ? size_ : size_ - back_.back().key; }

  std::vector<Entry> front_;  // in text order
  std::vector<Entry> back_;   // in reverse text order: back_.back() follows the gap
  std::size_t size_ = 0;
};

}  // namespace app
