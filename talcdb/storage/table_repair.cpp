/*
 * Repairs the record tab and the index chains of a database in place and reports in words what it
 * changed or had to leave. RepairDatabase holds the file lock throughout and runs one TTableRepair
 * for each table with a usable header. The record tab comes first, because it settles which slots
 * exist and are live, and the chain repair relies on that. Chains are then cut where their links
 * go wrong, and live records they miss are inserted by key. The order of records already in a
 * chain is not checked.
 */
#include "talcdb/storage/table_repair.h"

#include <algorithm>

#include "dataproc/database_error.h"
#include "dataproc/memory_stream.h"
#include "talcdb/format/bytes.h"
#include "talcdb/format/field_type.h"
#include "talcdb/format/file_lock_guard.h"
#include "talcdb/format/layout.h"
#include "talcdb/format/record_layout.h"
#include "talcdb/format/tab_items.h"
#include "talcdb/format/table_header.h"
#include "talcdb/format/value_compare.h"

namespace talcdb {

using namespace layout;

namespace {

// Serves one table and one call of Run: blocks_ is only ever appended to, so a second run would
// start with stale blocks. The file and the report are borrowed and must outlive it.
class TTableRepair {
 public:
  TTableRepair(TTalcDBFileIO& io, int table, std::vector<std::string>& report)
      : io_(io), table_(table), report_(report) {}

  void Run() {
    headerOffset_ = io_.Directory().HeaderOffset(table_);
    io_.ReadAt(header_.Data(), headerOffset_, kTableHeaderSize);
    where_ = "table '" + header_.Name() + "'";
    layout_ = ComputeRecordLayout(header_);
    RepairRecordTab();
    for (int i = 0; i < header_.IndexCount(); ++i) RepairChain(i);
  }

 private:
  void Say(const std::string& text) { report_.push_back(where_ + ": " + text); }

  void WriteInt32(std::int64_t offset, std::int32_t value) {
    std::uint8_t bytes[4];
    PutInt32(bytes, value);
    io_.WriteAt(bytes, offset, 4);
  }

  // A block may end exactly at the end of the file. A zero or negative link fails, as it points
  // before the end of the fixed part.
  bool BlockInFile(std::int64_t offset, std::int64_t size) {
    return offset >= kFixedPartSize && offset + size <= io_.FileSize();
  }

  // The record-tab blocks that exist, followed as far as they are in the
  // file; then the items, a slot without its record counting as missing.
  void RepairRecordTab() {
    const std::int32_t total = header_.RecordTotal();
    std::int64_t block = header_.FirstRecordTabBlock();
    // The count taken from the record total bounds the walk, so block links that form a circle end
    // too.
    for (std::int64_t b = 0; b < TabBlockCount(total); ++b) {
      if (!BlockInFile(block, kRecordTabBlockSize)) break;
      blocks_.push_back(static_cast<std::int32_t>(block));
      std::uint8_t next[4];
      io_.ReadAt(next, block, 4);
      block = GetInt32(next);
    }
    const std::int32_t reachable =
        std::min<std::int64_t>(total, std::int64_t{kItemsPerBlock} * blocks_.size());
    records_.assign(static_cast<std::size_t>(reachable), {});
    std::vector<bool> present(records_.size());
    for (std::int32_t slot = 0; slot < reachable; ++slot) {
      std::uint8_t item[kRecordTabItemSize];
      io_.ReadAt(item, RecordTabItemOffset(blocks_, slot), kRecordTabItemSize);
      records_[slot] = {GetInt32(item), item[4]};
      present[slot] = BlockInFile(records_[slot].dataOffset, layout_.recordSize);
    }
    // Only missing slots at the end can be dropped. With slots 0 and 2 present out of five, kept
    // becomes 3, and slot 1 stays as a gap for the loop below.
    std::int32_t kept = reachable;
    while (kept > 0 && !present[kept - 1]) --kept;
    if (kept < total) {
      WriteInt32(headerOffset_ + kTblRecordTotal, kept);
      header_.SetRecordTotal(kept);
      records_.resize(static_cast<std::size_t>(kept));
      Say("record total lowered from " + std::to_string(total) + " to " + std::to_string(kept) +
          " (the slots after it hold no record)");
    }
    // A gap keeps its slot number, since index items and chains refer to records by slot. The
    // deletion is also noted in records_, which the chain repair reads.
    for (std::int32_t slot = 0; slot < kept; ++slot) {
      if (present[slot] || !records_[slot].Live()) continue;
      io_.MarkDeleted(RecordTabItemOffset(blocks_, slot));
      records_[slot].deleted = 1;
      Say("slot " + std::to_string(slot) + " holds no record and is marked deleted");
    }
  }

