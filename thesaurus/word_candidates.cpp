#include "thesaurus/word_candidates.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "morphology/affix_forms.h"
#include "morphology/english_forms.h"
#include "morphology/hunspell_dictionary.h"
#include "spin/char_case.h"
#include "spin/string_manager.h"
#include "spin/utf8.h"
#include "spin/variation.h"
#include "text/ascii_case.h"
#include "thesaurus/lexical_data.h"
#include "thesaurus/pos_guess.h"
#include "thesaurus/thesaurus_lookup.h"

namespace thesaurus {
namespace {

using morphology::EnglishForm;

// The order without a model is a cost, lowest first (measured on a
// lexical-substitution trial set with bench/lexsub/score.py):
//   kSenseWeight × the sense's rank among those offered
// + kCountWeight × −ln P(sense), P from WordNet's tag counts (English)
// + 0 for a synonym, kSimilarCost for a similar term, kBroaderWeight for a
//   broader one
// + kRarityWeight × rarity (0 common … 1 unseen or archaic)
// − kRepeatBonus for every further sense that offers the same term.
constexpr double kSenseWeight = 0.5;
constexpr double kCountWeight = 1.0;
constexpr double kSimilarCost = 0.3;
constexpr double kBroaderWeight = 2.0;
constexpr double kRarityWeight = 1.0;
constexpr double kRepeatBonus = 1.0;
// The fitting senses whose terms are read at all.
constexpr int kMostSenses = 8;

// Most words are ASCII: their case is changed byte by byte, without
// decoding them.
bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string Lower(std::string_view text) {
  std::string out;
  if (IsAscii(text)) {
    out.assign(text);
    for (char& c : out) c = text::AsciiLower(c);
    return out;
  }
  for (char32_t c : spin::ToUtf32(text)) spin::AppendUtf8(out, spin::LowerCase(c));
  return out;
}

std::string Upper(std::string_view text) {
  std::string out;
  if (IsAscii(text)) {
    out.assign(text);
    for (char& c : out) c = text::AsciiUpper(c);
    return out;
  }
  for (char32_t c : spin::ToUtf32(text)) spin::AppendUtf8(out, spin::UpperCase(c));
  return out;
}

void UpperFirst(std::string& text) {
  if (!text.empty()) spin::StringManager().UpperChar(text, 1);
}

bool IsLetterAt(std::string_view text, std::size_t at) {
  if (at >= text.size()) return false;
  std::int32_t i = static_cast<std::int32_t>(at);
  UChar32 c;
  U8_NEXT(text.data(), i, static_cast<std::int32_t>(text.size()), c);
  return c >= 0 && u_isalpha(c);
}

bool IsLetterBefore(std::string_view text, std::size_t at) {
  if (at == 0) return false;
  std::int32_t i = static_cast<std::int32_t>(at);
  UChar32 c;
  U8_PREV(text.data(), 0, i, c);
  return c >= 0 && u_isalpha(c);
}

// The end of the word run that starts at `at` (letters, digits, marks).
std::size_t WordEnd(std::string_view text, std::size_t at) {
  std::int32_t i = static_cast<std::int32_t>(at);
  const std::int32_t n = static_cast<std::int32_t>(text.size());
  while (i < n) {
    std::int32_t next = i;
    UChar32 c;
    U8_NEXT(text.data(), next, n, c);
    if (c < 0 || !(u_isalnum(c) || u_charType(c) == U_NON_SPACING_MARK)) break;
    i = next;
  }
  return static_cast<std::size_t>(i);
}

std::size_t WordStart(std::string_view text, std::size_t at) {
  std::int32_t i = static_cast<std::int32_t>(at);
  while (i > 0) {
    std::int32_t prev = i;
    UChar32 c;
    U8_PREV(text.data(), 0, prev, c);
    if (c < 0 || !(u_isalnum(c) || u_charType(c) == U_NON_SPACING_MARK)) break;
    i = prev;
  }
  return static_cast<std::size_t>(i);
}

// Usage marks that make a term unfit for a copy unless the writer wants it.
bool OffensiveNote(std::string_view note) {
  if (note.empty()) return false;
  for (const char* mark : {"vulg", "derb", "wulg", "obraźl", "бранн", "груб", "obsc", "pej",
                           "abwertend", "abw.", "offensive", "ofens", "insult"}) {
    if (note.find(mark) != std::string_view::npos) return true;
  }
  return false;
}

// English words that are vulgar in every sense, where WordNet marks only
// some of their senses.
bool VulgarEnglishWord(std::string_view term) {
  static constexpr std::string_view kWords[] = {
      "piss",  "pissing", "pissed", "shit",    "shitting", "fuck", "fucking", "crap",
      "arse",  "asshole", "bitch",  "bastard", "cunt",     "twat", "wank",    "bollocks",
      "whore", "slut",    "faggot", "nigger",  "prick",    "pee",  "peeing",  "take a leak"};
  for (std::string_view word : kWords) {
    if (term == word) return true;
  }
  return false;
}

// A word without a vowel is an abbreviation ("hrs", "mph", "km").
bool VowelLess(std::string_view text) {
  if (text.find(' ') != std::string_view::npos) return false;
  if (IsAscii(text)) {
    return text.find_first_of("aeiouyAEIOUY") == std::string_view::npos;
  }
  for (char32_t c : spin::ToUtf32(text)) {
    if (c >= 0x80 ||
        std::string_view("aeiouyAEIOUY").find(static_cast<char>(c)) != std::string_view::npos) {
      return false;
    }
  }
  return true;
}

// Marks of words a writer reaches for rarely.
bool RareNote(std::string_view note) {
  if (note.empty()) return false;
  for (const char* mark :
       {"veraltet", "geh.", "fachspr.", "przestarz", "książk", "specjalist", "poet", "archa",
        "устар", "книжн", "selten", "regional", "schweiz", "österr", "p. us", "desus"}) {
    if (note.find(mark) != std::string_view::npos) return true;
  }
  return false;
}

struct CleanTerm {
  std::string text;  // without notes, blanks collapsed
  std::string note;  // the notes, ", " between them
};

// A term without its notes in brackets, each note kept whole: "Bühne
// (ugs., fig.)" is "Bühne" with the note "ugs., fig.".
CleanTerm SplitNotes(std::string_view term) {
  CleanTerm out;
  // Most terms have no notes and single blanks: they are their own text.
  if (term.find_first_of("()\t") == std::string_view::npos &&
      term.find("  ") == std::string_view::npos && (term.empty() || term.front() != ' ') &&
      (term.empty() || term.back() != ' ')) {
    out.text.assign(term);
    return out;
  }
  std::string kept, note;
  int depth = 0;
  for (char c : term) {
    if (c == '(') {
      if (depth++ == 0)
        note.clear();
      else
        note += c;
      continue;
    }
    if (c == ')' && depth > 0) {
      if (--depth == 0) {
        if (!out.note.empty()) out.note += ", ";
        out.note += note;
      } else {
        note += c;
      }
      continue;
    }
    (depth > 0 ? note : kept) += c;
  }
  if (depth > 0) kept += "(" + note;  // unbalanced: text
  for (char c : kept) {
    if (c == ' ' || c == '\t') {
      if (!out.text.empty() && out.text.back() != ' ') out.text += ' ';
    } else {
      out.text += c;
    }
  }
  while (!out.text.empty() && out.text.back() == ' ') out.text.pop_back();
  return out;
}

// Acronyms, symbols, abbreviations and numbers: no word for a copy.
bool SymbolLike(std::string_view text) {
  if (text.find("...") != std::string_view::npos || text.find('.') != std::string_view::npos) {
    return true;
  }
  int letters = 0, capitalsInWord = 0, maxCapitals = 0;
  if (IsAscii(text)) {
    for (char c : text) {
      if (c >= '0' && c <= '9') return true;
      const bool upper = c >= 'A' && c <= 'Z';
      if (upper || (c >= 'a' && c <= 'z')) ++letters;
      if (c == ' ' || c == '-') {
        capitalsInWord = 0;
      } else if (upper) {
        maxCapitals = std::max(maxCapitals, ++capitalsInWord);
      }
    }
    return letters < 2 || maxCapitals >= 2;
  }
  for (char32_t c : spin::ToUtf32(text)) {
    if (u_isdigit(static_cast<UChar32>(c))) return true;
    if (u_isalpha(static_cast<UChar32>(c))) ++letters;
    if (c == ' ' || c == '-') {
      capitalsInWord = 0;
    } else if (u_isupper(static_cast<UChar32>(c))) {
      maxCapitals = std::max(maxCapitals, ++capitalsInWord);
    }
  }
  return letters < 2 || maxCapitals >= 2;
}

bool HasCapital(std::string_view text) {
  if (IsAscii(text)) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  }
  for (char32_t c : spin::ToUtf32(text)) {
    if (u_isupper(static_cast<UChar32>(c)) || u_istitle(static_cast<UChar32>(c))) return true;
  }
  return false;
}

int CapitalWords(std::string_view text) {
  int count = 0;
  bool wordStart = true;
  if (IsAscii(text)) {
    for (char c : text) {
      if (wordStart && c >= 'A' && c <= 'Z') ++count;
      wordStart = c == ' ';
    }
    return count;
  }
  for (char32_t c : spin::ToUtf32(text)) {
    if (wordStart && u_isupper(static_cast<UChar32>(c))) ++count;
    wordStart = c == ' ';
  }
  return count;
}

PosSet FormPos(EnglishForm form) {
  switch (form) {
    case EnglishForm::kBase:
      return kAnyPos;
    case EnglishForm::kPlural:
      return kNoun;
    case EnglishForm::kThird:
    case EnglishForm::kPast:
    case EnglishForm::kParticiple:
      return kVerb;
    case EnglishForm::kGerund:
      return kVerb | kNoun;
    case EnglishForm::kComparative:
    case EnglishForm::kSuperlative:
      return kAdjective | kAdverb;
  }
  return kAnyPos;
}

int PosIndex(PosSet bit) { return bit == kNoun ? 0 : bit == kVerb ? 1 : bit == kAdjective ? 2 : 3; }

// "an" before a vowel sound, as far as spelling tells it.
bool TakesAn(std::string_view next) {
  const std::string w = Lower(next);
  if (w.empty()) return false;
  for (const char* silent : {"hour", "honest", "honor", "honour", "heir"}) {
    if (w.rfind(silent, 0) == 0) return true;
  }
  for (const char* consonant : {"uni", "use", "usu", "uti", "eu", "one", "once", "ur", "ubi"}) {
    if (w.rfind(consonant, 0) == 0) return false;
  }
  return std::string_view("aeiou").find(w[0]) != std::string_view::npos;
}

char PosLetter(PosSet pos) {
  return (pos & kNoun) != 0 ? 'n' : (pos & kVerb) != 0 ? 'v' : (pos & kAdjective) != 0 ? 'a' : 'r';
}

// A term in the form the word has as a form of lemma; a multi-word term
// inflects one of its words, the last that can be (a German noun phrase's
// head is its last word), the others as they are.
std::optional<std::string> InflectByAffixes(const morphology::AffixForms& affixes,
                                            const std::string& term, const std::string& word,
                                            const std::string& lemma) {
  std::string lemmaEntry = lemma;
  if (!affixes.IsEntry(lemmaEntry)) {
    UpperFirst(lemmaEntry);
    if (!affixes.IsEntry(lemmaEntry)) return std::nullopt;
  }
  std::string wordForm = word;
  if (spin::StartsWithCapital(lemmaEntry) && !spin::StartsWithCapital(wordForm)) {
    UpperFirst(wordForm);
  }
  if (term.find(' ') == std::string::npos) return affixes.Inflect(term, wordForm, lemmaEntry);
  std::size_t end = term.size();
  while (end > 0) {
    const std::size_t space = term.rfind(' ', end - 1);
    const std::size_t start = space == std::string::npos ? 0 : space + 1;
    const std::string part = term.substr(start, end - start);
    if (auto inflected = affixes.Inflect(part, wordForm, lemmaEntry)) {
      return term.substr(0, start) + *inflected + term.substr(end);
    }
    if (space == std::string::npos) break;
    end = space;
  }
  return std::nullopt;
}

// The length of the separable prefix word starts with ("ab", "auf",
// "nieder", ...), 0 when none.
std::size_t SeparablePrefixLength(std::string_view word) {
  static constexpr std::string_view kPrefixes[] = {
      "zurück", "nieder",   "heraus", "herein", "hinaus", "voran", "vorbei",
      "weiter", "zusammen", "fest",   "frei",   "fort",   "nach",  "auf",
      "aus",    "bei",      "ein",    "mit",    "vor",    "weg",   "los",
      "hin",    "her",      "dar",    "ab",     "an",     "zu",    "um"};
  for (std::string_view prefix : kPrefixes) {
    if (word.size() > prefix.size() + 3 && word.substr(0, prefix.size()) == prefix) {
      return prefix.size();
    }
  }
  return 0;
}

// What a German past participle looks like: "gemacht", "gelaufen",
// "verändert", "studiert", "abgeschlossen" (a separable prefix before "ge").
bool GermanParticipleShape(const std::string& word) {
  const bool ending = word.ends_with("t") || word.ends_with("en");
  if (!ending) return false;
  if (word.rfind("ge", 0) == 0 || word.ends_with("iert")) return true;
  const std::size_t separable = SeparablePrefixLength(word);
  if (separable > 0) {
    return word.compare(separable, 2, "ge") == 0 && word.size() >= separable + 5;
  }
  for (const char* prefix : {"be", "ver", "er", "zer", "ent", "emp", "miss"}) {
    if (word.rfind(prefix, 0) == 0 && word.ends_with("t")) return true;
  }
  return false;
}

// "hat", "ist", "wurde" ... among the words around (before it in a main
// clause, after it in a subordinate one).
bool NextToAuxiliary(const PosQuery& query) {
  static constexpr std::string_view kAuxiliaries[] = {
      "hat", "habe",  "hast",  "haben",  "habt",   "hatte", "hatten", "ist", "sind",
      "war", "waren", "wurde", "wurden", "worden", "wird",  "werden", "bin", "bist"};
  for (const auto* words : {&query.before, &query.after}) {
    for (const std::string& w : *words) {
      for (std::string_view aux : kAuxiliaries) {
        if (w == aux) return true;
      }
    }
  }
  return false;
}

// What the candidate loop asks of a term, whatever the word it stands for
// and whichever sense it comes in: worked out once per term text.
struct TermFacts {
  CleanTerm clean;
  std::string lower;       // clean.text in lower case
  bool unfit = false;      // empty, a symbol, a list, an abbreviation: never offered
  bool offensive = false;  // marked so, or vulgar in every sense (English)
  bool hasCapital = false;
  bool startsWithCapital = false;
  int capitalWords = 0;
  bool rareNote = false;

