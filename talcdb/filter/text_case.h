// Case of the filter language's texts: UPPER and LOWER, and the folding of
// LIKE without regard to case.
//
// Windows-1252 texts (legacy files) change ASCII letters only, as the
// language always did. UTF-8 texts change every character by its simple
// Unicode case mapping (ICU), one character for one; bytes that are not
// valid UTF-8 stay as they are.
#pragma once

#include <string>
#include <string_view>

#include "talcdb/format/extension_record.h"

namespace talcdb {

std::string ChangeCase(std::string_view text, bool upper, TTextEncoding encoding);

// Whether a UTF-8 text starts with an upper-case or title-case letter.
bool StartsWithCapital(std::string_view utf8);
// The UTF-8 text with its first character in upper case.
std::string UpperFirstCharacter(std::string_view utf8);

// A character of NextCharacter in upper case, as LIKE compares it.
char32_t UpperCharacter(char32_t c, TTextEncoding encoding);

}  // namespace talcdb
