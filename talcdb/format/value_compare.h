// CompareValues: the comparison of two field values that decides every
// ordering and match of the engine (index order, searches, seeks, filters).
//
// A value is a view of its bytes in the record-buffer encoding of its type,
// read through the value codec (talcdb/format/value_codec.h), so a damaged
// or short value never makes the comparison read past its end. Texts are compared with the
// collation of the file they come from (text/collation.h), which
// also says how they are encoded; a partial comparison counts characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "talcdb/format/field_type.h"
#include "talcdb/format/file_collation.h"
#include "talcdb/format/value_codec.h"

namespace talcdb {

// Filter options of a comparison.
struct TCompareOptions {
  bool caseInsensitive = false;  // FilterOption::CaseInsensitive
  bool noPartialCompare = true;  // FilterOption::NoPartialCompare
};

// key and stored taken as values of type; -1 key < stored, 0 equal, 1 greater.
// With partial set on a text type only as many characters as the key text
// has are compared on both sides, so a key matches every text it begins.
int CompareValues(TValueView key, TValueView stored, bool partial, bool caseInsensitive,
                  TFieldType type, const TCollation& collation);

// The general form used by the filter language: values of two types.
// compareLength (for texts) is the number of leading characters compared,
// -1 for all; it applies unless options.noPartialCompare is set. Numbers
// compare across the numeric types, a date with a date-time as midnight of
// its day. nullopt when the two types cannot be compared.
std::optional<int> CompareMixedValues(TValueView left, TFieldType leftType, TValueView right,
                                      TFieldType rightType, TCompareOptions options,
                                      int compareLength, const TCollation& collation);

}  // namespace talcdb
