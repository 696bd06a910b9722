#include "talcdb/filter/like_match.h"

#include <string>

namespace talcdb {

namespace {

inline unsigned char Fold(char c, bool caseInsensitive) {
  unsigned char u = static_cast<unsigned char>(c);
  if (caseInsensitive && u >= 'a' && u <= 'z') u = static_cast<unsigned char>(u - 32);
  return u;
}

// Wildcard matching with one back-track point, O(|text| x |pattern|):
//  1. a literal or "_" advances both positions;
//  2. "%" records where it stands and first matches nothing;
//  3. on a mismatch the last "%" takes one more character and matching
//     resumes after it; with no "%" to fall back on there is no match.
// The "%" that matched most recently is the only one worth revisiting,
// because any later text the earlier ones could take it can take as well.
bool Wildcard(std::string_view t, std::string_view p, bool ci) {
  std::size_t i = 0, j = 0;
  std::size_t starP = std::string_view::npos, starT = 0;
  while (i < t.size()) {
    if (j < p.size() && p[j] == '%') {
      starP = j++;
      starT = i;
    } else if (j < p.size() && (p[j] == '_' || Fold(p[j], ci) == Fold(t[i], ci))) {
      ++i;
      ++j;
    } else if (starP != std::string_view::npos) {
      j = starP + 1;
      i = ++starT;
    } else {
      return false;
    }
  }
  while (j < p.size() && p[j] == '%') ++j;
  return j == p.size();
}

}  // namespace

bool LikeMatch(std::string_view text, std::string_view pattern, bool caseInsensitive) {
  std::size_t core = pattern.size();
  while (core > 0 && pattern[core - 1] == '%') --core;
  std::size_t trailing = pattern.size() - core;
  if (trailing < 2) return Wildcard(text, pattern, caseInsensitive);
  // The run needs one character: match core, then "_%".
  std::string p(pattern.substr(0, core));
  p += "_%";
  return Wildcard(text, p, caseInsensitive);
}

}  // namespace talcdb
