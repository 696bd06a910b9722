// TAppendBatch: the writes of a batch of appends (TTalcTableIO::AppendRecords),
// held in memory until the batch commits, and read back from there while
// it lasts.
//
// The appends of a batch make exactly the writes they make one by one, but
// instead of going to the file each lands in one of three places:
//   - tail: bytes at or past the file's end when the batch began (records,
//     blob areas, tab blocks), kept as one run;
//   - staged: bytes below it that nothing a reader follows points at yet
//     (items of the batch's new slots in the last tab blocks, the joins of
//     new blocks, an empty table's index heads);
//   - links: the index chain links from records that were live before the
//     batch (and index heads) into the batch's records.
// Commit writes the tail in one write, the staged bytes and then, in one
// write, the header's record total (which publishes every record of the
// batch), and last the links, adjacent bytes each in one write. A stop
// before the header write leaves the file as it was; a stop among the links
// leaves every record of the batch live and some missing from chains, each
// link inserting a whole run of new records between two old ones, which
// `talcdb check --repair` mends. A later write of the same bytes replaces
// an earlier one, so a link that several appends of the batch move is
// written once, with its last value.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <vector>

#include "talcdb/storage/chunked_entry_list.h"

namespace talcdb {

struct TAppendBatch {
  std::int64_t start = 0;      // the file's size when the batch (or its last commit) began
  std::int32_t firstSlot = 0;  // the record total then
  std::vector<std::uint8_t> tail;
  std::map<std::int64_t, std::vector<std::uint8_t>> staged;
  std::map<std::int64_t, std::vector<std::uint8_t>> links;
  // The indexes' order lists while the batch places its records (empty when
  // they stay in the table's flat lists).
  std::vector<TChunkedEntryList> order;

  std::int64_t End() const { return start + static_cast<std::int64_t>(tail.size()); }
  bool Empty() const { return tail.empty() && staged.empty() && links.empty(); }

  // Keeps a write of n bytes at offset; link: a chain link from a record
  // that was live before the batch, or an index head.
  void Write(std::int64_t offset, const void* data, std::size_t n, bool link) {
    if (offset >= start) {
      const auto at = static_cast<std::size_t>(offset - start);
      if (tail.size() < at + n) tail.resize(at + n, 0);
      std::memcpy(tail.data() + at, data, n);
      return;
    }
    Keep(link ? links : staged, offset, data, n);
  }

  // Lays the batch's bytes over n bytes at offset that were read from the
  // file (or that lie past its end).
  void Overlay(std::int64_t offset, std::uint8_t* data, std::size_t n) const {
    const std::int64_t end = offset + static_cast<std::int64_t>(n);
    for (const auto* kept : {&staged, &links}) {
      auto it = kept->upper_bound(offset);
      if (it != kept->begin()) --it;
      for (; it != kept->end() && it->first < end; ++it) {
        const auto& [at, bytes] = *it;
        const std::int64_t from = std::max(at, offset);
        const std::int64_t to = std::min(at + static_cast<std::int64_t>(bytes.size()), end);
        if (from < to)
          std::memcpy(data + (from - offset), bytes.data() + (from - at),
                      static_cast<std::size_t>(to - from));
      }
    }
    const std::int64_t from = std::max(start, offset);
    const std::int64_t to = std::min(End(), offset + static_cast<std::int64_t>(n));
    if (from < to)
      std::memcpy(data + (from - offset), tail.data() + (from - start),
                  static_cast<std::size_t>(to - from));
  }

  // Runs of adjacent kept bytes, each as one write.
  template <typename TWrite>
  static void WriteRuns(const std::map<std::int64_t, std::vector<std::uint8_t>>& kept,
                        TWrite&& write) {
    std::vector<std::uint8_t> run;
    std::int64_t runAt = 0;
    for (const auto& [at, bytes] : kept) {
      if (!run.empty() && runAt + static_cast<std::int64_t>(run.size()) != at) {
        write(runAt, run);
        run.clear();
      }
      if (run.empty()) runAt = at;
      run.insert(run.end(), bytes.begin(), bytes.end());
    }
    if (!run.empty()) write(runAt, run);
  }

 private:
  // A write inside bytes already kept changes them; one that covers kept
  // bytes replaces them. Writes of table storage fall on whole items and
  // fields, so no other overlap arises.
  static void Keep(std::map<std::int64_t, std::vector<std::uint8_t>>& kept, std::int64_t offset,
                   const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    auto it = kept.upper_bound(offset);
    if (it != kept.begin()) {
      auto before = std::prev(it);
      const std::int64_t end = before->first + static_cast<std::int64_t>(before->second.size());
      if (offset + static_cast<std::int64_t>(n) <= end) {
        std::memcpy(before->second.data() + (offset - before->first), p, n);
        return;
      }
    }
    while (it != kept.end() && it->first < offset + static_cast<std::int64_t>(n))
      it = kept.erase(it);
    kept[offset].assign(p, p + n);
  }
};

}  // namespace talcdb
