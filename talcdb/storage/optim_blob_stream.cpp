/*
 * Puts a load check in front of the memory stream's operations, with loaded_ as the switch. Read,
 * Seek and Size go through EnsureLoaded, which decodes the blob into this same stream; Write,
 * SetSize and Clear set the flag instead, which cancels a pending load. SetSource arms the load
 * again and forgets the site, so SetSite has to come after it.
 */
#include "talcdb/storage/optim_blob_stream.h"

#include "talcdb/format/file_io.h"
#include "talcdb/format/layout.h"
#include "talcdb/storage/table_io.h"

namespace talcdb {

void TOptimBlobStream::SetSource(std::int32_t locatorOffset, bool encrypted, bool compressed) {
  locatorOffset_ = locatorOffset;
  encrypted_ = encrypted;
  compressed_ = compressed;
  loaded_ = false;
  siteTable_ = nullptr;
}

void TOptimBlobStream::EnsureLoaded() {
  if (locatorOffset_ == 0 || loaded_) return;
  // Set first: a failed load is not retried, and the writes of the decoder
  // below must not start another load.
  loaded_ = true;
  // Without a file the stream still counts as loaded; a later SetFile alone does not bring the
  // load back.
  if (file_ == nullptr) return;
  TFieldSite site;
  if (siteTable_ != nullptr) {
    const TTalcFieldDefs& fields = siteTable_->FieldDefs();
    site.table = siteTable_->TableName();
    site.slot = siteSlot_;
    if (siteField_ >= 0 && siteField_ < fields.Count()) site.field = fields.Items(siteField_).Name;
  }
  file_->ReadFieldAt(*this, locatorOffset_, compressed_, encrypted_, true, layout::kBlobLocatorSize,
                     siteTable_ != nullptr ? &site : nullptr);
  // Decoding moves the position, so it is rewound for the caller's first read or relative seek to
  // start at the blob's first byte.
  TMemoryStream::Seek(0, dataproc::TSeekOrigin::soBeginning);
}

std::int64_t TOptimBlobStream::Read(void* buffer, std::int64_t count) {
  EnsureLoaded();
  return TMemoryStream::Read(buffer, count);
}

std::int64_t TOptimBlobStream::Write(const void* buffer, std::int64_t count) {
  loaded_ = true;
  return TMemoryStream::Write(buffer, count);
}

std::int64_t TOptimBlobStream::Seek(std::int64_t offset, dataproc::TSeekOrigin origin) {
  EnsureLoaded();
  return TMemoryStream::Seek(offset, origin);
}

std::int64_t TOptimBlobStream::Size() {
  EnsureLoaded();
  return TMemoryStream::Size();
}

void TOptimBlobStream::SetSize(std::int64_t newSize) {
  loaded_ = true;
  TMemoryStream::SetSize(newSize);
}

void TOptimBlobStream::Clear() {
  loaded_ = true;
  TMemoryStream::Clear();
}

}  // namespace talcdb
