// LIKE matching of the filter language: "%" matches any run of characters,
// "_" any one character; there is no escape character. Characters are those
// of the text's encoding (one byte in Windows-1252; a whole sequence in
// UTF-8, where an invalid byte counts as one). Case-insensitive matching
// compares characters in upper case (text_case.h): ASCII letters only in
// Windows-1252, every letter in UTF-8.
//
// A pattern that ends in two or more "%" needs at least one character for
// them (the language reaches such a run only while text remains); a single
// final "%" matches the empty rest too.
#pragma once

#include <string_view>

#include "talcdb/format/extension_record.h"

namespace talcdb {

bool LikeMatch(std::string_view text, std::string_view pattern, bool caseInsensitive,
               TTextEncoding encoding = TTextEncoding::kWindows1252);

}  // namespace talcdb
