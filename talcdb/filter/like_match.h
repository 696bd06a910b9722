// LIKE matching of the filter language: "%" matches any run of characters,
// "_" any one character; there is no escape character. Case-insensitive
// matching upper-cases ASCII letters only.
//
// A pattern that ends in two or more "%" needs at least one character for
// them (the language reaches such a run only while text remains); a single
// final "%" matches the empty rest too.
#pragma once

#include <string_view>

namespace talcdb {

bool LikeMatch(std::string_view text, std::string_view pattern, bool caseInsensitive);

}  // namespace talcdb
