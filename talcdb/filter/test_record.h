// A filter record for tests: named fields with types and values held in
// the record-buffer encoding, as a dataset would give them.
#pragma once

#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "talcdb/filter/date_literal.h"
#include "talcdb/filter/filter_fields.h"

namespace talcdb::testing {

// Fields keep the order in which they were added, and a field's index is its place in that order,
// so an index stays right when more fields are added.
class TTestRecord : public TFilterFields {
 public:
  struct TField {
    std::string name;
    TFieldType type;
    std::string value;
  };

  // The value becomes the raw bytes of v, so T must be trivially copyable and as wide as the field
  // type's stored form; T is not compared with type.
  template <typename T>
  TTestRecord& Add(std::string name, TFieldType type, T v) {
    std::string bytes(sizeof(T), '\0');
    std::memcpy(bytes.data(), &v, sizeof(T));
    fields_.push_back({std::move(name), type, bytes});
    return *this;
  }
  TTestRecord& AddText(std::string name, TFieldType type, std::string text) {
    fields_.push_back({std::move(name), type, std::move(text)});
    return *this;
  }
  // Replaces the bytes and keeps the type. The name must belong to an added field, as the index is
  // used without a check for -1.
  template <typename T>
  void Set(std::string_view name, T v) {
    std::string& bytes = fields_[FilterFieldIndex(name)].value;
    bytes.assign(sizeof(T), '\0');
    std::memcpy(bytes.data(), &v, sizeof(T));
  }
  void SetText(std::string_view name, std::string text) {
    fields_[FilterFieldIndex(name)].value = std::move(text);
  }
  int reads = 0;  // values read so far

  // Lengths are compared first, then characters without regard to case; of two fields with the
  // same name the first added wins.
  int FilterFieldIndex(std::string_view name) const override {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      if (fields_[i].name.size() != name.size()) continue;
      bool same = true;
      for (std::size_t k = 0; k < name.size() && same; ++k)
        same = std::toupper(static_cast<unsigned char>(name[k])) ==
               std::toupper(static_cast<unsigned char>(fields_[i].name[k]));
      if (same) return static_cast<int>(i);
    }
    return -1;
  }
  TFieldType FilterFieldType(int index) const override { return fields_[index].type; }
  void FilterFieldValue(int index, std::string& value) override {
    ++reads;
    value = fields_[index].value;
  }

  const TCollation& FilterCollation() const override { return *collation; }
  // The collation of the file the record stands for.
  const TCollation* collation = &Collation();

 private:
  std::vector<TField> fields_;
};

inline std::int32_t Day(int y, int m, int d) {
  return static_cast<std::int32_t>(DayNumberFromDate({y, m, d}));
}
// Ms(1, 2, 3, 4) is ((60 + 2) * 60 + 3) * 1000 + 4 = 3723004.
inline std::int32_t Ms(int h, int mi, int s, int ms = 0) {
  return ((h * 60 + mi) * 60 + s) * 1000 + ms;
}
// The result is a whole number far below 2^53, so a double holds it exactly: midnight of
// 1899-12-30 gives 693594 * 86400000 = 59926521600000.
inline double DateTime(int y, int m, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return static_cast<double>(Day(y, m, d)) * kMillisecondsPerDay + Ms(h, mi, s, ms);
}

}  // namespace talcdb::testing
