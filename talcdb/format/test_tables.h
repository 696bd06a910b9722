// Test support: fills the tables of a freshly built database with records,
// laid out as the format says (record-tab blocks of 1024 slots, records,
// blob areas, one index-tab chain per index), so that the file layer's
// readers can be tested without the table storage above them.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dataproc/memory_stream.h"
#include "talcdb/format/blob_area.h"
#include "talcdb/format/bytes.h"
#include "talcdb/format/field_type.h"
#include "talcdb/format/file_io.h"
#include "talcdb/format/layout.h"
#include "talcdb/format/record_layout.h"

namespace talcdb::testing {

struct TTestRecord {
  std::vector<std::uint8_t> image;  // record size bytes; blob locators filled in here
  std::vector<std::string> blobs;   // plain bytes of each blob field, in field order
  bool deleted = false;
};

// Appends the records of table t to the end of the file and points the
// header at them. chains[i] is the slot order of index i.
inline void WriteTableContents(TTalcDBFileIO& io, int t, std::vector<TTestRecord> records,
                               const std::vector<std::vector<std::int32_t>>& chains,
                               bool compressed = false, bool encrypted = false) {
  using namespace layout;
  TTableHeader header;
  io.ReadTableHeader(t, header);
  const TRecordLayout record = ComputeRecordLayout(header);
  const auto total = static_cast<std::int32_t>(records.size());
  std::vector<std::int32_t> blocks;
  for (std::int32_t slot = 0; slot < total; ++slot) {
    if (slot % kItemsPerBlock == 0) {
      const auto block = static_cast<std::int32_t>(io.FileSize());
      io.WriteZeros(block, block + kRecordTabBlockSize);
      if (!blocks.empty()) {
        std::uint8_t next[4];
        PutInt32(next, block);
        io.WriteAt(next, blocks.back(), 4);
      }
      blocks.push_back(block);
    }
    TTestRecord& r = records[slot];
    const auto data = static_cast<std::int32_t>(io.FileSize());
    io.WriteZeros(data, data + record.recordSize);
    std::size_t blob = 0;
    for (int f = 0; f < header.FieldCount(); ++f) {
      if (!IsBlobType(header.Field(f).type)) continue;
      dataproc::TMemoryStream plain, stored;
      plain.Write(r.blobs.at(blob).data(), static_cast<std::int64_t>(r.blobs[blob].size()));
      ++blob;
      io.EncodeBlob(plain, stored, compressed, encrypted);
      const TBlobPlacement place =
          PlaceNewBlob(io.FileSize(), static_cast<std::int32_t>(stored.Size()));
      io.WriteBlobData(place, stored, plain, compressed, encrypted);
      PutBlobLocator(r.image.data() + record.fieldPositions[f], place.locator);
    }
    io.WriteAt(r.image.data(), data, record.recordSize);
    std::uint8_t item[kRecordTabItemSize];
    PutInt32(item, data);
    item[4] = r.deleted ? 1 : 0;
    io.WriteAt(item, RecordTabItemOffset(blocks, slot), kRecordTabItemSize);
  }
  header.SetFirstRecordTabBlock(blocks.empty() ? 0 : blocks[0]);
  header.SetRecordTotal(total);
  for (std::size_t i = 0; i < chains.size() && total > 0; ++i) {
    std::vector<std::int32_t> indexBlocks;
    for (std::int32_t slot = 0; slot < total; slot += kItemsPerBlock) {
      const auto block = static_cast<std::int32_t>(io.FileSize());
      io.WriteZeros(block, block + kIndexTabBlockSize);
      if (!indexBlocks.empty()) {
        std::uint8_t next[4];
        PutInt32(next, block);
        io.WriteAt(next, indexBlocks.back(), 4);
      }
      indexBlocks.push_back(block);
    }
    const std::vector<std::int32_t>& chain = chains[i];
    for (std::size_t k = 0; k < chain.size(); ++k) {
      std::uint8_t item[kIndexTabItemSize];
      PutInt32(item, chain[k]);
      PutInt32(item + 4, k + 1 < chain.size() ? chain[k + 1] : kEndOfChain);
      io.WriteAt(item, IndexTabItemOffset(indexBlocks, chain[k]), kIndexTabItemSize);
    }
    header.SetIndexFirstBlock(static_cast<int>(i), indexBlocks[0]);
    header.SetIndexHead(static_cast<int>(i), chain.empty() ? kEndOfChain : chain[0]);
  }
  io.WriteTableHeader(t, header);
}

// The small database of the damage tests: table "table" with "pear",
// "apple" and a deleted "fig" (memos of 40, 80 and 120 bytes) in the index
// order apple, pear, fig; table "notes" with ids 1 and 2, memo "note" each.
inline void FillSmallDatabase(TTalcDBFileIO& io, bool compressed = false) {
  std::vector<TTestRecord> words(3), notes(2);
  const char* texts[] = {"pear", "apple", "fig"};
  for (int i = 0; i < 3; ++i) {
    words[i].image.assign(129 + 20, 0);
    std::memcpy(words[i].image.data(), texts[i], std::strlen(texts[i]));
    words[i].blobs = {std::string(40 * (i + 1), static_cast<char>('a' + i))};
  }
  words[2].deleted = true;
  WriteTableContents(io, 0, words, {{1, 0, 2}}, compressed);
  for (int i = 0; i < 2; ++i) {
    notes[i].image.assign(4 + 20, 0);
    PutInt32(notes[i].image.data(), i + 1);
    notes[i].blobs = {"note"};
  }
  WriteTableContents(io, 1, notes, {}, compressed);
}

}  // namespace talcdb::testing
