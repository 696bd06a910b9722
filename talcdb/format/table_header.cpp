/*
 * Gives typed access to a table header kept as its byte image. Getters decode from bytes_ and
 * setters encode into it at once, so there is no second copy to keep in step. Field and index
 * entries are reached through FieldAt and IndexAt, which assert the entry number against the fixed
 * maximum, not against the stored count. Setters do not judge values; Problem does, and
 * ComputeRecordLayout relies on a header that has passed it.
 */
#include "talcdb/format/table_header.h"

#include <cassert>
#include <climits>

#include "talcdb/format/bytes.h"
#include "talcdb/format/field_type.h"

namespace talcdb {

using namespace layout;

namespace {

// A block of the given size at offset lies in the appended part of the file.
bool BlockInFile(std::int64_t offset, std::int64_t size, std::int64_t fileSize) {
  // The sum is 64-bit, so an offset near the 32-bit limit does not wrap. A block that ends exactly
  // at the end of the file is accepted.
  return offset >= kFixedPartSize && offset + size <= fileSize;
}

}  // namespace

std::string TTableHeader::Name() const { return GetText(&bytes_[kTblName], kNameSize); }
void TTableHeader::SetName(const std::string& name) { PutText(&bytes_[kTblName], kNameSize, name); }

std::int32_t TTableHeader::FirstRecordTabBlock() const {
  return GetInt32(&bytes_[kTblFirstRecordTabBlock]);
}
void TTableHeader::SetFirstRecordTabBlock(std::int32_t offset) {
  PutInt32(&bytes_[kTblFirstRecordTabBlock], offset);
}

std::int32_t TTableHeader::RecordTotal() const { return GetInt32(&bytes_[kTblRecordTotal]); }
void TTableHeader::SetRecordTotal(std::int32_t total) { PutInt32(&bytes_[kTblRecordTotal], total); }

std::int32_t TTableHeader::AutoIncCounter() const { return GetInt32(&bytes_[kTblAutoIncCounter]); }
void TTableHeader::SetAutoIncCounter(std::int32_t counter) {
  PutInt32(&bytes_[kTblAutoIncCounter], counter);
}

std::int32_t TTableHeader::FieldCount() const { return GetInt32(&bytes_[kTblFieldCount]); }
void TTableHeader::SetFieldCount(std::int32_t count) { PutInt32(&bytes_[kTblFieldCount], count); }

const std::uint8_t* TTableHeader::FieldAt(int i) const {
  assert(i >= 0 && i < kMaxFields);
  return &bytes_[kTblFields + i * kFieldEntrySize];
}
std::uint8_t* TTableHeader::FieldAt(int i) {
  assert(i >= 0 && i < kMaxFields);
  return &bytes_[kTblFields + i * kFieldEntrySize];
}

// A nonzero exempt byte of whatever value reads as true, while SetField writes just 0 or 1.
TFieldEntry TTableHeader::Field(int i) const {
  const std::uint8_t* p = FieldAt(i);
  return {GetText(p + kFldName, kNameSize), p[kFldType], GetInt32(p + kFldSize),
          p[kFldExempt] != 0};
}

// Overwrites the whole entry but leaves the field count alone; SetFieldCount has to be called as
// well for the field to count.
void TTableHeader::SetField(int i, const TFieldEntry& field) {
  std::uint8_t* p = FieldAt(i);
  PutText(p + kFldName, kNameSize, field.name);
  p[kFldType] = field.type;
  PutInt32(p + kFldSize, field.size);
  p[kFldExempt] = field.exempt ? 1 : 0;
}

std::int32_t TTableHeader::IndexCount() const { return GetInt32(&bytes_[kTblIndexCount]); }
void TTableHeader::SetIndexCount(std::int32_t count) { PutInt32(&bytes_[kTblIndexCount], count); }

const std::uint8_t* TTableHeader::IndexAt(int i) const {
  assert(i >= 0 && i < kMaxIndexes);
  return &bytes_[kTblIndexes + i * kIndexEntrySize];
}
std::uint8_t* TTableHeader::IndexAt(int i) {
  assert(i >= 0 && i < kMaxIndexes);
  return &bytes_[kTblIndexes + i * kIndexEntrySize];
}

TIndexEntry TTableHeader::Index(int i) const {
  const std::uint8_t* p = IndexAt(i);
  TIndexEntry entry;
  entry.name = GetText(p + kIdxName, kNameSize);
  entry.options = p[kIdxOptions];
  // The key ends at the first kEndOfKey. A key that uses all kMaxKeyFields places has no end mark,
  // so the loop bound ends it.
  for (int k = 0; k < kMaxKeyFields; ++k) {
    const std::int32_t field = GetInt32(p + kIdxKeyFields + 4 * k);
    if (field == kEndOfKey) break;
    entry.keyFields.push_back(field);
  }
  entry.firstBlock = GetInt32(p + kIdxFirstBlock);
  entry.head = GetInt32(p + kIdxHead);
  return entry;
}

void TTableHeader::SetIndex(int i, const TIndexEntry& index) {
  assert(index.keyFields.size() <= static_cast<std::size_t>(kMaxKeyFields));
  std::uint8_t* p = IndexAt(i);
  PutText(p + kIdxName, kNameSize, index.name);
  p[kIdxOptions] = index.options;
  for (int k = 0; k < kMaxKeyFields; ++k) {
    // The unused places are all filled with the end mark, so a shorter key leaves nothing of a
    // longer one: {1, 0} is stored as 1, 0, -1 and so on.
    const bool used = static_cast<std::size_t>(k) < index.keyFields.size();
    PutInt32(p + kIdxKeyFields + 4 * k, used ? index.keyFields[k] : kEndOfKey);
  }
  PutInt32(p + kIdxFirstBlock, index.firstBlock);
  PutInt32(p + kIdxHead, index.head);
}

std::int32_t TTableHeader::IndexFirstBlock(int i) const {
  return GetInt32(IndexAt(i) + kIdxFirstBlock);
}
void TTableHeader::SetIndexFirstBlock(int i, std::int32_t offset) {
  PutInt32(IndexAt(i) + kIdxFirstBlock, offset);
}

std::int32_t TTableHeader::IndexHead(int i) const { return GetInt32(IndexAt(i) + kIdxHead); }
void TTableHeader::SetIndexHead(int i, std::int32_t slot) { PutInt32(IndexAt(i) + kIdxHead, slot); }

// Returns the first fault found, or an empty string. The order matters: the two counts are checked
// first because the loops below pass entry numbers to Field and Index, and the field count again
// bounds the key fields.
std::string TTableHeader::Problem(std::int64_t fileSize) const {
  const std::int32_t fields = FieldCount();
  if (fields < 0 || fields > kMaxFields) {
    return "field count " + std::to_string(fields) + " is outside 0 to 96";
  }
  const std::int32_t indexes = IndexCount();
  if (indexes < 0 || indexes > kMaxIndexes) {
    return "index count " + std::to_string(indexes) + " is outside 0 to 8";
  }
  const std::int64_t total = RecordTotal();
  if (total < 0) return "record total " + std::to_string(total) + " is negative";
  // Every slot has an item in a record-tab block inside the file.
  if (TabBlockCount(total) * kRecordTabBlockSize > fileSize) {
    return "record total " + std::to_string(total) + " does not fit in the file";
  }
  const std::int64_t firstBlock = FirstRecordTabBlock();
  // An offset of 0 stands for no block and passes only while the table has no slots. Another
  // offset must be valid even for an empty table.
  if ((total > 0 || firstBlock != 0) && !BlockInFile(firstBlock, kRecordTabBlockSize, fileSize)) {
    return "first record-tab block at offset " + std::to_string(firstBlock) +
           " lies outside the file";
  }
  std::int64_t recordSize = 0;
  for (int f = 0; f < fields; ++f) {
    const TFieldEntry field = Field(f);
    if (IsTextType(field.type) && field.size < 0) {
      return "field " + std::to_string(f) + " has a negative size";
    }
    // A negative width counts as 0, so a type that cannot be stored is not reported here;
    // ComputeRecordLayout raises an error for it.
    recordSize += std::max<std::int64_t>(StoredWidth(field.type, field.size), 0);
  }
  // Keeps the positions and the record size that ComputeRecordLayout casts to 32 bits within
  // range.
  if (recordSize > INT32_MAX) return "records are larger than a file can be";
  for (int i = 0; i < indexes; ++i) {
    const TIndexEntry index = Index(i);
    for (const std::int32_t key : index.keyFields) {
      // With 3 fields the valid numbers are 0 to 2. Index has already stopped at -1, so a negative
      // number here is a bad one and not the end mark.
      if (key < 0 || key >= fields) {
        return "index " + std::to_string(i) + " names field " + std::to_string(key) +
               " that the table does not have";
      }
    }
    // An index may have no tab block yet, shown by 0.
    if (index.firstBlock != 0 && !BlockInFile(index.firstBlock, kIndexTabBlockSize, fileSize)) {
      return "first tab block of index " + std::to_string(i) + " at offset " +
             std::to_string(index.firstBlock) + " lies outside the file";
    }
    // The head is checked only when the index has a block and the table has slots; otherwise it is
    // ignored, as with a head of 0 in an empty table. kEndOfChain is a valid head and means an
    // empty chain.
    if (index.firstBlock != 0 && total > 0 && index.head != kEndOfChain &&
        (index.head < 0 || index.head >= total)) {
      return "head of index " + std::to_string(i) + " is slot " + std::to_string(index.head) +
             " of " + std::to_string(total);
    }
  }
  return {};
}

}  // namespace talcdb
