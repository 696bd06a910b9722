/*
 * Moves an encrypted database from one password to another by rebuilding its image in memory.
 * RekeyDatabaseFile reads the whole file and walks table headers, record tabs, index tabs and
 * records; each encrypted item is decoded with the file's own cipher and encoded in place by
 * TNewCipher. TCoverage collects the ranges met on that walk, and what remains outside them is
 * zeroed. Then the password check and key record are replaced, and WriteReplacement puts the image
 * into a temporary file and renames it onto the path. Errors raised before that last step leave
 * the disk untouched.
 */
#include "talcdb/format/rekey.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "dataproc/data_pipeline.h"
#include "dataproc/scope_guard.h"
#include "dataproc/secret.h"
#include "talcdb/format/bytes.h"
#include "talcdb/format/field_type.h"
#include "talcdb/format/file_io.h"
#include "talcdb/format/key_record.h"
#include "talcdb/format/layout.h"
#include "talcdb/format/messages.h"
#include "talcdb/format/os_file.h"
#include "talcdb/format/record_layout.h"

namespace talcdb {

using namespace layout;

namespace {

// The cipher of the new key, apart from the file's own.
class TNewCipher {
 public:
  // The module and mode come from the file's own options, so only the key changes. A legacy
  // password goes straight into encrypt_; otherwise a new key record is made from the password and
  // cost, and CheckPassword works on encrypt_ through processors_. Key() has meaning only in the
  // second case.
  TNewCipher(const TOptionsBlock& options, std::string_view password, bool legacy,
             const dataproc::TKdfCost& cost)
      : processors_{compress_, encrypt_, lock_} {
    encrypt_.SelectModule(options.EncryptName());
    encrypt_.SetMode(options.CipherMode());
    if (legacy) {
      encrypt_.SetPassword(password);
      checkText_ = dataproc::PasswordCheckText(password);
      return;
    }
    key_ = dataproc::NewPasswordKey(password, cost);
    dataproc::CheckPassword(processors_, password, key_);
    checkText_ = kKeyedPasswordCheck;
  }

  void Encode(std::uint8_t* bytes, std::int64_t size) { encrypt_.EncodeBytes(bytes, bytes, size); }
  const TKeyRecord& Key() const { return key_; }
  const std::string& CheckText() const { return checkText_; }

 private:
  dataproc::TCompressMgr compress_;
  dataproc::TEncryptMgr encrypt_;
  std::recursive_mutex lock_;
  // Built from the three members above, so it must stay declared after them: members are
  // constructed in the order of declaration.
  dataproc::TDataProcessors processors_;
  TKeyRecord key_;
  std::string checkText_;
};

// The byte ranges some structure of the file occupies, [begin, end).
class TCoverage {
 public:
  void Add(std::int64_t begin, std::int64_t end) {
    if (end > begin) ranges_.emplace_back(begin, end);
  }
  // Sets every byte from `from` on that no range covers to zero; returns how many.
  std::int64_t WipeRest(std::vector<std::uint8_t>& image, std::int64_t from) {
    // Sorting lets one pass find the gaps. With ranges [10,20), [15,18) and [30,40), from 5 and an
    // image of 50 bytes, it wipes 5 to 10, 20 to 30 and 40 to 50, and returns 25.
    std::sort(ranges_.begin(), ranges_.end());
    std::int64_t wiped = 0;
    std::int64_t at = from;
    const auto size = static_cast<std::int64_t>(image.size());
    auto wipe = [&](std::int64_t end) {
      end = std::min(end, size);
      if (end <= at) return;
      std::fill(image.begin() + at, image.begin() + end, 0);
      wiped += end - at;
    };
    for (const auto& [begin, end] : ranges_) {
      wipe(begin);
      // The maximum matters for nested ranges: after [10,20), the range [15,18) must not pull the
      // position back to 18, or live bytes would be wiped.
      at = std::max(at, end);
    }
    wipe(size);
    return wiped;
  }