  TermFacts() = default;
  TermFacts(std::string_view text, bool english) {
    clean = SplitNotes(text);
    lower = Lower(clean.text);
    unfit = clean.text.empty() || SymbolLike(clean.text) ||
            clean.text.find(',') != std::string::npos || (english && VowelLess(clean.text));
    offensive = OffensiveNote(clean.note) || (english && VulgarEnglishWord(lower));
    hasCapital = HasCapital(clean.text);
    startsWithCapital = spin::StartsWithCapital(clean.text);
    capitalWords = CapitalWords(clean.text);
    rareNote = RareNote(clean.note);
  }
};

// Only synonyms, similar and broader terms are ever offered: the others
// are unfit, and nothing is worked out for them.
bool MayBeOffered(Relation relation) {
  return relation == Relation::kSynonym || relation == Relation::kSimilar ||
         relation == Relation::kBroader;
}

// What the candidate loop asks of a sense: WordNet's marks of it (English)
// and the facts of its terms, in the sense's order, with each term's rarity
// in this sense (English; worked out at first use, −1 until then).
struct SenseFacts {
  bool known = false;
  bool offensive = false;
  bool archaic = false;
  bool tradeName = false;
  std::vector<const TermFacts*> terms;
  std::vector<double> englishRarity;
};

struct Reading {
  std::string lemma;  // lower case
  EnglishForm form = EnglishForm::kBase;
  bool inflected = false;  // lemma differs from the word
};

}  // namespace

