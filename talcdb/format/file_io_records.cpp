// Bounded reads and writes of the structures behind the fixed part: table
// headers, tab blocks, stored fields and blob data areas.
#include <algorithm>
#include <cassert>
#include <climits>
#include <cstring>

#include "dataproc/hash_checksum.h"
#include "talcdb/format/bytes.h"
#include "talcdb/format/field_type.h"
#include "talcdb/format/file_io.h"
#include "talcdb/format/layout.h"
#include "talcdb/format/messages.h"

namespace talcdb {

using namespace layout;

namespace {

// Offsets are signed 32-bit numbers in the file's structures.
constexpr std::int64_t kMaxFileSize = INT32_MAX;

}  // namespace

std::int64_t TTalcDBFileIO::FileSize() {
  if (!IsOpen()) RaiseDatabaseError(kMsgGeneralError);
  // Under the lock only this object writes; the size is kept as it writes.
  if (fileStream_ && lockDepth_ > 0) return knownSize_;
  knownSize_ = stream_->Size();
  return knownSize_;
}

void TTalcDBFileIO::CheckInside(std::int64_t offset, std::int64_t count) {
  if (!IsOpen()) RaiseDatabaseError(kMsgGeneralError);
  if (offset < 0 || count < 0) Invalid();
  // Another process may have grown the file since the size was last asked.
  if (offset + count > knownSize_ && offset + count > FileSize()) Invalid();
}

void TTalcDBFileIO::ReadAt(void* buffer, std::int64_t offset, std::int64_t count) {
  CheckInside(offset, count);
  if (count == 0) return;
  const std::uint8_t* mapped =
      fileStream_ ? map_.View(fileStream_->Handle(), offset, count, knownSize_) : nullptr;
  if (mapped)
    std::memcpy(buffer, mapped, static_cast<std::size_t>(count));
  else
    ReadUnmapped(buffer, offset, count);
  OverlayPending(buffer, offset, count);
}

void TTalcDBFileIO::ReadCopy(void* buffer, std::int64_t offset, std::int64_t count) {
  CheckInside(offset, count);
  if (count > 0) ReadUnmapped(buffer, offset, count);
  OverlayPending(buffer, offset, count);
}

void TTalcDBFileIO::ReadUnmapped(void* buffer, std::int64_t offset, std::int64_t count) {
  if (fileStream_) {
    fileStream_->ReadAt(buffer, count, offset);
  } else {
    stream_->SetPosition(offset);
    stream_->ReadBuffer(buffer, count);
  }
}

const std::uint8_t* TTalcDBFileIO::View(std::int64_t offset, std::int64_t count) {
  CheckInside(offset, count);
  if (!fileStream_ || PendingOverlaps(offset, count)) return nullptr;
  return map_.View(fileStream_->Handle(), offset, count, knownSize_);
}

void TTalcDBFileIO::WriteAt(const void* buffer, std::int64_t offset, std::int64_t count) {
  if (!IsOpen()) RaiseDatabaseError(kMsgGeneralError);
  assert(offset >= 0 && count >= 0);
  if (offset + count > kMaxFileSize) {
    RaiseDatabaseError(fmt::format(kMsgFileTooLarge, fileName_));
  }
  if (count == 0) return;
  ++ownWrites_;
  if (fileStream_) {
    // Before the first change, so that no opener can miss it.
    if (!bumpedUnderLock_) BumpChangeCount();
    WriteDisk(buffer, offset, count);
    // Outside the lock each write is a transaction of its own.
    if (lockDepth_ == 0) CommitWrites();
  } else {
    if (writeObserver_) writeObserver_(offset, count);
    stream_->SetPosition(offset);
    stream_->WriteBuffer(buffer, count);
  }
  knownSize_ = std::max(knownSize_, offset + count);
}

void TTalcDBFileIO::WriteZeros(std::int64_t offset, std::int64_t end) {
  static const std::uint8_t zeros[4096] = {};
  while (offset < end) {
    const std::int64_t n = std::min<std::int64_t>(end - offset, sizeof zeros);
    WriteAt(zeros, offset, n);
    offset += n;
  }
}

void TTalcDBFileIO::GetTableNames(std::vector<std::string>& names) {
  names.clear();
  TTableHeader header;
  for (int i = 0; i < directory_.TableCount(); ++i) {
    ReadTableHeader(i, header);
    names.push_back(header.Name());
  }
}

void TTalcDBFileIO::ReadTableHeader(int tableIndex, TTableHeader& header) {
  if (tableIndex < 0 || tableIndex >= directory_.TableCount()) Invalid();
  ReadAt(header.Data(), directory_.HeaderOffset(tableIndex), kTableHeaderSize);
  if (!header.Problem(FileSize()).empty()) Invalid();
}

void TTalcDBFileIO::WriteTableHeader(int tableIndex, const TTableHeader& header) {
  assert(tableIndex >= 0 && tableIndex < directory_.TableCount());
  WriteAt(header.Data(), directory_.HeaderOffset(tableIndex), kTableHeaderSize);
}

// Reads the items of `total` slots from each chain of tab blocks: exactly
// ceil(total / 1024) blocks per chain, each inside the file. The chains are
// walked side by side, block k of each at the same step, and each block's
// items go to its chain's take(items, first slot, count) as they are read,
// so no copy of a whole tab is made. A table appends block k of its record
// tab and of every index tab together, as its 1024·k-th record arrives, so
// those blocks usually lie within a few kilobytes of one another: blocks of
// one step that lie close together are read with one positioned read. The
// blocks of different steps lie far apart, among the records; a positioned
// read each costs less than the page faults of touching them through the
// map in a process that has just mapped the file (about 14 % of a whole
// `talcdb lookup` or `talcdb filter` on the English thesaurus). A block
// outside the file makes the database invalid when its chain is required;
// an optional chain is then dropped (failed) and the others go on.
void TTalcDBFileIO::LoadTabs(std::vector<TTabChain>& chains, std::int32_t total) {
  // Blocks of one step are read together while the read stays this short.
  constexpr std::int64_t kJointRead = 64 << 10;
  const std::int64_t blockCount = TabBlockCount(total);
  if (total < 0) Invalid();
  std::vector<std::int64_t> next(chains.size());
  for (std::size_t c = 0; c < chains.size(); ++c) {
    TTabChain& chain = chains[c];
    const std::int64_t blockSize = kTabItems + std::int64_t{kItemsPerBlock} * chain.itemSize;
    chain.failed = blockCount * blockSize > FileSize();
    if (chain.failed && chain.required) Invalid();
    chain.blocks->clear();
    chain.blocks->reserve(static_cast<std::size_t>(blockCount));
    next[c] = chain.firstBlock;
  }
  std::vector<std::size_t> order;
  std::vector<std::uint8_t> buffer;
  for (std::int64_t b = 0; b < blockCount; ++b) {
    const std::int64_t n = std::min<std::int64_t>(kItemsPerBlock, total - b * kItemsPerBlock);
    order.clear();
    for (std::size_t c = 0; c < chains.size(); ++c) {
      TTabChain& chain = chains[c];
      if (chain.failed) continue;
      const std::int64_t blockSize = kTabItems + std::int64_t{kItemsPerBlock} * chain.itemSize;
      if (next[c] < kFixedPartSize || next[c] + blockSize > knownSize_) {
        if (chain.required) Invalid();
        chain.failed = true;
        continue;
      }
      order.push_back(c);
    }
    std::sort(order.begin(), order.end(),
              [&](std::size_t x, std::size_t y) { return next[x] < next[y]; });
    for (std::size_t at = 0; at < order.size();) {
      // The run of blocks from order[at] that one read covers.
      const std::int64_t start = next[order[at]];
      std::int64_t end = start;
      std::size_t stop = at;
      for (; stop < order.size(); ++stop) {
        const std::int64_t blockEnd =
            next[order[stop]] + kTabItems + n * chains[order[stop]].itemSize;
        if (stop > at && blockEnd - start > kJointRead) break;
        end = std::max(end, blockEnd);
      }
      buffer.resize(static_cast<std::size_t>(end - start));
      ReadCopy(buffer.data(), start, end - start);
      for (; at < stop; ++at) {
        TTabChain& chain = chains[order[at]];
        const std::uint8_t* block = buffer.data() + (next[order[at]] - start);
        chain.blocks->push_back(static_cast<std::int32_t>(next[order[at]]));
        chain.take(block + kTabItems, b * kItemsPerBlock, n);
        next[order[at]] = GetInt32(block);
      }
    }
  }
  for (TTabChain& chain : chains)
    if (chain.failed) chain.blocks->clear();
}

void TTalcDBFileIO::LoadRecordTab(const TTableHeader& header, TRecordTabItems& items,
                                  TIntegerAry& blocks) {
  std::vector<TIntegerAry> noBlocks;
  std::vector<TIndexLinks> noLinks;
  LoadTableTabs(header, items, blocks, noBlocks, noLinks, false);
}

std::int64_t TTalcDBFileIO::LoadTableTabs(const TTableHeader& header, TRecordTabItems& items,
                                          TIntegerAry& blocks,
                                          std::vector<TIntegerAry>& indexBlocks,
                                          std::vector<TIndexLinks>& links, bool withIndexes) {
  if (!header.Problem(FileSize()).empty()) Invalid();
  std::int64_t recordSize = 0;
  for (int f = 0; f < header.FieldCount(); ++f) {
    const TFieldEntry field = header.Field(f);
    recordSize += std::max<std::int64_t>(StoredWidth(field.type, field.size), 0);
  }
  const auto total = static_cast<std::size_t>(std::max(header.RecordTotal(), 0));
  items.clear();
  items.reserve(total);
  // A live record must lie inside the file, or reading it would fail later.
  const std::int64_t lastStart = knownSize_ - recordSize;
  std::int64_t deleted = 0;
  std::vector<TTabChain> chains;
  std::vector<std::size_t> chainIndex;  // the index of each chain after the first
  chains.push_back({header.FirstRecordTabBlock(), kRecordTabItemSize, &blocks,
                    [&](const std::uint8_t* p, std::int64_t first, std::int64_t count) {
                      // Each block's items are added as they are read, so the tab is
                      // written once instead of being zero-filled first; through a local
                      // pointer and one check per block, the loop reads nothing but the
                      // block.
                      items.resize(static_cast<std::size_t>(first + count));
                      TRecordTabItem* out = items.data() + first;
                      bool outside = false;
                      std::int64_t dead = 0;
                      for (std::int64_t k = 0; k < count; ++k, p += kRecordTabItemSize) {
                        const std::int64_t data = GetInt32(p);
                        out[k] = {static_cast<std::int32_t>(data), p[4]};
                        outside |= p[4] == 0 && (data < kFixedPartSize || data > lastStart);
                        dead += p[4] != 0 ? 1 : 0;
                      }
                      if (outside) Invalid();
                      deleted += dead;
                    },
                    true});
  const int indexCount = withIndexes ? header.IndexCount() : 0;
  indexBlocks.assign(static_cast<std::size_t>(indexCount), {});
  links.assign(static_cast<std::size_t>(indexCount), {});
  for (int i = 0; i < indexCount; ++i) {
    // An index whose tab was never made has no blocks and no links.
    if (header.IndexFirstBlock(i) == 0) continue;
    chainIndex.push_back(static_cast<std::size_t>(i));
    TIndexLinks& next = links[static_cast<std::size_t>(i)];
    next.reserve(total);
    chains.push_back({header.IndexFirstBlock(i), kIndexTabItemSize,
                      &indexBlocks[static_cast<std::size_t>(i)],
                      [&next](const std::uint8_t* p, std::int64_t first, std::int64_t count) {
                        next.resize(static_cast<std::size_t>(first + count));
                        std::int32_t* out = next.data() + first;
                        for (std::int64_t k = 0; k < count; ++k, p += kIndexTabItemSize)
                          out[k] = GetInt32(p + 4);
                      },
                      false});
  }
  LoadTabs(chains, header.RecordTotal());
  // A damaged index tab fails only when its index is used (it is read
  // again then); the table itself opens.
  for (std::size_t c = 1; c < chains.size(); ++c)
    if (chains[c].failed) links[chainIndex[c - 1]].clear();
  return deleted;
}

void TTalcDBFileIO::LoadIndexTab(const TTableHeader& header, int index, TIntegerAry& blocks,
                                 TIndexTabItems& items) {
  if (!header.Problem(FileSize()).empty() || index < 0 || index >= header.IndexCount()) {
    Invalid();
  }
  blocks.clear();
  items.clear();
  const std::int32_t firstBlock = header.IndexFirstBlock(index);
  if (firstBlock == 0) return;
  items.resize(static_cast<std::size_t>(std::max(header.RecordTotal(), 0)));
  LoadTab(firstBlock, header.RecordTotal(), kIndexTabItemSize, blocks,
          [&](const std::uint8_t* p, std::int64_t first, std::int64_t count) {
            for (std::int64_t k = 0; k < count; ++k, p += kIndexTabItemSize)
              items[static_cast<std::size_t>(first + k)] = {GetInt32(p), GetInt32(p + 4)};
          });
}

void TTalcDBFileIO::LoadTab(std::int32_t firstBlock, std::int32_t total, int itemSize,
                            TIntegerAry& blocks, const TTabItemsReader& take) {
  std::vector<TTabChain> chains{{firstBlock, itemSize, &blocks, take, true}};
  LoadTabs(chains, total);
}

void TTalcDBFileIO::LoadIndexTabBlocks(const TTableHeader& header, int index, TIntegerAry& blocks) {
  if (!header.Problem(FileSize()).empty() || index < 0 || index >= header.IndexCount()) {
    Invalid();
  }
  blocks.clear();
  const std::int32_t firstBlock = header.IndexFirstBlock(index);
  if (firstBlock == 0) return;
  LoadTab(firstBlock, header.RecordTotal(), kIndexTabItemSize, blocks,
          [](const std::uint8_t*, std::int64_t, std::int64_t) {});
}

void TTalcDBFileIO::MarkDeleted(std::int64_t itemOffset) {
  std::uint8_t item[kRecordTabItemSize];
  ReadAt(item, itemOffset, kRecordTabItemSize);
  item[4] = 1;
  WriteAt(item, itemOffset, kRecordTabItemSize);
}

void TTalcDBFileIO::ReadFieldOfRecord(dataproc::TMemoryStream& target, std::int64_t itemOffset,
                                      bool compressed, bool encrypted, bool isBlob,
                                      std::int32_t width, std::int32_t fieldOffset) {
  std::uint8_t item[kRecordTabItemSize];
  ReadAt(item, itemOffset, kRecordTabItemSize);
  ReadFieldAt(target, std::int64_t{GetInt32(item)} + fieldOffset, compressed, encrypted, isBlob,
              width);
}

void TTalcDBFileIO::ReadFieldAt(dataproc::TMemoryStream& target, std::int64_t offset,
                                bool compressed, bool encrypted, bool isBlob, std::int32_t width,
                                const TFieldSite* site) {
  if (width < 0) Invalid();
  // Bytes stored as they are go straight into the target.
  const auto readPlain = [&](std::int64_t at, std::int32_t size) {
    target.SetSize(size);
    ReadAt(target.Memory(), at, size);
    target.SetPosition(size);
  };
  if (!isBlob) {
    CheckInside(offset, width);  // before a buffer of a damaged width is made
    if (!encrypted) {
      readPlain(offset, width);
      return;
    }
    target.SetSize(width);
    std::vector<std::uint8_t> stored(static_cast<std::size_t>(width));
    ReadAt(stored.data(), offset, width);
    DecodeValue(stored.data(), target.Memory(), encrypted, width);
    target.SetPosition(width);
    return;
  }
  std::uint8_t locatorBytes[kBlobLocatorSize];
  ReadAt(locatorBytes, offset, kBlobLocatorSize);
  const TBlobLocator locator = GetBlobLocator(locatorBytes);
  if (locator.storedSize < 0) Invalid();
  if (locator.storedSize == 0) {
    target.Clear();
    return;
  }
  if (locator.offset < kFixedPartSize) Invalid();
  // Past its area lie the bytes of other structures (or the end of the file).
  if (locator.storedSize > locator.capacity) {
    const std::string where = site != nullptr
                                  ? fmt::format(kMsgFieldSite, site->table, site->slot, site->field)
                                  : fmt::format(kMsgLocatorSite, offset);
    RaiseDatabaseError(
        fmt::format(kMsgBlobPastCapacity, fileName_, where, locator.storedSize, locator.capacity));
  }
  CheckInside(locator.offset, locator.storedSize);
  if (!compressed && !encrypted) {
    readPlain(locator.offset, locator.storedSize);
    return;
  }
  dataproc::TMemoryStream stored;
  stored.SetSize(locator.storedSize);
  ReadAt(stored.Memory(), locator.offset, locator.storedSize);
  DecodeBlob(stored, target, compressed, encrypted);
}

void TTalcDBFileIO::WriteBlobData(const TBlobPlacement& place, dataproc::TMemoryStream& stored,
                                  dataproc::TMemoryStream& plain, bool compressed, bool encrypted) {
  const TBlobLocator& at = place.locator;
  assert(stored.Size() == at.storedSize);
  WriteAt(stored.Memory(), at.offset, at.storedSize);
  WriteZeros(std::int64_t{at.offset} + at.storedSize, place.padEnd);
  if (!VerifyBlobs()) return;
  const std::uint32_t expected =
      dataproc::BufferCRC32(plain.Memory(), static_cast<std::size_t>(plain.Size()));
  for (int attempt = 1;; ++attempt) {
    bool same = false;
    try {
      dataproc::TMemoryStream readBack, decoded;
      readBack.SetSize(at.storedSize);
      ReadAt(readBack.Memory(), at.offset, at.storedSize);
      DecodeBlob(readBack, decoded, compressed, encrypted);
      same = dataproc::BufferCRC32(decoded.Memory(), static_cast<std::size_t>(decoded.Size())) ==
             expected;
    } catch (const std::exception&) {
      same = false;  // bytes that do not even decode are a mismatch
    }
    if (same) return;
    if (attempt == kBlobWriteAttempts) {
      RaiseDatabaseError(fmt::format(kMsgBlobVerifyFailed, fileName_));
    }
    EncodeBlob(plain, stored, compressed, encrypted);
    if (stored.Size() != at.storedSize) continue;  // cannot go where it was placed
    WriteAt(stored.Memory(), at.offset, at.storedSize);
  }
}

}  // namespace talcdb
