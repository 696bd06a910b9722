/*
 * Reduces a text to hashes of its wording and measures how far two such sets overlap. GramHashes
 * finds the word runs, hashes each after case folding and joins three neighbours into one hash.
 * CopyWords sorts that list and drops repeats, which the merge in DifferenceFrom depends on.
 */
#include "spin/copy_difference.h"

#include <algorithm>

#include "spin/word_runs.h"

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

// FNV-1a over the bytes of the case-folded word; an ASCII word is folded on
// the fly, without a copy.
std::uint64_t WordHash(std::string_view utf8Word) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  auto add = [&h](unsigned char byte) {
    h ^= byte;
    h *= 0x100000001b3ULL;
  };
  // Both branches must hash the same bytes for equal words: STRASSE is lowered here, Straße goes
  // through FoldedWord, and both come out as strasse.
  if (std::all_of(utf8Word.begin(), utf8Word.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    for (char c : utf8Word)
      add(static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
  } else {
    for (unsigned char byte : FoldedWord(utf8Word)) add(byte);
  }
  return Mix(h);
}

}  // namespace

std::vector<std::uint64_t> GramHashes(std::string_view utf8) {
  std::vector<std::uint64_t> words;
  for (const WordRun& run : WordRuns(utf8)) {
    words.push_back(WordHash(utf8.substr(run.begin, run.end - run.begin)));
  }
  if (words.size() < 3) return words;
  std::vector<std::uint64_t> grams;
  // The check above keeps this subtraction from wrapping; five words give 3-grams starting at 0, 1
  // and 2.
  grams.reserve(words.size() - 2);
  for (std::size_t i = 0; i + 2 < words.size(); ++i) {
    // Order matters within a 3-gram; the final mix keeps 3-grams apart from single words.
    grams.push_back(Mix(Mix(Mix(words[i]) ^ words[i + 1]) ^ words[i + 2]) ^ 0x3ULL);
  }
  return grams;
}

CopyWords::CopyWords(std::string_view utf8) : hashes_(GramHashes(utf8)) {
  std::sort(hashes_.begin(), hashes_.end());
  hashes_.erase(std::unique(hashes_.begin(), hashes_.end()), hashes_.end());
}

double CopyWords::DifferenceFrom(const CopyWords& other) const {
  std::size_t shared = 0;
  auto a = hashes_.begin(), b = other.hashes_.begin();
  // For {1, 4, 7} and {4, 7, 9} this counts 2 shared, a difference of 1 - 2 / 4 = 0.5.
  while (a != hashes_.end() && b != other.hashes_.end()) {
    if (*a < *b) {
      ++a;
    } else if (*b < *a) {
      ++b;
    } else {
      ++shared, ++a, ++b;
    }
  }
  return SetDifference(hashes_.size(), other.hashes_.size(), shared);
}

double CopyDifference(std::string_view a, std::string_view b) {
  return CopyWords(a).DifferenceFrom(CopyWords(b));
}

}  // namespace spin