struct CandidateFinder::Impl {
  std::unordered_map<std::string, std::vector<Sense>> senses;  // lookup key → senses
  std::unordered_map<std::string, std::vector<morphology::EnglishReading>> readings;
  std::unordered_map<std::string, std::vector<Candidate>> candidates;  // see Find
  // English forms generated: the term, its form's digit → the form.
  std::unordered_map<std::string, std::optional<std::string>> englishForms;
  const LexicalData* english = nullptr;
  std::shared_ptr<const morphology::AffixForms> affixes;

  // The facts of every sense of a headword and of its terms (keyed by the
  // senses held in `senses`, whose place never moves).
  std::unordered_map<const std::vector<Sense>*, std::vector<SenseFacts>> facts;
  // The facts of each term text met (whose places never move), and those
  // of a term never offered.
  std::unordered_map<std::string, TermFacts> termFacts;
  const TermFacts unfitTerm = [] {
    TermFacts unfit;
    unfit.unfit = true;
    return unfit;
  }();

  SenseFacts& FactsOf(const std::vector<Sense>& of, const std::string& headword, std::size_t sense,
                      bool englishTerms) {
    std::vector<SenseFacts>& all = facts[&of];
    if (all.empty()) all.resize(of.size());
    SenseFacts& these = all[sense];
    if (these.known) return these;
    these.known = true;
    // A sense key holds the headword: most headwords are in no marked sense.
    if (english != nullptr && english->InMarkedSense(Lower(headword))) {
      std::vector<std::string> words{Lower(headword)};
      for (const SenseTerm& t : of[sense].terms) {
        if (t.relation == Relation::kSynonym) words.push_back(Lower(t.text));
      }
      const std::string key = LexicalData::SenseKey(words);
      these.offensive = english->Offensive(key);
      these.archaic = english->Archaic(key);
      these.tradeName = english->TradeName(key);
    }
    these.terms.reserve(of[sense].terms.size());
    for (const SenseTerm& term : of[sense].terms) {
      if (!MayBeOffered(term.relation)) {
        these.terms.push_back(&unfitTerm);
        continue;
      }
      auto known = termFacts.find(term.text);
      if (known == termFacts.end()) {
        known = termFacts.try_emplace(term.text, term.text, englishTerms).first;
      }
      these.terms.push_back(&known->second);
    }
    these.englishRarity.assign(these.terms.size(), -1);
    return these;
  }

