// Test helpers: small database files built from a schema, and record
// buffers shaped as a dataset would hand them to table storage.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "talcdb/format/bytes.h"
#include "talcdb/format/database_builder.h"
#include "talcdb/format/field_type.h"
#include "talcdb/format/options_block.h"
#include "talcdb/format/table_header.h"
#include "talcdb/storage/field_buffers.h"
#include "talcdb/storage/optim_blob_stream.h"

namespace talcdb::testing {

// The bytes of a new database with the given tables.
inline std::string NewDatabaseBytes(const std::vector<TTableDesign>& tables,
                                    const TOptionsBlock& options = {}) {
  TDatabaseDesign design;
  design.options = options;
  design.tables = tables;
  // The image is copied by iterator range, so zero bytes inside it survive in the string.
  const std::vector<std::uint8_t> image = BuildDatabaseImage(design);
  return std::string(image.begin(), image.end());
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  // Binary mode prevents newline translation, which would alter the image on Windows; trunc
  // discards any earlier content.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // The empty braces make the end-of-stream iterator, so reading runs to the end; a file that
  // can't be opened yields an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// One record buffer of a dataset: value bytes per non-blob field, a blob
// stream per blob field, and the TFieldBuffers that point into them.
class TTestRecord {
 public:
  // Gives every field one entry in both values_ and blobs_, so a zero-based field index works in
  // either; the entry that doesn't apply is an empty vector or a null pointer.
  explicit TTestRecord(const std::vector<TFieldEntry>& fields) : fields_(fields) {
    for (const TFieldEntry& f : fields_) {
      if (IsBlobType(f.type)) {
        blobs_.push_back(std::make_unique<TOptimBlobStream>());
        values_.emplace_back();
        // For a blob the buffer points at the stream object itself, not at its bytes, and the
        // width passed is 0. The unique_ptr keeps that address fixed while blobs_ grows.
        buffers_.Add(blobs_.back().get(), f.type, 0);
      } else {
        blobs_.push_back(nullptr);
        values_.emplace_back(static_cast<std::size_t>(StoredWidth(f.type, f.size)), 0);
        // This pointer stays valid when values_ grows, because moving the inner vectors keeps
        // their heap storage. Resizing a value later could leave the buffer dangling.
        buffers_.Add(values_.back().data(), f.type,
                     static_cast<std::int32_t>(values_.back().size()));
      }
    }
  }

  TFieldBuffers& Buffers() { return buffers_; }
  std::vector<std::uint8_t>& Value(int f) { return values_.at(static_cast<std::size_t>(f)); }
  // Only for blob fields: the entry of any other field is null and must not be dereferenced.
  TOptimBlobStream& Blob(int f) { return *blobs_.at(static_cast<std::size_t>(f)); }

  TTestRecord& SetText(int f, const std::string& text) {
    auto& v = Value(f);
    std::fill(v.begin(), v.end(), 0);
    // Text longer than the field is cut to its width, and shorter text keeps the zero fill behind
    // it: "abc" in a 5-byte value gives a, b, c, 0, 0. Text that fills the width has no
    // terminator.
    std::memcpy(v.data(), text.data(), std::min(text.size(), v.size()));
    return *this;
  }
  TTestRecord& SetInt(int f, std::int32_t n) {
    // The field's value must be at least four bytes wide.
    PutInt32(Value(f).data(), n);
    return *this;
  }
  TTestRecord& SetBlob(int f, const std::string& bytes) {
    // Cleared first so that no tail of a longer earlier value remains.
    Blob(f).Clear();
    Blob(f).Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return *this;
  }
  std::string Text(int f) { return std::string(TextOfValue({Value(f).data(), Value(f).size()})); }
  std::int32_t Int(int f) { return GetInt32(Value(f).data()); }
  std::string BlobText(int f) {
    TOptimBlobStream& b = Blob(f);
    const auto size = b.Size();  // loads
    std::string s(static_cast<std::size_t>(size), '\0');
    // Rewinds because an earlier write, as in SetBlob, may have left the position at the end.
    b.SetPosition(0);
    b.Read(s.data(), size);
    return s;
  }

 private:
  std::vector<TFieldEntry> fields_;
  std::vector<std::vector<std::uint8_t>> values_;
  std::vector<std::unique_ptr<TOptimBlobStream>> blobs_;
  TFieldBuffers buffers_;
};

}  // namespace talcdb::testing