  // The key values of a record for an index, decoded.
  std::vector<std::vector<std::uint8_t>> Key(const TIndexEntry& index, std::int32_t slot) {
    std::vector<std::vector<std::uint8_t>> key;
    dataproc::TMemoryStream value;
    for (std::int32_t f : index.keyFields) {
      const TFieldEntry field = header_.Field(f);
      const bool blob = IsBlobType(field.type);
      // Only blobs can be compressed, while encryption covers any field that is not exempt. A blob
      // is located through its fixed-size locator in the record, hence the different width.
      io_.ReadFieldOfRecord(
          value, RecordTabItemOffset(blocks_, slot), io_.Compressed() && blob && !field.exempt,
          io_.Encrypted() && !field.exempt, blob,
          static_cast<std::int32_t>(blob ? kBlobLocatorSize : StoredWidth(field.type, field.size)),
          layout_.fieldPositions[static_cast<std::size_t>(f)]);
      key.emplace_back(value.Memory(), value.Memory() + value.Size());
    }
    return key;
  }

  // Both keys must come from Key for this same index, one value per key field. The first
  // difference decides, and a descending index turns the sign around.
  int Compare(const TIndexEntry& index, const std::vector<std::vector<std::uint8_t>>& a,
              const std::vector<std::vector<std::uint8_t>>& b) {
    const bool ci = (index.options >> kTiCaseInsensitiveBit) & 1;
    int d = 0;
    for (std::size_t k = 0; k < index.keyFields.size() && d == 0; ++k) {
      const TFieldEntry field = header_.Field(index.keyFields[k]);
      d = CompareValues({a[k].data(), a[k].size()}, {b[k].data(), b[k].size()}, false, ci,
                        static_cast<TFieldType>(field.type), CollationFor(io_.TextForm()));
    }
    return (index.options >> kTiDescendingBit) & 1 ? -d : d;
  }