  // How rare WordNet's counts make a term of a sense (English).
  double EnglishRarity(std::size_t term, const Sense& sense, SenseFacts& of) const {
    double& rarity = of.englishRarity[term];
    if (rarity < 0) {
      const TermFacts& fact = *of.terms[term];
      const std::string& lowerTerm = fact.lower;
      const int count = sense.pos != 0 ? english->Count(lowerTerm, PosLetter(sense.pos))
                                       : english->Count(lowerTerm);
      rarity = count == 0 ? (lowerTerm.find(' ') != std::string::npos ? 0.8 : 1.0)
                          : 1.0 / (1.0 + std::log1p(count));
      if (of.archaic || english->ArchaicWord(lowerTerm)) rarity = 1.0;
    }
    return rarity;
  }

  const std::vector<Sense>& SensesOf(ThesaurusAccess& thesaurus, const std::string& key) {
    auto found = senses.find(key);
    if (found == senses.end()) found = senses.emplace(key, LookupSenses(thesaurus, key)).first;
    return found->second;
  }
};

CandidateFinder::CandidateFinder(ThesaurusAccess& thesaurus, std::string language,
                                 morphology::HunspellDictionary* dictionary)
    : thesaurus_(thesaurus),
      language_(std::move(language)),
      dictionary_(dictionary),
      impl_(std::make_unique<Impl>()) {
  if (language_ == "en") impl_->english = &LexicalData::English();
  if (language_ != "en" && dictionary_ != nullptr) {
    impl_->affixes = morphology::SharedAffixForms(dictionary_->Name());
  }
}

CandidateFinder::~CandidateFinder() = default;

