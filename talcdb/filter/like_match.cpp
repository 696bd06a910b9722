#include "talcdb/filter/like_match.h"

#include <string>

#include "talcdb/filter/text_case.h"
#include "text/text_encoding.h"

namespace talcdb {

namespace {

constexpr char32_t kAny = 0xFFFFFFFE;  // "%"
constexpr char32_t kOne = 0xFFFFFFFD;  // "_"

// The characters of a text (folded to upper case when asked), or of a
// pattern, whose "%" and "_" become kAny and kOne.
std::u32string Characters(std::string_view text, bool pattern, bool fold, TTextEncoding encoding) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t c = NextCharacter(text, pos, encoding);
    if (pattern && c == '%')
      c = kAny;
    else if (pattern && c == '_')
      c = kOne;
    else if (fold)
      c = UpperCharacter(c, encoding);
    out.push_back(c);
  }
  return out;
}

// Wildcard matching with one back-track point, O(|text| x |pattern|):
//  1. a literal or "_" advances both positions;
//  2. "%" records where it stands and first matches nothing;
//  3. on a mismatch the last "%" takes one more character and matching
//     resumes after it; with no "%" to fall back on there is no match.
// The "%" that matched most recently is the only one worth revisiting,
// because any later text the earlier ones could take it can take as well.
bool Wildcard(std::u32string_view t, std::u32string_view p) {
  std::size_t i = 0, j = 0;
  std::size_t starP = std::u32string_view::npos, starT = 0;
  while (i < t.size()) {
    if (j < p.size() && p[j] == kAny) {
      starP = j++;
      starT = i;
    } else if (j < p.size() && (p[j] == kOne || p[j] == t[i])) {
      ++i;
      ++j;
    } else if (starP != std::u32string_view::npos) {
      j = starP + 1;
      i = ++starT;
    } else {
      return false;
    }
  }
  while (j < p.size() && p[j] == kAny) ++j;
  return j == p.size();
}

}  // namespace

bool LikeMatch(std::string_view text, std::string_view pattern, bool caseInsensitive,
               TTextEncoding encoding) {
  const std::u32string t = Characters(text, false, caseInsensitive, encoding);
  std::u32string p = Characters(pattern, true, caseInsensitive, encoding);
  std::size_t core = p.size();
  while (core > 0 && p[core - 1] == kAny) --core;
  if (p.size() - core >= 2) {
    // The run needs one character: match core, then "_%".
    p.resize(core);
    p += kOne;
    p += kAny;
  }
  return Wildcard(t, p);
}

}  // namespace talcdb
