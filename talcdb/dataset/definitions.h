// Field and index definitions of a dataset: what the open table declares.
//
// TFieldDefs holds (name, type, size, required) per field in table order;
// TIndexDefs holds (name, field names as comma text, options). Both are
// plain owned collections, filled at open and cleared by their dataset.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "talcdb/format/field_type.h"
#include "talcdb/format/flags.h"

namespace talcdb {

struct TFieldDef {
  std::string Name;
  TFieldType DataType = ftUnknown;
  std::int32_t Size = 0;
  bool Required = false;
  int FieldNo = 0;  // 1-based position in the collection
};

class TFieldDefs {
 public:
  void Clear() { items_.clear(); }
  TFieldDef& Add(const std::string& name, TFieldType type, std::int32_t size, bool required);
  int Count() const { return static_cast<int>(items_.size()); }
  const TFieldDef& Items(int i) const { return items_.at(static_cast<std::size_t>(i)); }
  // -1 when no definition has the name (compared without regard to case).
  int IndexOf(const std::string& name) const;

 private:
  std::vector<TFieldDef> items_;
};

// The same bits as the index options of the file.
enum class IndexOption : std::uint8_t {
  Primary = 1 << 0,
  Unique = 1 << 1,
  Descending = 1 << 2,
  CaseInsensitive = 1 << 3,
};
TALCDB_FLAG_OPERATORS(IndexOption)
using IndexOptions = Flags<IndexOption>;

struct TIndexDef {
  std::string Name;
  std::string Fields;  // field names separated by ","
  IndexOptions Options;
};

class TIndexDefs {
 public:
  void Clear() { items_.clear(); }
  TIndexDef& Add(const std::string& name, const std::string& fields, IndexOptions options);
  int Count() const { return static_cast<int>(items_.size()); }
  const TIndexDef& Items(int i) const { return items_.at(static_cast<std::size_t>(i)); }
  int IndexOf(const std::string& name) const;

 private:
  std::vector<TIndexDef> items_;
};

// Splits a list of names at sep, trimming blanks; empty names are dropped.
std::vector<std::string> SplitNames(const std::string& names, char sep);

}  // namespace talcdb
