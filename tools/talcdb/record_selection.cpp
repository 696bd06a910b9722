/*
 * Turns the field names and value texts of a command line into something records can be compared
 * with. FindKeyValue makes a key for the table's own search, while TRecordSelection prepares all
 * its values once in the constructor and then tests the current record in Matches, which the
 * caller repeats for each record it moves to. Both parse a text as its field would store it, so a
 * value that does not fit the type fails before any record is looked at.
 */
#include "tools/talcdb/record_selection.h"

#include <cstring>

#include "talcdb/dataset/definitions.h"
#include "talcdb/format/bytes.h"
#include "talcdb/format/calendar.h"
#include "talcdb/format/field_type.h"
#include "talcdb/format/value_compare.h"
#include "tools/talcdb/messages.h"
#include "tools/talcdb/tool_error.h"
#include "tools/talcdb/tool_table.h"
#include "tools/talcdb/value_text.h"

namespace talcdb::tool {

// With three fields "a;;b" gives "a", "" and "b": empty parts count as values. With one field the
// text is not split, so it may hold ";" itself.
std::vector<std::string> SplitValues(const std::string& values, std::size_t fieldCount) {
  if (fieldCount <= 1) return {values};
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = values.find(';', start);
    parts.push_back(values.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

TVariant FindKeyValue(TTalcTable& table, int field, const std::string& text) {
  const TFieldEntry entry = FieldEntries(table)[static_cast<std::size_t>(field)];
  const std::string plain = Unescape(text);
  if (IsTextType(entry.type) || entry.type == ftWideString || IsBlobType(entry.type))
    return StoredForm(table, plain, "value");
  // For numbers the parsed bytes are not used further, but the call must stay: it raises the error
  // for a text that is no value of the type.
  const std::vector<std::uint8_t> stored =
      ParseValue(entry, plain, table.TextCollation().Encoding());
  const auto dayZero = static_cast<double>(kDayOf18991230);
  // Stored dates count days from another day zero, so the day number of 1899-12-30 is subtracted.
  // A time is milliseconds turned into a fraction of a day: 06:00 is 21600000 / 86400000 = 0.25.
  const auto msPerDay = static_cast<double>(kMillisecondsPerDay);
  switch (entry.type) {
    case ftBoolean:
      return stored[0] != 0 || stored[1] != 0;
    case ftDate:
      return static_cast<double>(GetInt32(stored.data())) - dayZero;
    case ftTime:
      return static_cast<double>(GetInt32(stored.data())) / msPerDay;
    case ftDateTime: {
      double ms = 0;
      std::memcpy(&ms, stored.data(), sizeof ms);
      return ms / msPerDay - dayZero;
    }
    default:
      return plain;  // numbers: the text the field reads
  }
}

namespace {

std::string AsDumpText(const TFieldEntry& entry, const std::string& bytes, TTextEncoding encoding) {
  return FormatValue(entry, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                     encoding);
}

}  // namespace

TRecordSelection::TRecordSelection(TTalcTable& table, const std::string& fields,
                                   const std::string& values, FindOptions findOptions)
    : table_(table), entries_(FieldEntries(table)), findOptions_(findOptions) {
  const std::vector<std::string> names = SplitNames(fields, ';');
  const std::vector<std::string> texts = SplitValues(values, names.size());
  if (texts.size() != names.size())
    throw TUsageError(fmt::format(kMsgValuesForFields, CountText(texts.size(), "value"),
                                  CountText(names.size(), "field")));
  for (std::size_t i = 0; i < names.size(); ++i) {
    // FieldNo counts from 1, entries_ from 0.
    const int f = table.FieldByName(names[i]).FieldNo() - 1;
    const TTextEncoding encoding = table.TextCollation().Encoding();
    const std::vector<std::uint8_t> stored = ParseValue(entries_[f], Unescape(texts[i]), encoding);
    fields_.push_back(f);
    // Going through the stored form and back evens out spellings: "007" is parsed to 7 and kept as
    // "7", just as Matches will print the record's value.
    wanted_.push_back(AsDumpText(entries_[f], std::string(stored.begin(), stored.end()), encoding));
    keys_.push_back(stored);
  }
}

bool TRecordSelection::Matches() const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const int f = fields_[i];
    const std::string stored = StoredBytes(table_, f);
    const int type = entries_[f].type;
    // The find options apply to text fields only; other fields in the same selection are still
    // compared by their printed form.
    if (!findOptions_.Empty() && (IsTextType(type) || type == ftWideString)) {
      const TValueView key{keys_[i].data(), keys_[i].size()};
      const TValueView value{stored.data(), stored.size()};
      if (CompareValues(key, value, findOptions_.Has(FindOption::PartialKey),
                        findOptions_.Has(FindOption::CaseInsensitive),
                        static_cast<TFieldType>(type), table_.TextCollation()) != 0) {
        return false;
      }
    } else if (AsDumpText(entries_[f], stored, table_.TextCollation().Encoding()) != wanted_[i]) {
      return false;
    }
  }
  // Also reached at once when no fields were given, which is how such a selection takes every
  // record.
  return true;
}

}  // namespace talcdb::tool