  // Works in three steps: collect the tab's blocks, walk the chain and cut it at the first bad
  // link, then insert the live records it missed.
  void RepairChain(int i) {
    const TIndexEntry index = header_.Index(i);
    const std::string name = "index '" + index.name + "'";
    const auto total = static_cast<std::int32_t>(records_.size());
    std::int32_t live = 0;
    for (const TRecordTabItem& r : records_) live += r.Live() ? 1 : 0;
    // A missing tab is normal while the table has no live record, so it is reported only when
    // there is something to index.
    if (index.firstBlock == 0) {
      if (live > 0) Say(name + " has no index tab; not repaired (rebuild the table)");
      return;
    }
    TIntegerAry blocks;
    std::int64_t block = index.firstBlock;
    for (std::int64_t b = 0; b < TabBlockCount(total); ++b) {
      if (!BlockInFile(block, kIndexTabBlockSize)) break;
      blocks.push_back(static_cast<std::int32_t>(block));
      std::uint8_t next[4];
      io_.ReadAt(next, block, 4);
      block = GetInt32(next);
    }
    // Every slot needs an item to hold its link, so a tab that is only partly reachable is left
    // alone.
    if (static_cast<std::int64_t>(blocks.size()) != TabBlockCount(total)) {
      Say(name + ": the index tab has a block outside the file; not repaired");
      return;
    }
    const std::int64_t headAt =
        headerOffset_ + kTblIndexes + std::int64_t{i} * kIndexEntrySize + kIdxHead;
    auto nextAt = [&](std::int32_t slot) { return IndexTabItemOffset(blocks, slot) + 4; };
    auto readNext = [&](std::int32_t slot) {
      std::uint8_t bytes[4];
      io_.ReadAt(bytes, nextAt(slot), 4);
      return GetInt32(bytes);
    };

    // The chain as it is, cut where it leaves the slots or loops back.
    std::vector<std::int32_t> chain;
    std::vector<bool> seen(records_.size());
    std::int32_t slot = total == 0 ? kEndOfChain : header_.IndexHead(i);
    // linkAt is the file position that slot was read from, at first the head in the table header.
    // A bad link is cut by overwriting that place: with head 2 and links 2 to 0 and 0 to 2, slot
    // 0's link becomes the end and the chain is 2, 0.
    std::int64_t linkAt = headAt;
    while (slot != kEndOfChain) {
      if (slot < 0 || slot >= total || seen[slot]) {
        WriteInt32(linkAt, kEndOfChain);
        Say(name + ": the chain was cut where it " +
            (slot >= 0 && slot < total ? "looped back to slot " : "linked to slot ") +
            std::to_string(slot));
        break;
      }
      seen[slot] = true;
      chain.push_back(slot);
      linkAt = nextAt(slot);
      slot = readNext(slot);
    }

    // Records the chain misses are linked in at the place of their key:
    // the record's own item first, then the one link that publishes it.
    std::int32_t linked = 0;
    for (std::int32_t m = 0; m < total; ++m) {
      if (!records_[m].Live() || seen[m]) continue;
      const auto key = Key(index, m);
      std::size_t at = chain.size();
      for (std::size_t k = 0; k < chain.size(); ++k) {
        // Deleted slots stay in the chain but are not compared, as their record may lie outside
        // the file.
        if (!records_[chain[k]].Live()) continue;
        // The strict comparison puts a record after those with an equal key. For keys a, c and a
        // missing b, the search stops at c with at = 1, so b links to c and then a links to b.
        if (Compare(index, key, Key(index, chain[k])) < 0) {
          at = k;
          break;
        }
      }
      const std::int32_t next = at < chain.size() ? chain[at] : kEndOfChain;
      std::uint8_t item[kIndexTabItemSize];
      PutInt32(item, m);
      PutInt32(item + 4, next);
      io_.WriteAt(item, IndexTabItemOffset(blocks, m), kIndexTabItemSize);
      WriteInt32(at == 0 ? headAt : nextAt(chain[at - 1]), m);
      if (at == 0) header_.SetIndexHead(i, m);
      // The copy in memory must match the file, because the next missing record is placed by
      // searching it.
      chain.insert(chain.begin() + static_cast<std::ptrdiff_t>(at), m);
      seen[m] = true;
      ++linked;
    }
    if (linked > 0)
      Say(name + ": linked " + std::to_string(linked) + " record" + (linked == 1 ? "" : "s") +
          " the chain missed");
  }

  TTalcDBFileIO& io_;
  int table_;
  std::vector<std::string>& report_;
  std::string where_;
  std::int64_t headerOffset_ = 0;
  TTableHeader header_;
  TRecordLayout layout_;
  TIntegerAry blocks_;
  // One entry for each slot kept, indexed by slot number; its size is the record total the chain
  // repair works with.
  TRecordTabItems records_;
};

}  // namespace

// An empty report means nothing was written, since every change adds a line. A non-empty one may
// also hold only problems that were left alone.
std::vector<std::string> RepairDatabase(TTalcDBFileIO& io) {
  std::vector<std::string> report;
  TFileLockGuard lock(io);
  for (int t = 0; t < io.Directory().TableCount(); ++t) {
    // A header that does not describe a table is beyond repair here; check
    // reports it.
    TTableHeader header;
    io.ReadAt(header.Data(), io.Directory().HeaderOffset(t), kTableHeaderSize);
    if (!header.Problem(io.FileSize()).empty()) continue;
    // A database error ends the work on this table only. Changes it had already made stay in the
    // file, and the next table is still tried.
    try {
      TTableRepair(io, t, report).Run();
    } catch (const dataproc::EDatabaseError& e) {
      report.push_back("table '" + header.Name() + "': not repaired: " + e.what());
    }
  }
  if (!report.empty()) io.Flush();
  return report;
}

}  // namespace talcdb
