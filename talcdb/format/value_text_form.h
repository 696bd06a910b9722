// The text form of a value of each field type, one for every layer: texts
// as they are, integers in decimal, booleans "True" or "False", dates,
// times and date-times as talcdb/format/date_text.h writes them (a date or
// date-time of zero, never set, is the empty text).
//
// Two forms differ in floats and times only: kDisplay, for messages and
// displays, gives floats with 15 significant digits and times to the
// second; kExact, which reads back to the same bytes, gives the shortest
// float that reads back and times to the millisecond.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "talcdb/format/value_codec.h"

namespace talcdb {

enum class TValueTextForm { kDisplay, kExact };

// The text of a value of type held in v (see value_codec.h); texts are not
// converted from the file's encoding. Empty for a blob or a type without a
// value, and for a date or time outside the calendar.
std::string ValueText(int type, TValueView v, TValueTextForm form);

// The value of the kExact text of a fixed-width type, written as
// LayoutWidth bytes to out. False, leaving out alone, when the text is no
// value of the type (out of range, malformed, not finite) or the type has no
// fixed width. An empty text is the zero date and date-time.
bool ParseValueText(int type, std::string_view text, void* out);

// What ParseValueText expects of the type, for messages ("Smallint", "True
// or False", "a date YYYY-MM-DD", ...); null for a type it does not parse.
const char* ValueTextFormName(int type);

}  // namespace talcdb
