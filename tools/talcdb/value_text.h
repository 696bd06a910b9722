// The text forms of stored values used by `talcdb dump` and `talcdb import`.
//
// Strings and memos are written as they are, numbers in decimal, booleans as
// True/False, dates "YYYY-MM-DD", times "HH:MM:SS.mmm", date-times
// "YYYY-MM-DD HH:MM:SS.mmm" (a date or date-time of zero, never set, is
// empty), other blobs in hexadecimal. Inside a value a backslash is written
// "\\", a TAB "\t", a CR "\r" and a LF "\n", so one record is one line.
//
// The text forms are UTF-8: texts and memos of a Windows-1252 file are
// converted both ways, and a value such a file cannot hold is refused.
// UTF-8 files keep their bytes as they are, so `dump` then `import` gives
// the same bytes in every field.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "talcdb/format/extension_record.h"
#include "talcdb/format/table_header.h"
#include "text/text_encoding.h"

namespace talcdb::tool {

std::string Escape(std::string_view text);
// Raises TToolError on a backslash that starts no known escape.
std::string Unescape(std::string_view text);

// The text of a stored value: width bytes for a plain field, the blob's
// bytes for a blob field. Not escaped.
std::string FormatValue(const TFieldEntry& field, const std::uint8_t* bytes, std::size_t size,
                        TTextEncoding encoding);

// The stored bytes of a value given as unescaped text: StoredWidth bytes for
// a plain field, the blob's bytes for a blob field. Raises TToolError naming
// the field when the text is no value of the field's type or does not fit.
std::vector<std::uint8_t> ParseValue(const TFieldEntry& field, std::string_view text,
                                     TTextEncoding encoding);

}  // namespace talcdb::tool
