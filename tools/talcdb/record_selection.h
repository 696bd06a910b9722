// TRecordSelection: the records that `find --all`, `delete` and `update`
// name, those whose FIELDS (";"-separated names) hold VALUES (";"-separated
// when there is more than one field; each in the text form of `dump`,
// escapes included). A record matches when each field's value, in that text
// form, equals the given value as the field would store it, so "007" matches
// an Integer 7 and a text longer than its field never matches. With the
// find options (case-insensitive, partial key) texts are compared as the
// table's FindByValues compares them instead. A selection of no fields takes
// every record: `--where` leaves the choice to the table's filter. Borrows
// the table.
#pragma once

#include <string>
#include <vector>

#include "talcdb/dataset/talc_table.h"
#include "talcdb/format/table_header.h"

namespace talcdb::tool {

// VALUES split for fieldCount fields: as it is for one field, else at ";".
std::vector<std::string> SplitValues(const std::string& values, std::size_t fieldCount);

// A value in the text form of `dump` (escapes included) as the key value
// the table's FindByValues takes for the field: a text in the file's
// encoding, a number, True/False as a boolean, a date, time or date-time as
// days since 1899-12-30. Raises TToolError naming the field when the text
// is no value of its type.
TVariant FindKeyValue(TTalcTable& table, int field, const std::string& text);

class TRecordSelection {
 public:
  // Raises "Field '{}' not found" for an unknown field and TToolError for a
  // count of values that differs from the fields' or a value no field takes.
  TRecordSelection(TTalcTable& table, const std::string& fields, const std::string& values,
                   FindOptions findOptions = {});
  // Every record the table shows.
  explicit TRecordSelection(TTalcTable& table) : table_(table) {}

  // Whether the table's current record is selected.
  bool Matches() const;

 private:
  TTalcTable& table_;
  std::vector<TFieldEntry> entries_;
  std::vector<int> fields_;                      // 0-based field numbers
  std::vector<std::string> wanted_;              // the values as `dump` would print them
  std::vector<std::vector<std::uint8_t>> keys_;  // the values as stored
  FindOptions findOptions_;
};

}  // namespace talcdb::tool
