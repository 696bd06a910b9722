#include "spin/copy_difference.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace spin {

namespace {

std::uint64_t Mix(std::uint64_t x) {  // splitmix64 finaliser
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

// FNV-1a over the case-folded UTF-16 units of one word.
std::uint64_t WordHash(std::string_view utf8Word) {
  icu::UnicodeString word = icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8Word.data(), static_cast<std::int32_t>(utf8Word.size())));
  word.foldCase();
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (std::int32_t i = 0; i < word.length(); ++i) {
    h ^= word.charAt(i);
    h *= 0x100000001b3ULL;
  }
  return Mix(h);
}

bool IsWordStart(UChar32 c) { return c >= 0 && u_isalnum(c); }

bool ContinuesWord(UChar32 c) {
  return c >= 0 && (u_isalnum(c) || (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0);
}

std::vector<std::uint64_t> WordHashes(std::string_view text) {
  std::vector<std::uint64_t> words;
  const char* s = text.data();
  const std::int32_t length = static_cast<std::int32_t>(text.size());
  std::int32_t i = 0;
  while (i < length) {
    const std::int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (!IsWordStart(c)) continue;
    std::int32_t end = i;
    while (i < length) {
      std::int32_t next = i;
      U8_NEXT(s, next, length, c);
      if (!ContinuesWord(c)) break;
      i = end = next;
    }
    words.push_back(WordHash(text.substr(start, end - start)));
  }
  return words;
}

}  // namespace

CopyWords::CopyWords(std::string_view utf8) {
  const std::vector<std::uint64_t> words = WordHashes(utf8);
  if (words.size() < 3) {
    hashes_ = words;
  } else {
    hashes_.reserve(words.size() - 2);
    for (std::size_t i = 0; i + 2 < words.size(); ++i) {
      // Order matters within a 3-gram; the final mix keeps 3-grams apart from single words.
      hashes_.push_back(Mix(Mix(Mix(words[i]) ^ words[i + 1]) ^ words[i + 2]) ^ 0x3ULL);
    }
  }
  std::sort(hashes_.begin(), hashes_.end());
  hashes_.erase(std::unique(hashes_.begin(), hashes_.end()), hashes_.end());
}

double CopyWords::DifferenceFrom(const CopyWords& other) const {
  if (hashes_.empty() && other.hashes_.empty()) return 0.0;
  std::size_t shared = 0;
  auto a = hashes_.begin(), b = other.hashes_.begin();
  while (a != hashes_.end() && b != other.hashes_.end()) {
    if (*a < *b) {
      ++a;
    } else if (*b < *a) {
      ++b;
    } else {
      ++shared, ++a, ++b;
    }
  }
  const std::size_t all = hashes_.size() + other.hashes_.size() - shared;
  return 1.0 - static_cast<double>(shared) / static_cast<double>(all);
}

double CopyDifference(std::string_view a, std::string_view b) {
  return CopyWords(a).DifferenceFrom(CopyWords(b));
}

}  // namespace spin
