/*
 * Wraps words of an article in variation groups that offer the original text first and its
 * synonyms after it. Both AutoSpin overloads first mark which bytes lie in existing groups and
 * which words belong to protected phrases, then walk the words and ask the synonym source only for
 * those that pass the exclusions. One overload asks by spelling alone; the other asks by place and
 * may get back a span wider than the word. `copied` marks how far the article has been taken over,
 * so replacements must come in rising order without overlap.
 */
#include "spin/auto_spin.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <map>
#include <set>
#include <unordered_map>

#include "spin/word_runs.h"

namespace spin {

namespace {

std::string_view Slice(std::string_view text, const WordRun& run) {
  return text.substr(run.begin, run.end - run.begin);
}

// For every byte: whether it lies inside a variation group (markers included).
std::vector<bool> InsideGroups(std::string_view text, const TMarkerSet& markers) {
  std::vector<bool> inside(text.size(), false);
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The depth rises before the byte is marked and falls after it, so both the Open and its Close
    // count as inside. A Close at depth 0 is ignored and cannot push the depth below zero.
    if (text[i] == markers.Open) ++depth;
    inside[i] = depth > 0;
    if (text[i] == markers.Close && depth > 0) --depth;
  }
  return inside;
}

// Whether the word at `begin` starts a sentence: nothing but blanks and
// opening quotes or brackets lie between it and the start of the text, a
// line break, or a sentence's final punctuation.
bool StartsSentence(std::string_view text, std::size_t begin) {
  std::int32_t i = static_cast<std::int32_t>(begin);
  while (i > 0) {
    UChar32 c;
    // Steps i back over one whole character. In `He said. "Fast`, the walk from F skips the quote
    // and the blank, then meets the full stop and answers true; in `the (Fast` it meets the e and
    // answers false.
    U8_PREV(text.data(), 0, i, c);
    if (c == '\n' || c == '\r' || c == 0x2029) return true;
    if (c == '.' || c == '!' || c == '?' || c == 0x2026 || c == 0x3002 || c == 0xFF01 ||
        c == 0xFF1F || c == 0xA1 || c == 0xBF) {
      return true;
    }
    // U8_PREV gives a negative value for ill-formed UTF-8; such bytes count as no sentence start.
    if (c < 0) return false;
    const std::int32_t category = U_GET_GC_MASK(c);
    const bool skip = u_isUWhiteSpace(c) || c == '"' || c == '\'' ||
                      (category & (U_GC_PS_MASK | U_GC_PI_MASK | U_GC_PF_MASK)) != 0;
    if (!skip) return false;
  }
  return true;
}

enum class WordKind { kSpinnable, kShort, kNumber, kName };

// A digit anywhere decides at once, whatever the other characters are. Too few letters is tested
// before capitals, so "US" is kShort, not kName. A capital after the first character makes a name
// even at the start of a sentence, while a leading capital does so only elsewhere and only with
// `capitalIsName`.
WordKind Classify(std::string_view text, const WordRun& run, bool capitalIsName = true) {
  const std::string_view word = Slice(text, run);
  int letters = 0;
  bool capitalInside = false, capitalFirst = false, first = true;
  std::int32_t i = 0;
  const std::int32_t length = static_cast<std::int32_t>(word.size());
  while (i < length) {
    UChar32 c;
    U8_NEXT(word.data(), i, length, c);
    if (u_isdigit(c)) return WordKind::kNumber;
    if (u_isalpha(c)) ++letters;
    if (u_isupper(c) || u_istitle(c)) (first ? capitalFirst : capitalInside) = true;
    first = false;
  }
  // Letters are counted as code points, not bytes, so a two-letter word stays short even if its
  // UTF-8 form takes four bytes.
  if (letters < 3) return WordKind::kShort;
  if (capitalInside || (capitalIsName && capitalFirst && !StartsSentence(text, run.begin))) {
    return WordKind::kName;
  }
  return WordKind::kSpinnable;
}

// For every word: whether it belongs to an occurrence of a protected phrase.
std::vector<bool> ProtectedWords(std::string_view text, const std::vector<WordRun>& words,
                                 const std::vector<std::string>& phrases) {
  // The article's words are folded once here, since every phrase is compared with them.
  std::vector<std::string> folded;
  folded.reserve(words.size());
  for (const WordRun& run : words) folded.push_back(FoldedWord(Slice(text, run)));
  std::vector<bool> covered(words.size(), false);
  for (const std::string& phrase : phrases) {
    std::vector<std::string> parts;
    for (const WordRun& run : WordRuns(phrase)) parts.push_back(FoldedWord(Slice(phrase, run)));
    if (parts.empty() || parts.size() > words.size()) continue;
    // Slides the phrase over the article word by word. Only the folded words are compared, not
    // what stands between them, and overlapping occurrences are all marked.
    for (std::size_t start = 0; start + parts.size() <= words.size(); ++start) {
      bool match = true;
      for (std::size_t k = 0; k < parts.size() && match; ++k) {
        match = folded[start + k] == parts[k];
      }
      if (match) {
        for (std::size_t k = 0; k < parts.size(); ++k) covered[start + k] = true;
      }
    }
  }
  return covered;
}

// The synonym without the thesaurus' notes in parentheses ("(ugs.)",
// "(Hauptform)", "(der)"), blanks collapsed: the notes are for the reader of
// the panel, not text for a copy. An unbalanced parenthesis is kept as text.
std::string WithoutNotes(std::string_view s) {
  std::string kept;
  int depth = 0;
  std::string pending;  // text inside parentheses not closed yet
  for (char c : s) {
    if (c == '(') {
      ++depth;
    } else if (c == ')' && depth > 0) {
      // Only the parenthesis that brings the depth back to 0 drops the note, so "a (b (c)) d"
      // loses all of "(b (c))" and the blank collapsing below leaves "a d".
      if (--depth == 0) pending.clear();
      continue;
    }
    (depth > 0 ? pending : kept) += c;
  }
  kept += pending;
  std::string out;
  for (char c : kept) {
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (blank) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The group replacing `word`, or "" when none of its synonyms is usable.
std::string GroupFor(const std::string& word, const std::vector<std::string>& synonyms,
                     const AutoSpinOptions& options) {
  const TMarkerSet& m = options.markers;
  // Starting with the word itself keeps a synonym that folds to the same form from being offered
  // as an alternative to it.
  std::set<std::string> seen = {FoldedWord(word)};
  std::string group;
  int taken = 0;
  for (const std::string& raw : synonyms) {
    // Only accepted synonyms count towards the limit; those skipped below use up no place.
    if (taken >= options.maxSynonyms) break;
    const std::string synonym = WithoutNotes(raw);
    // A marker character inside a synonym would split the new group or nest another in it, so such
    // a synonym is left out.
    if (synonym.empty() ||
        synonym.find_first_of(std::string{m.Open, m.Separator, m.Close}) != std::string::npos) {
      continue;
    }
    if (!seen.insert(FoldedWord(synonym)).second) continue;
    group += m.Separator;
    group += synonym;
    ++taken;
  }
  if (taken == 0) return "";
  return m.Open + word + group + m.Close;
}

}  // namespace

AutoSpinResult AutoSpin(std::string_view article, const AutoSpinOptions& options,
                        const SynonymSource& synonymsOf) {
  const std::vector<bool> inside = InsideGroups(article, options.markers);
  const std::vector<WordRun> words = WordRuns(article);
  const std::vector<bool> covered = ProtectedWords(article, words, options.protectedPhrases);
  std::set<std::string> stopWords;
  for (const std::string& w : options.stopWords) stopWords.insert(FoldedWord(w));
  std::map<std::string, std::string> groups;  // word as written -> its group ("" for none)

  AutoSpinResult result;
  std::size_t copied = 0;
  for (std::size_t k = 0; k < words.size(); ++k) {
    const WordRun& run = words[k];
    if (run.begin < options.from || run.end > options.to || inside[run.begin] || covered[k] ||
        Classify(article, run) != WordKind::kSpinnable) {
      continue;
    }
    const std::string word(Slice(article, run));
    if (stopWords.count(FoldedWord(word))) continue;
    // The group contains the word as written, so each spelling has its own entry. Empty results
    // are kept too, which spares asking the source again for a word without usable synonyms.
    auto found = groups.find(word);
    if (found == groups.end()) {
      found = groups.emplace(word, GroupFor(word, synonymsOf(word), options)).first;
    }
    if (found->second.empty()) continue;
    result.text.append(article, copied, run.begin - copied);
    result.text += found->second;
    // The edit's offsets refer to the original article, not to the growing result.
    result.edits.push_back({run.begin, run.end, found->second});
    copied = run.end;
    ++result.wrapped;
  }
  // Adds what follows the last replacement; without any, `copied` is still 0 and the whole article
  // is returned unchanged.
  result.text.append(article, copied);
  return result;
}

AutoSpinResult AutoSpin(std::string_view article, const AutoSpinOptions& options,
                        const ContextSynonymSource& alternativesAt) {
  const std::vector<bool> inside = InsideGroups(article, options.markers);
  const std::vector<WordRun> words = WordRuns(article);
  const std::vector<bool> covered = ProtectedWords(article, words, options.protectedPhrases);
  std::set<std::string> stopWords;
  for (const std::string& w : options.stopWords) stopWords.insert(FoldedWord(w));
  std::unordered_map<std::string, std::string> groups;  // span and alternatives → group

  AutoSpinResult result;
  std::size_t copied = 0;
  for (std::size_t k = 0; k < words.size(); ++k) {
    const WordRun& run = words[k];
    // Words that an earlier, wider span already replaced begin before `copied` and are passed
    // over.
    if (run.begin < copied || run.begin < options.from || run.end > options.to ||
        inside[run.begin] || covered[k] ||
        Classify(article, run, options.capitalIsName) != WordKind::kSpinnable) {
      continue;
    }
    const std::string word(Slice(article, run));
    if (stopWords.count(FoldedWord(word))) continue;
    SpanAlternatives found = alternativesAt(article, run.begin, run.end);
    // The span must contain the word, stay within the article and the requested range, and not
    // reach back into text already copied. The loops below index by its bounds, so this test has
    // to come first.
    if (found.alternatives.empty() || found.begin > run.begin || found.end < run.end ||
        found.end > article.size() || found.begin < copied || found.begin < options.from ||
        found.end > options.to) {
      continue;
    }
    bool clear = true;
    for (std::size_t i = found.begin; i < found.end && clear; ++i) clear = !inside[i];
    // The words the span covers: around k only.
    for (std::size_t j = k; clear && j > 0 && words[j - 1].end > found.begin; --j) {
      clear = !covered[j - 1];
    }
    for (std::size_t j = k + 1; clear && j < words.size() && words[j].begin < found.end; ++j) {
      clear = !covered[j];
    }
    if (!clear) continue;
    const std::string span(article.substr(found.begin, found.end - found.begin));
    // A long article repeats its words with the same alternatives: each
    // group is built once (the key spells out every length, so no two
    // spans and lists share one).
    std::string key = std::to_string(span.size()) + ':' + span;
    // The span "fast" with the single alternative "quick" gives the key "4:fast5:quick".
    for (const std::string& a : found.alternatives) {
      key += std::to_string(a.size());
      key += ':';
      key += a;
    }
    auto built = groups.find(key);
    if (built == groups.end()) {
      built = groups.emplace(std::move(key), GroupFor(span, found.alternatives, options)).first;
    }
    const std::string& group = built->second;
    if (group.empty()) continue;
    result.text.append(article, copied, found.begin - copied);
    result.text += group;
    result.edits.push_back({found.begin, found.end, group});
    // Moves past the whole span, not just the word. For "a fast car" with the span 2 to 6,
    // `copied` becomes 6 and " car" is still to be added.
    copied = found.end;
    ++result.wrapped;
  }
  result.text.append(article, copied);
  return result;
}

}  // namespace spin
