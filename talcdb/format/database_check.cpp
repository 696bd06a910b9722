/*
 * Walks an open database from its table directory down to the single field and gathers what is
 * damaged as lines of text. CheckDatabase takes the lock, checks the directory and hands each
 * table to one TChecker. Within a table the order is fixed: header, field types, record tab, index
 * chains, field values, since each step relies on numbers the earlier ones accepted. A broken
 * header, field type or record tab ends that table's check, while a broken index or field is noted
 * and the check goes on.
 */
#include "talcdb/format/database_check.h"

#include "dataproc/database_error.h"
#include "dataproc/encrypt.h"
#include "dataproc/zlib_error.h"
#include "talcdb/format/blob_area.h"
#include "talcdb/format/bytes.h"
#include "talcdb/format/field_type.h"
#include "talcdb/format/file_lock_guard.h"
#include "talcdb/format/layout.h"
#include "talcdb/format/record_layout.h"
#include "text/text_encoding.h"

namespace talcdb {

namespace {

// Field problems listed per table before the rest are only counted.
constexpr int kMaxFieldProblems = 20;

class TChecker {
 public:
  TChecker(TTalcDBFileIO& io, TCheckResult& result) : io_(io), result_(result) {}

  // The number serves as the name until the header is read. Database and stream errors that escape
  // the steps become one problem of this table, so the next table is still checked; other
  // exceptions pass through to the caller.
  void Table(int t) {
    where_ = "table " + std::to_string(t);
    try {
      TableUnguarded(t);
    } catch (const dataproc::EDatabaseError& e) {
      Problem(e.what());
    } catch (const dataproc::EStreamError& e) {
      Problem(e.what());
    }
  }

 private:
  void Problem(const std::string& text) { result_.problems.push_back(where_ + ": " + text); }

  void TableUnguarded(int t) {
    TTableHeader header;
    io_.ReadAt(header.Data(), io_.Directory().HeaderOffset(t), layout::kTableHeaderSize);
    where_ = "table '" + header.Name() + "'";
    // Must come before the loops below, which take their counts from this header.
    const std::string problem = header.Problem(io_.FileSize());
    if (!problem.empty()) return Problem(problem);
    for (int f = 0; f < header.FieldCount(); ++f) {
      const TFieldEntry field = header.Field(f);
      // Stops here because a type that cannot be stored has no width (StoredWidth gives -1), and
      // the record layout is built from the widths.
      if (!IsStorableType(field.type)) {
        return Problem("field '" + field.name + "' has type code " + std::to_string(field.type) +
                       ", which cannot be stored");
      }
    }
    const TRecordLayout layout = ComputeRecordLayout(header);
    TRecordTabItems records;
    TIntegerAry blocks;
    // Caught here rather than in Table so that the message names the record tab. Without the tab
    // there are no slots to check, so the table is left out of the summaries.
    try {
      io_.LoadRecordTab(header, records, blocks);
    } catch (const dataproc::EDatabaseError&) {
      return Problem("the record tab has a block or a record outside the file");
    }
    TTableSummary summary{header.Name(), header.RecordTotal(), 0};
    int badFlags = 0;
    for (std::size_t slot = 0; slot < records.size(); ++slot) {
      const TRecordTabItem& item = records[slot];
      summary.liveRecords += item.Live() ? 1 : 0;
      // The count goes on past the limit while the listing stops: 25 wrong flags give 20 lines and
      // then "5 more".
      if (item.deleted > 1 && ++badFlags <= kMaxFieldProblems)
        Problem("record in slot " + std::to_string(slot) + " has the deleted flag " +
                std::to_string(item.deleted) + " (0 live, 1 deleted)");
    }
    if (badFlags > kMaxFieldProblems)
      Problem(std::to_string(badFlags - kMaxFieldProblems) + " more deleted flags that are wrong");
    // Added before the indexes and fields are checked, so a table with damage there still appears
    // among the tables read.
    result_.tables.push_back(summary);
    for (int i = 0; i < header.IndexCount(); ++i) Index(header, i, records, summary.liveRecords);
    Fields(header, layout, records, blocks);
  }

  void Index(const TTableHeader& header, int i, const TRecordTabItems& records, std::int32_t live) {
    const TIndexEntry index = header.Index(i);
    const std::string name = "index '" + index.name + "'";
    // A first block of 0 means the index has no tab, which is a problem only when there are live
    // records to order.
    if (index.firstBlock == 0) {
      if (live > 0) Problem(name + " has no index tab and orders none of the records");
      return;
    }
    TIntegerAry blocks;
    TIndexTabItems items;
    try {
      io_.LoadIndexTab(header, i, blocks, items);
    } catch (const dataproc::EDatabaseError&) {
      return Problem(name + ": the index tab has a block outside the file");
    }
    const auto total = static_cast<std::int64_t>(records.size());
    std::vector<bool> seen(records.size());
    std::int32_t met = 0;
    std::int32_t slot = index.head;
    for (std::int64_t steps = 0; slot != layout::kEndOfChain && steps < total; ++steps) {
      // The link comes from the file, so it is checked before it serves as a subscript.
      if (slot < 0 || slot >= total) {
        return Problem(name + ": the chain links to slot " + std::to_string(slot) + " of " +
                       std::to_string(total));
      }
      if (seen[slot]) {
        return Problem(name + ": the chain loops back to slot " + std::to_string(slot));
      }
      seen[slot] = true;
      met += records[slot].Live() ? 1 : 0;
      slot = items[slot].next;
    }
    // Deleted records may stand in the chain and are not counted. With 5 live records of which the
    // chain meets 3, it reports that 2 of 5 are missed.
    if (met < live) {
      Problem(name + ": the chain misses " + std::to_string(live - met) + " of " +
              std::to_string(live) + " live records");
    }
  }

