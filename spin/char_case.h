// Case and classes of characters of every script, through ICU.
//
// Case follows Unicode's simple (one character to one character) mappings,
// the same whatever the machine's locale: 'i' upper-cases to 'I' in Turkish
// text too, and 'İ' lower-cases to 'i'. On the characters of Windows-1252 the
// results are exactly those of the code page's own tables (ansi_case.h), so
// texts written before the program knew Unicode change case as they did:
// 'µ' and 'ƒ', which Unicode would map out of the code page, stay themselves.
#pragma once

namespace spin {

char32_t UpperCase(char32_t c);
char32_t LowerCase(char32_t c);
// The case-folded form, for comparing without regard to case.
char32_t FoldCase(char32_t c);
// True when the character has a different lower-case form.
bool IsUpperCase(char32_t c);

// What a character beyond ASCII is, for the delimiter sets (char_set.h).
enum class CharClass : unsigned char {
  kWord = 1,   // letters, combining marks and digits of every script
  kSpace = 2,  // white space: no-break space, em space, line separator, ...
  kOther = 4,  // punctuation, symbols, controls, unassigned
};
CharClass ClassOf(char32_t c);

}  // namespace spin
