// The schema language of `talcdb create`: one statement a line.
//
//   table NAME
//   field NAME TYPE [SIZE] [exempt]
//   index NAME FIELD[,FIELD...] [primary] [unique] [descending] [caseinsensitive]
//   option compress MODULE
//   option encrypt MODULE MODE
//   option encoding UTF-8|Windows-1252
//   option collation NAME
//
// Field and index lines belong to the table above them. Words are separated
// by blanks; keywords, type names and field names in index lines are
// matched without regard to case. Empty lines and lines starting with '#'
// are skipped. TYPE is a field type name (String, Integer, Memo, ...; see
// field_type.h); SIZE is required for String and FixedChar. MODE is a
// chaining mode number 0 to 4 or its name (FeedbackXor, CBC, CFB8, OFB8, ECB).
// The file records its text encoding (UTF-8 unless told) and its collation
// (an ICU locale name ICU knows; "root" unless told) in its extension record.
#pragma once

#include <string>

#include "talcdb/format/database_builder.h"

namespace talcdb::tool {

// Raises TToolError "schema line N: <what is wrong>".
TDatabaseDesign ParseSchema(const std::string& text);

}  // namespace talcdb::tool