  void Fields(const TTableHeader& header, const TRecordLayout& layout,
              const TRecordTabItems& records, const TIntegerAry& blocks) {
    int found = 0;
    dataproc::TMemoryStream value;
    for (std::size_t slot = 0; slot < records.size(); ++slot) {
      if (!records[slot].Live()) continue;
      for (int f = 0; f < header.FieldCount(); ++f) {
        const TFieldEntry field = header.Field(f);
        const bool blob = IsBlobType(field.type);
        // The locator sits in the record at the data offset plus the field's position. It is
        // checked first, and a bad one keeps the blob from being read at all.
        std::string error =
            blob ? LocatorProblem(records[slot].dataOffset + std::int64_t{layout.fieldPositions[f]})
                 : std::string();
        // Only blobs are ever compressed, but any field may be encrypted, and an exempt field is
        // neither. In a database with both options on, a plain integer field is therefore
        // decrypted only.
        if (error.empty())
          error =
              ReadField(value, RecordTabItemOffset(blocks, slot),
                        io_.Compressed() && blob && !field.exempt, io_.Encrypted() && !field.exempt,
                        blob, StoredWidth(field.type, field.size), layout.fieldPositions[f]);
        // Looks only at values that decoded, and only in UTF-8 files; Windows-1252 texts are not
        // checked.
        if (error.empty() && IsText(field.type) &&
            io_.TextForm().encoding == TTextEncoding::kUtf8 && !ValidText(value, blob))
          error = "the text is not valid UTF-8";
        if (error.empty()) continue;
        if (++found <= kMaxFieldProblems) {
          Problem("record in slot " + std::to_string(slot) + ", field '" + field.name +
                  "': " + error);
        }
      }
    }
    if (found > kMaxFieldProblems) {
      Problem(std::to_string(found - kMaxFieldProblems) + " more damaged fields");
    }
  }

  // Returns an empty string on success, otherwise the problem in words. Turning the errors into
  // text here lets Fields go on with the next field instead of ending the table.
  std::string ReadField(dataproc::TMemoryStream& value, std::int64_t item, bool compressed,
                        bool encrypted, bool blob, std::int64_t width, std::int32_t position) {
    try {
      io_.ReadFieldOfRecord(value, item, compressed, encrypted, blob,
                            static_cast<std::int32_t>(width), position);
    } catch (const dataproc::EDatabaseError& e) {
      return blob ? "the blob lies outside the file" : e.what();
    } catch (const dataproc::EZlibError& e) {
      return Undecodable(blob, e.what());
    } catch (const dataproc::EEncryptException& e) {
      return Undecodable(blob, e.what());
    } catch (const dataproc::EStreamError& e) {
      return Undecodable(blob, e.what());
    }
    return {};
  }

  // A blob locator must name an area inside the file that holds its
  // stored bytes: a stored size past the capacity reads other structures.
  std::string LocatorProblem(std::int64_t at) {
    std::uint8_t bytes[layout::kBlobLocatorSize];
    io_.ReadAt(bytes, at, layout::kBlobLocatorSize);
    const TBlobLocator locator = GetBlobLocator(bytes);
    if (locator.storedSize < 0 || locator.capacity < 0)
      return "the blob locator holds a negative size";
    if (locator.storedSize > locator.capacity)
      return "the blob's stored size " + std::to_string(locator.storedSize) +
             " exceeds the capacity " + std::to_string(locator.capacity) + " of its area";
    // An empty blob may carry any offset. Otherwise the bytes must start behind the fixed part and
    // end within the file: offset 1000 with 200 stored bytes fails in a file of 1100. The sum is
    // taken in 64 bits so that it cannot wrap.
    if (locator.storedSize > 0 &&
        (locator.offset < layout::kFixedPartSize ||
         std::int64_t{locator.offset} + locator.storedSize > io_.FileSize()))
      return "the blob lies outside the file";
    return {};
  }

  // Wider than IsTextType: memo types count too, as their text must also be in the file's
  // encoding.
  static bool IsText(std::int32_t type) {
    return type == ftString || type == ftFixedChar || type == ftMemo || type == ftFmtMemo ||
           type == ftOraClob;
  }

  // A text field's value up to its zero byte; a memo whole.
  static bool ValidText(const dataproc::TMemoryStream& value, bool blob) {
    std::string_view text(reinterpret_cast<const char*>(value.Memory()), value.Bytes().size());
    // Without a zero byte, find returns npos and the whole value is kept.
    if (!blob) text = text.substr(0, text.find('\0'));
    return text::IsValidUtf8(text);
  }

  static std::string Undecodable(bool blob, const char* why) {
    return std::string(blob ? "the blob" : "the value") + " does not decode (" + why + ")";
  }

  TTalcDBFileIO& io_;
  TCheckResult& result_;
  // Prefix of each problem line; Table and TableUnguarded must set it before Problem is called.
  std::string where_;
};

}  // namespace

TCheckResult CheckDatabase(TTalcDBFileIO& io) {
  TCheckResult result;
  // Under the file lock: no writer is half-way through an operation.
  const TFileLockGuard lock(io);
  // Asked for after locking, because taking the lock rereads the directory when another writer has
  // changed the file.
  const std::string problem = io.Directory().Problem(io.FileSize());
  // Header offsets come from the directory, so with a bad one no table is looked at.
  if (!problem.empty()) {
    result.problems.push_back("table directory: " + problem);
    return result;
  }
  TChecker checker(io, result);
  for (int t = 0; t < io.Directory().TableCount(); ++t) checker.Table(t);
  return result;
}

}  // namespace talcdb
