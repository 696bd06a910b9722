// TFilterFields: what the filter language needs of the dataset it filters.
// The dataset implements it: field lookup by name, each field's type, and a
// field's value in the record being filtered (the filter record), and the
// text collation of its file.
#pragma once

#include <string>
#include <string_view>

#include "talcdb/format/field_type.h"
#include "talcdb/format/file_collation.h"

namespace talcdb {

class TFilterFields {
 public:
  virtual ~TFilterFields() = default;
  // The field's index, names compared without regard to case; -1 when the
  // dataset has no such field.
  virtual int FilterFieldIndex(std::string_view name) const = 0;
  virtual TFieldType FilterFieldType(int index) const = 0;
  // The field's value in the filter record, in the record-buffer encoding
  // of its type (a text without its zero byte is fine); a blob field gives
  // its whole content. An empty field gives an empty value.
  virtual void FilterFieldValue(int index, std::string& value) = 0;
  // The collation of the dataset's file: how its texts (and so the filter's
  // text literals) are encoded and ordered.
  virtual const TCollation& FilterCollation() const { return Collation(); }
};

}  // namespace talcdb
