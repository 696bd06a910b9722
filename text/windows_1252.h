// Windows-1252, the legacy code page: projects with \'xx escapes, plain-text
// articles that are not UTF-8, database files without the extension record,
// and the copies `brakvel-spin --encoding windows-1252` writes for users who
// ask for them. The one table of the code page, both ways.
//
// The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) read as the C1 control characters of the same value, so every byte
// string decodes, and encodes back to the same bytes. UTF-8 is read strictly
// (text_encoding.h): a byte that is not valid UTF-8 has no place in the code
// page, as a character beyond it has none.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "text/file_text.h"  // TextFromFileBytes, for the readers of plain-text files

namespace text {

char32_t Cp1252ToUnicode(unsigned char b);
// The byte of `c` in the code page, or nothing when it has none.
std::optional<unsigned char> UnicodeToCp1252(char32_t c);

// Code-page bytes to UTF-8.
std::string Cp1252ToUtf8(std::string_view bytes);

// UTF-8 to code-page bytes. Stops at the first character the code page cannot
// hold and reports its byte offset in `bad_at` (the result is then empty);
// `bad_at` is npos on success.
std::string Utf8ToCp1252(std::string_view text, std::size_t& bad_at);
// The same conversion into `out`, which keeps its capacity; false (and out
// empty) when the text has a character the code page cannot hold. `text`
// must not view `out`.
bool Utf8ToCp1252(std::string_view text, std::string& out);

}  // namespace text