 private:
  std::vector<std::pair<std::int64_t, std::int64_t>> ranges_;
};

void WriteReplacement(const std::string& path, const std::vector<std::uint8_t>& image) {
  // Lies in the database's own folder, so the rename stays within one volume. CreateUniqueFile
  // replaces the six X's and leaves the real name in temporary.
  std::string temporary = path + ".rekey.XXXXXX";
  const os::TOpenResult file = os::CreateUniqueFile(temporary, true);
  if (!file.ok) RaiseDatabaseError(fmt::format(kMsgOsCannotOpen, path + ".rekey", file.error));
  const auto size = static_cast<std::int64_t>(image.size());
  bool written = os::WriteAt(file.handle, image.data(), size, 0) == size;
  // The bytes reach the disk before the name does.
  written = written && os::Flush(file.handle);
  // Closed before the rename, since on Windows the file was created with no sharing and could not
  // be renamed while open.
  os::CloseFile(file.handle);
  std::string error;
  if (!written || !os::ReplaceFile(temporary, path, error)) {
    os::RemoveFile(temporary);
    RaiseDatabaseError("Cannot write file '" + path + "'");
  }
}

}  // namespace

TRekeyReport RekeyDatabaseFile(const std::string& path, std::string_view oldPassword,
                               std::string_view newPassword, bool legacy,
                               const dataproc::TKdfCost& cost) {
  if (newPassword.empty()) RaiseDatabaseError(kMsgEmptyPassword);
  TTalcDBFileIO file;
  file.Open(path, mtDisk, false, true);
  if (!file.Encrypted()) RaiseDatabaseError("Database file '" + path + "' is not encrypted");
  if (!file.CheckPassword(oldPassword)) RaiseDatabaseError("Wrong password for '" + path + "'");
  // Must follow CheckPassword: from here on the file's cipher decodes with the old key while this
  // one encodes with the new.
  TNewCipher cipher(file.OptionsBlock(), newPassword, legacy, cost);

  const std::int64_t size = file.FileSize();
  std::vector<std::uint8_t> image(static_cast<std::size_t>(size));
  // It holds plain values while they pass from one key to the other.
  dataproc::ScopeGuard wipe([&] { dataproc::WipeMemory(image.data(), image.size()); });
  file.ReadCopy(image.data(), 0, size);
  TCoverage covered;
  TRekeyReport report;
  // Each stored item once, even where a damaged file points twice at it.
  std::map<std::int64_t, std::int64_t> done;
  auto recode = [&](std::int64_t offset, std::int64_t count) {
    // Only the offset decides whether an item was done. A second pass would decode bytes that are
    // already under the new key, and so ruin them.
    if (count <= 0 || !done.emplace(offset, count).second) return;
    if (offset < kFixedPartSize || offset + count > size) RaiseInvalidDatabase(path);
    std::uint8_t* bytes = image.data() + offset;
    file.EncryptMgr().DecodeBytes(bytes, bytes, count);
    cipher.Encode(bytes, count);
  };

  std::vector<std::string> names;
  file.GetTableNames(names);
  for (int t = 0; t < static_cast<int>(names.size()); ++t) {
    TTableHeader header;
    file.ReadTableHeader(t, header);
    // Whatever the file still uses beyond the fixed part has to be added to covered, or WipeRest
    // turns it into zeros. A new kind of block in the format needs its own Add here.
    covered.Add(file.Directory().HeaderOffset(t),
                file.Directory().HeaderOffset(t) + kTableHeaderSize);
    const TRecordLayout fields = ComputeRecordLayout(header);
    TRecordTabItems items;
    TIntegerAry blocks;
    file.LoadRecordTab(header, items, blocks);
    for (const std::int32_t block : blocks) covered.Add(block, block + kRecordTabBlockSize);
    for (int i = 0; i < header.IndexCount(); ++i) {
      TIntegerAry indexBlocks;
      file.LoadIndexTabBlocks(header, i, indexBlocks);
      for (const std::int32_t block : indexBlocks) covered.Add(block, block + kIndexTabBlockSize);
    }
    for (const TRecordTabItem& item : items) {
      const std::int64_t record = item.dataOffset;
      // Checked for the whole record before any field, because the blob locators below are read
      // directly from the image.
      if (record < kFixedPartSize || record + fields.recordSize > size) RaiseInvalidDatabase(path);
      covered.Add(record, record + fields.recordSize);
      ++report.records;
      for (int f = 0; f < header.FieldCount(); ++f) {
        const TFieldEntry entry = header.Field(f);
        const std::int64_t at = record + fields.fieldPositions[static_cast<std::size_t>(f)];
        if (!IsBlobType(entry.type)) {
          if (!entry.exempt) recode(at, StoredWidth(entry.type, entry.size));
          continue;
        }
        // The locator is read without decoding; only the blob's bytes are encrypted, not the
        // numbers that point at them.
        const std::int64_t area = GetInt32(image.data() + at + kLocOffset);
        const std::int64_t stored = GetInt32(image.data() + at + kLocStoredSize);
        const std::int64_t capacity = GetInt32(image.data() + at + kLocCapacity);
        if (capacity <= 0 && stored <= 0) continue;
        // The stored bytes must lie inside the file, but the capacity may run past its end. With
        // area 5000, stored 300 and capacity 512 in a file of 5400 bytes, the test passes and the
        // covered range is cut to [5000,5400).
        if (stored < 0 || capacity < stored || area < kFixedPartSize || area + stored > size)
          RaiseInvalidDatabase(path);
        covered.Add(area, std::min(area + capacity, size));
        if (entry.exempt || stored == 0) continue;
        // Has to come before recode, which enters the area in done; afterwards no blob would be
        // counted.
        if (done.count(area) == 0) ++report.blobs;
        recode(area, stored);
      }
    }
  }
  // Can run only after the last table: a range not yet added would count as abandoned.
  report.wipedBytes = covered.WipeRest(image, kFixedPartSize);

  TOptionsBlock options = file.OptionsBlock();
  // The check text and the key record must come from the same cipher as the data, or the new
  // password would not open the file. Legacy keying has no key record, so its place is zeroed.
  options.SetPasswordCheck(cipher.CheckText());
  std::memcpy(image.data() + kOptionsOffset, options.Data(), kOptionsSize);
  if (legacy) {
    std::fill_n(image.data() + kKeyRecordOffset, kKeyRecordSize, 0);
  } else {
    WriteKeyRecord(image.data() + kKeyRecordOffset, cipher.Key());
  }
  // The file stays open, and so exclusively ours, until its new bytes have its name.
  WriteReplacement(path, image);
  file.Close();
  return report;
}

}  // namespace talcdb
