// TChunkedEntryList: an index's order list while a batch of appends places
// its records in it.
//
// A record placed among the others in a flat list moves every entry after
// it; a batch of n records out of key order moves O(n²) entries. This list
// keeps the same entries in chunks of at most kMaxChunk, so an insertion
// moves at most a chunk, and reads entry i by its position across all
// chunks, as the flat list does: a binary search over it probes the very
// entries that one over the flat list would, and places a record among equal
// keys where that one does. Flatten hands the entries back as one list.
//
// Owned by an append batch; one thread.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <vector>

#include "talcdb/storage/list_entry.h"

namespace talcdb {

class TChunkedEntryList {
 public:
  static constexpr std::size_t kMaxChunk = 1024;

  explicit TChunkedEntryList(const TEntryList& list) {
    for (std::size_t at = 0; at < list.size(); at += kMaxChunk / 2) {
      const std::size_t end = std::min(list.size(), at + kMaxChunk / 2);
      starts_.push_back(at);
      chunks_.emplace_back(list.begin() + static_cast<std::ptrdiff_t>(at),
                           list.begin() + static_cast<std::ptrdiff_t>(end));
    }
    size_ = list.size();
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const TListEntry& back() const { return chunks_.back().back(); }
  const TListEntry& operator[](std::size_t i) const {
    assert(i < size_);
    const std::size_t c = ChunkOf(i);
    return chunks_[c][i - starts_[c]];
  }

  void insert(std::size_t position, const TListEntry& entry) {
    assert(position <= size_);
    if (chunks_.empty()) {
      starts_.push_back(0);
      chunks_.emplace_back();
    }
    // The end of the list goes into the last chunk.
    const std::size_t c = position == size_ ? chunks_.size() - 1 : ChunkOf(position);
    std::vector<TListEntry>& chunk = chunks_[c];
    chunk.insert(chunk.begin() + static_cast<std::ptrdiff_t>(position - starts_[c]), entry);
    for (std::size_t k = c + 1; k < starts_.size(); ++k) ++starts_[k];
    ++size_;
    if (chunk.size() > kMaxChunk) {
      // Split in halves.
      const auto half = static_cast<std::ptrdiff_t>(chunk.size() / 2);
      std::vector<TListEntry> second(chunk.begin() + half, chunk.end());
      chunk.erase(chunk.begin() + half, chunk.end());
      const std::size_t start = starts_[c] + static_cast<std::size_t>(half);
      chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(c) + 1, std::move(second));
      starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(c) + 1, start);
    }
  }

  void Flatten(TEntryList& list) const {
    list.clear();
    list.reserve(size_);
    for (const auto& chunk : chunks_) list.insert(list.end(), chunk.begin(), chunk.end());
  }

 private:
  std::size_t ChunkOf(std::size_t i) const {
    return static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), i) -
                                    starts_.begin()) -
           1;
  }

  std::vector<std::vector<TListEntry>> chunks_;
  std::vector<std::size_t> starts_;  // position of each chunk's first entry
  std::size_t size_ = 0;
};

}  // namespace talcdb