WordCandidates CandidateFinder::Find(std::string_view text, std::size_t begin, std::size_t end,
                                     const CandidateOptions& options) {
  WordCandidates result;
  result.begin = begin;
  result.end = end;
  const bool english = language_ == "en";

  // 1. The span: a hyphenated compound whole, never split.
  std::size_t spanBegin = begin, spanEnd = end;
  while (spanEnd + 1 < text.size() && text[spanEnd] == '-' && IsLetterAt(text, spanEnd + 1)) {
    spanEnd = WordEnd(text, spanEnd + 1);
  }
  while (spanBegin > 1 && text[spanBegin - 1] == '-' && IsLetterBefore(text, spanBegin - 1)) {
    spanBegin = WordStart(text, spanBegin - 1);
  }
  const bool hyphenated = spanBegin != begin || spanEnd != end;

  // Multi-word entries: the longest run of up to three words, one blank
  // between them, that the thesaurus knows (the head word by its lemma too).
  std::vector<std::pair<std::size_t, std::string>> phrases;  // end, text
  if (!hyphenated) {
    std::size_t at = end;
    for (int words = 2; words <= 3; ++words) {
      if (at + 1 >= text.size() || text[at] != ' ' || !IsLetterAt(text, at + 1)) break;
      at = WordEnd(text, at + 1);
      phrases.emplace_back(at, std::string(text.substr(begin, at - begin)));
    }
  }
  const std::string written(text.substr(spanBegin, spanEnd - spanBegin));
  // Numbers written as words are no word to spin ("one" → "ane").
  if (english) {
    static constexpr std::string_view kNumbers[] = {
        "one",     "two",   "three",  "four",   "five",   "six",     "seven",    "eight",
        "nine",    "ten",   "eleven", "twelve", "twenty", "hundred", "thousand", "million",
        "billion", "first", "second", "third",  "fourth", "fifth",   "half",     "dozen"};
    const std::string lower = Lower(written);
    for (std::string_view number : kNumbers) {
      if (lower == number) return result;
    }
  }

  // 2. The headword and the word's readings.
  auto analyze = [&](const std::string& word) -> std::vector<Reading> {
    std::vector<Reading> out;
    const std::string lower = Lower(word);
    if (english && dictionary_ != nullptr && options.useLemmas) {
      auto found = impl_->readings.find(lower);
      if (found == impl_->readings.end()) {
        found =
            impl_->readings.emplace(lower, morphology::AnalyzeEnglish(lower, *dictionary_)).first;
      }
      for (const auto& r : found->second) out.push_back({r.lemma, r.form, r.lemma != lower});
    } else if (dictionary_ != nullptr && options.useLemmas) {
      for (const std::string& stem : dictionary_->Stem(word)) {
        out.push_back(
            {Lower(stem) == lower ? word : stem, EnglishForm::kBase, Lower(stem) != lower});
      }
    }
    const bool hasBase =
        std::any_of(out.begin(), out.end(), [](const Reading& r) { return !r.inflected; });
    if (!hasBase) out.push_back({word, EnglishForm::kBase, false});
    return out;
  };

  struct Found {
    Reading reading;
    std::string headword;
    const std::vector<Sense>* senses;
  };
  std::vector<Found> found;
  std::size_t foundEnd = spanEnd;
  for (auto it = phrases.rbegin(); it != phrases.rend() && found.empty(); ++it) {
    const std::string& phrase = it->second;
    const std::vector<Sense>& s = impl_->SensesOf(thesaurus_, phrase);
    if (!s.empty()) {
      found.push_back({{Lower(phrase), EnglishForm::kBase, false}, phrase, &s});
      foundEnd = it->first;
      continue;
    }
    if (!english || dictionary_ == nullptr || !options.useLemmas) continue;
    const std::size_t space = phrase.find(' ');
    for (const Reading& r : analyze(phrase.substr(0, space))) {
      if (!r.inflected) continue;
      const std::string key = r.lemma + phrase.substr(space);
      const std::vector<Sense>& ls = impl_->SensesOf(thesaurus_, key);
      if (!ls.empty()) {
        found.push_back({r, key, &ls});
        foundEnd = it->first;
      }
    }
  }
  std::vector<Reading> readings;
  if (found.empty()) {
    readings = analyze(written);
    for (const Reading& r : readings) {
      if (r.inflected && !options.useLemmas) continue;
      const std::string key = r.inflected ? r.lemma : written;
      const std::vector<Sense>& s = impl_->SensesOf(thesaurus_, key);
      if (!s.empty()) found.push_back({r, key, &s});
    }
  }
  result.begin = spanBegin;
  result.end = foundEnd;
  if (found.empty()) return result;

  // 3. The part of speech here, and the reading that has it.
  PosQuery query;
  query.language = language_;
  query.word = written;
  FillNeighbours(text, spanBegin, foundEnd, query);
  const auto mainPos = [this, &analyze](const std::string& word) -> PosSet {
    if (word.empty() || word == "." || word == ",") return 0;
    std::array<int, 4> counts{};
    const std::vector<Sense>* senses = &impl_->SensesOf(thesaurus_, word);
    if (senses->empty()) {
      for (const Reading& r : analyze(word)) {
        if (!r.inflected) continue;
        senses = &impl_->SensesOf(thesaurus_, r.lemma);
        if (!senses->empty()) break;
      }
    }
    for (const Sense& sense : *senses) {
      for (PosSet bit : {kNoun, kVerb, kAdjective, kAdverb}) {
        if ((sense.pos & bit) != 0) ++counts[PosIndex(bit)];
      }
    }
    const auto most = std::max_element(counts.begin(), counts.end());
    if (*most == 0) return 0;
    static constexpr PosSet kBits[] = {kNoun, kVerb, kAdjective, kAdverb};
    return kBits[most - counts.begin()];
  };
  if (english) {
    if (!query.before.empty()) query.previousPos = mainPos(query.before.back());
    if (!query.after.empty()) query.nextPos = mainPos(query.after.front());
  }
  // German: the dictionary forms tell verbs ("zeigt" is a form of
  // "zeigen") from adjectives and adverbs ("kleine" of "klein"). A word in
  // -en that is its own stem may be an adjective's form too ("vollen").
  if (language_ == "de" && !spin::StartsWithCapital(written)) {
    for (const Reading& r : analyze(written)) {
      const std::string lemma = Lower(r.lemma);
      const bool verb = lemma.size() > 3 &&
                        (lemma.ends_with("en") || lemma.ends_with("ern") || lemma.ends_with("eln"));
      query.formPos |= !verb         ? static_cast<PosSet>(kAdjective | kAdverb)
                       : r.inflected ? static_cast<PosSet>(kVerb)
                                     : static_cast<PosSet>(kVerb | kAdjective | kAdverb);
    }
  }
  for (const Found& f : found) {
    const PosSet allowed = english ? FormPos(f.reading.form) : kAnyPos;
    if (english) query.formPos |= allowed;
    for (const Sense& sense : *f.senses) {
      for (PosSet bit : {kNoun, kVerb, kAdjective, kAdverb}) {
        if ((sense.pos & bit & allowed) != 0) ++query.senseCounts[PosIndex(bit)];
      }
    }
  }
  const PartOfSpeech guessed = options.guessPos ? GuessPos(query) : static_cast<PartOfSpeech>(0);
  result.guessedPos = guessed;
  // The reading: one whose forms allow the guess and whose senses have it;
  // an inflected reading before the word as it stands ("found" is "find").
  const Found* chosen = &found.front();
  if (guessed != 0) {
    int best = -1;
    for (const Found& f : found) {
      const PosSet allowed = english ? FormPos(f.reading.form) : kAnyPos;
      int fits = 0;
      for (const Sense& sense : *f.senses) fits += (sense.pos & guessed & allowed) != 0 ? 1 : 0;
      const int score = fits > 0 ? 2 + (f.reading.inflected ? 1 : 0) : 0;
      if (score > best) {
        best = score;
        chosen = &f;
      }
    }
  }
  Reading reading = chosen->reading;
  // Past or participle: an auxiliary before it decides.
  if (english && (reading.form == EnglishForm::kPast || reading.form == EnglishForm::kParticiple)) {
    bool auxiliary = false;
    for (const std::string& w : query.before) {
      if (w == "have" || w == "has" || w == "had" || w == "having" || w == "is" || w == "are" ||
          w == "was" || w == "were" || w == "be" || w == "been" || w == "being" || w == "get" ||
          w == "got") {
        auxiliary = true;
      }
    }
    const bool pastToo = std::any_of(found.begin(), found.end(), [&](const Found& f) {
      return f.reading.lemma == reading.lemma &&
             f.reading.form == (auxiliary ? EnglishForm::kParticiple : EnglishForm::kPast);
    });
    if (pastToo) reading.form = auxiliary ? EnglishForm::kParticiple : EnglishForm::kPast;
  }
  result.headword = chosen->headword;
  const std::vector<Sense>& senses = *chosen->senses;
  std::vector<bool> senseFits;

  // Senses of thesauri without parts of speech take the shape of their terms.
  const PosSet wordShape = PosByShape(language_, Lower(written));
  const bool capitalNoun = language_ == "de" && spin::StartsWithCapital(written);
  senseFits.assign(senses.size(), true);
  for (std::size_t i = 0; i < senses.size(); ++i) {
    const Sense& sense = senses[i];
    if (!options.guessPos) continue;
    if (sense.pos != 0) {
      const PosSet allowed = english ? FormPos(reading.form) : kAnyPos;
      senseFits[i] = guessed != 0 ? (sense.pos & guessed) != 0 : (sense.pos & allowed) != 0;
      continue;
    }
    if (wordShape == 0 && !capitalNoun) continue;
    std::array<int, 4> votes{};
    int voters = 0;
    for (const SenseTerm& term : sense.terms) {
      if (term.relation != Relation::kSynonym && term.relation != Relation::kSimilar) continue;
      const PosSet shape = PosByShape(language_, SplitNotes(term.text).text);
      if (shape == 0) continue;
      ++voters;
      for (PosSet bit : {kNoun, kVerb, kAdjective, kAdverb}) {
        if ((shape & bit) != 0) ++votes[PosIndex(bit)];
      }
    }
    if (voters < 2) continue;
    const PosSet here = capitalNoun ? static_cast<PosSet>(kNoun) : wordShape;
    int agree = 0;
    for (PosSet bit : {kNoun, kVerb, kAdjective, kAdverb}) {
      if ((here & bit) != 0) agree = std::max(agree, votes[PosIndex(bit)]);
    }
    senseFits[i] = agree * 2 >= voters;
  }

  // 4.–6. The terms.
  const bool wordCapital = spin::StartsWithCapital(written);
  const bool wordAllCapitals = spin::CharCount(written) > 1 && Upper(written) == written;
  const bool wordIsName = (wordCapital && !query.sentenceStart && language_ != "de") ||
                          (wordCapital && dictionary_ != nullptr &&
                           !dictionary_->Spell(Lower(written)) && language_ != "de");
  // The terms depend on the word only through what follows; a word met
  // again in the same role reuses them.
  std::string cacheKey = written + '\x1f' + result.headword + '\x1f' + reading.lemma;
  cacheKey += static_cast<char>('0' + static_cast<int>(reading.form));
  cacheKey += static_cast<char>('0' + guessed);
  cacheKey += wordIsName ? 'N' : '-';
  cacheKey += query.sentenceStart ? 'S' : '-';
  cacheKey +=
      static_cast<char>('0' + (options.filterOffensive ? 1 : 0) + (options.broaderTerms ? 2 : 0) +
                        (options.guessPos ? 4 : 0) + (options.useLemmas ? 8 : 0) +
                        (options.inflect ? 16 : 0) + (options.orderByRarity ? 32 : 0));
  auto cached = impl_->candidates.find(cacheKey);
  if (cached == impl_->candidates.end()) {
    struct Ranked {
      Candidate candidate;
      double order;
    };
    std::vector<Ranked> ranked;
    ranked.reserve(64);
    // The word's own forms, never offered for it.
    std::vector<std::string> wordForms{Lower(written), Lower(result.headword),
                                       Lower(reading.lemma)};
    for (const Reading& r : readings) wordForms.push_back(Lower(r.lemma));
    const auto isWordForm = [&wordForms](const std::string& form) {
      return std::find(wordForms.begin(), wordForms.end(), form) != wordForms.end();
    };
    int senseRank = 0;
    // How likely each sense is: WordNet's tag counts of the headword's
    // senses (English); elsewhere the thesaurus' order alone.
    std::vector<double> senseCost(senses.size(), 0);
    if (impl_->english != nullptr) {
      std::array<int, 256> numberOf{};  // senses so far per part-of-speech letter
      std::vector<int> counts(senses.size(), 0);
      double total = 0;
      const std::string lowerHead = Lower(result.headword);
      for (std::size_t i = 0; i < senses.size(); ++i) {
        const char letter = PosLetter(senses[i].pos);
        counts[i] = impl_->english->SenseCount(lowerHead, letter,
                                               ++numberOf[static_cast<unsigned char>(letter)]);
        if (senseFits[i]) total += counts[i] + 0.5;
      }
      for (std::size_t i = 0; i < senses.size(); ++i) {
        if (senseFits[i]) senseCost[i] = -std::log((counts[i] + 0.5) / total);
      }
    }
    // Where in `ranked` each term (lower case) is; the terms' facts, which
    // hold the text, outlive the loop.
    std::unordered_map<std::string_view, std::size_t> rankedAt;
    int sensesRead = 0;
    for (std::size_t i = 0; i < senses.size(); ++i) {
      if (!senseFits[i]) continue;
      // Senses far down the thesaurus' order are rare meanings: their
      // terms would rank last, after every term of the first ones.
      if (++sensesRead > kMostSenses) break;
      const Sense& sense = senses[i];
      SenseFacts& senseFacts = impl_->FactsOf(senses, result.headword, i, english);
      if (senseFacts.offensive && options.filterOffensive) continue;
      if (senseFacts.tradeName) continue;
      bool offered = false;
      for (std::size_t t = 0; t < sense.terms.size(); ++t) {
        const SenseTerm& term = sense.terms[t];
        const TermFacts& fact = *senseFacts.terms[t];
        double relationOrder = 0;
        switch (term.relation) {
          case Relation::kSynonym:
            relationOrder = 0;
            break;
          case Relation::kSimilar:
            relationOrder = kSimilarCost;
            break;
          case Relation::kBroader:
            if (!options.broaderTerms) continue;
            relationOrder = kBroaderWeight;
            break;
          default:
            continue;  // antonyms, narrower and related terms are no substitutes
        }
        if (fact.unfit) continue;
        if (options.filterOffensive && fact.offensive) continue;
        const CleanTerm& clean = fact.clean;
        // Names only for names; in German only nouns for nouns.
        if (language_ == "de") {
          if (fact.startsWithCapital != capitalNoun && !query.sentenceStart) continue;
          if (fact.capitalWords >= 2 && !capitalNoun) continue;
        } else if (!wordIsName && fact.hasCapital) {
          continue;
        }
        const std::string& lowerTerm = fact.lower;
        if (isWordForm(lowerTerm)) continue;
        // The word itself in another form ("ran" for "runs") shares its first
        // letters with one of the word's forms; only those are analysed.
        const bool sharesStart =
            std::any_of(wordForms.begin(), wordForms.end(), [&lowerTerm](const std::string& f) {
              return f.size() >= 1 && lowerTerm.size() >= 1 && f[0] == lowerTerm[0];
            });
        if (english && dictionary_ != nullptr && sharesStart &&
            lowerTerm.find(' ') == std::string::npos) {
          auto r = impl_->readings.find(lowerTerm);
          if (r == impl_->readings.end()) {
            r = impl_->readings
                    .emplace(lowerTerm, morphology::AnalyzeEnglish(lowerTerm, *dictionary_))
                    .first;
          }
          const bool sameWord = std::any_of(r->second.begin(), r->second.end(),
                                            [&](const auto& x) { return isWordForm(x.lemma); });
          if (sameWord) continue;
        }
        const auto [at, first] = rankedAt.try_emplace(lowerTerm, ranked.size());
        if (!first) {
          // Offered by several senses: more likely whatever the sense.
          ranked[at->second].order -= kRepeatBonus;
          continue;
        }
        Candidate c;
        c.term = clean.text;
        c.note = clean.note;
        c.sense = static_cast<int>(i);
        c.pos = sense.pos;
        c.relation = term.relation;
        // Rarity: how often WordNet's corpus saw the word (English), the
        // thesaurus' own marks (every language).
        if (impl_->english != nullptr) c.rarity = impl_->EnglishRarity(t, sense, senseFacts);
        if (fact.rareNote) c.rarity = 1.0;
        const double rarityOrder = options.orderByRarity ? c.rarity * kRarityWeight : 0;
        ranked.push_back(
            {std::move(c),
             (options.orderBySense ? senseRank * kSenseWeight + senseCost[i] * kCountWeight : 0) +
                 relationOrder + rarityOrder});
        offered = true;
      }
      if (offered) ++senseRank;
    }
    // Lowest cost first, the first offered first among equals; the
    // candidates themselves stay where they are.
    std::vector<std::size_t> byOrder(ranked.size());
    for (std::size_t i = 0; i < byOrder.size(); ++i) byOrder[i] = i;
    std::sort(byOrder.begin(), byOrder.end(), [&ranked](std::size_t a, std::size_t b) {
      return ranked[a].order < ranked[b].order || (ranked[a].order == ranked[b].order && a < b);
    });
    const bool germanParticiple = language_ == "de" && reading.inflected &&
                                  GermanParticipleShape(Lower(written)) && NextToAuxiliary(query);
    const std::string lowerLemma = Lower(reading.lemma);
    const bool germanFinite = language_ == "de" && reading.inflected && !germanParticiple &&
                              !wordCapital &&
                              (lowerLemma.ends_with("en") || lowerLemma.ends_with("ern") ||
                               lowerLemma.ends_with("eln")) &&
                              SeparablePrefixLength(Lower(written)) == 0;
    // 5. The form of the word, best first, as far as the caller wants them.
    std::vector<Candidate> ordered;
    ordered.reserve(options.limit > 0 ? options.limit + 4 : ranked.size());
    std::vector<std::string> forms;  // lower case, of the candidates kept
    std::size_t inflectedCount = 0;
    for (const std::size_t at : byOrder) {
      if (options.limit > 0 && inflectedCount >= options.limit) break;
      Candidate& c = ranked[at].candidate;
      const std::string& term = c.term;
      std::optional<std::string> form;
      if (!options.inflect || !reading.inflected) {
        form = term;
      } else if (english && dictionary_ != nullptr) {
        std::string key = term;
        key += static_cast<char>('0' + static_cast<int>(reading.form));
        auto known = impl_->englishForms.find(key);
        if (known == impl_->englishForms.end()) {
          known = impl_->englishForms
                      .emplace(std::move(key),
                               morphology::InflectEnglish(term, reading.form, *dictionary_))
                      .first;
        }
        form = known->second;
      } else if (impl_->affixes != nullptr) {
        form = InflectByAffixes(*impl_->affixes, term, written, reading.lemma);
        // Rules alone overgenerate ("aufgebt"): the dictionary has the last word.
        if (form && dictionary_ != nullptr) {
          const std::size_t space = form->rfind(' ');
          const std::string last = space == std::string::npos ? *form : form->substr(space + 1);
          if (!dictionary_->Spell(last) && !dictionary_->Spell(Lower(last))) form.reset();
        }
      }
      c.inflected = form.has_value();
      c.text = form.value_or(term);
      if (wordAllCapitals) {
        c.text = Upper(c.text);
      } else if (wordCapital && !spin::StartsWithCapital(c.text)) {
        UpperFirst(c.text);
      }
      // A German past participle takes one ("hat verändert" → "hat
      // abgewandelt", never "hat ändert").
      if (germanParticiple && c.inflected && !GermanParticipleShape(Lower(c.text))) continue;
      // A finite form of a separable verb splits ("zeigt" → "legt ... an"),
      // which one word in place of another cannot do.
      if (germanFinite && c.inflected && SeparablePrefixLength(Lower(c.term)) > 0) continue;
      std::string lowerForm = Lower(c.text);
      if (std::find(forms.begin(), forms.end(), lowerForm) != forms.end()) continue;
      forms.push_back(std::move(lowerForm));
      if (c.inflected) ++inflectedCount;
      ordered.push_back(std::move(c));
    }
    cached = impl_->candidates.emplace(std::move(cacheKey), std::move(ordered)).first;
  }

  // "a"/"an" before the span agree with each alternative.
  std::string article;
  if (english && spanBegin >= 2 && text[spanBegin - 1] == ' ') {
    const std::size_t start = WordStart(text, spanBegin - 1);
    const std::string before(text.substr(start, spanBegin - 1 - start));
    if (Lower(before) == "a" || Lower(before) == "an") {
      article = before;
      result.begin = start;
    }
  }
  result.candidates = cached->second;
  if (options.keepSenses) {
    result.senses = senses;
    result.senseFits = std::move(senseFits);
  }
  for (Candidate& c : result.candidates) {
    if (!article.empty()) c.text = AgreeingArticle(article, c.text) + " " + c.text;
  }
  return result;
}

std::string AgreeingArticle(std::string_view article, std::string_view next) {
  std::string fitting = TakesAn(next) ? "an" : "a";
  if (spin::StartsWithCapital(article)) UpperFirst(fitting);
  return fitting;
}

std::optional<ProposalPlace> ProposalPlaceOf(const std::string& language, std::string_view text,
                                             std::size_t begin, std::size_t end) {
  if (begin >= end || end > text.size()) return std::nullopt;
  const std::string_view span = text.substr(begin, end - begin);
  ProposalPlace place{begin, end, {}};
  const std::size_t blank = span.find(' ');
  if (blank != std::string_view::npos && language == "en") {
    const std::string article(span.substr(0, blank));
    if (Lower(article) == "a" || Lower(article) == "an") {
      place.begin = begin + blank + 1;
      place.article = article;
    }
  }
  if (place.begin >= end ||
      text.substr(place.begin, end - place.begin).find_first_of(" -") != std::string_view::npos) {
    return std::nullopt;
  }
  return place;
}

std::string InSpan(const ProposalPlace& place, const std::string& word) {
  return place.article.empty() ? word : AgreeingArticle(place.article, word) + " " + word;
}

std::vector<std::string> ForSpan(const ProposalPlace& place, const std::vector<std::string>& words,
                                 const WordCandidates& candidates) {
  std::vector<std::string> spanned;
  for (const std::string& word : words) {
    std::string text = InSpan(place, word);
    const std::string lower = Lower(text);
    const auto same = [&lower](const Candidate& c) { return Lower(c.text) == lower; };
    if (std::any_of(candidates.candidates.begin(), candidates.candidates.end(), same)) continue;
    spanned.push_back(std::move(text));
  }
  return spanned;
}

}  // namespace thesaurus
