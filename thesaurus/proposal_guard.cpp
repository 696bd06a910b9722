/*
 * Checks replacement words proposed for one word of a sentence and drops those that do not fit.
 * Keep removes repeats and passes each remaining proposal to Judge, which runs from cheap tests on
 * letters and capitals to spelling, shared lemmas, antonyms and finally evidence that the meaning
 * is close. The first test that decides ends the check, so a proposal that reaches the end without
 * support is refused. Comparisons of words use case-folded text, and the lemmas of the last judged
 * word are kept between calls, so Judge changes the object.
 */
#include "thesaurus/proposal_guard.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <utility>

#include "morphology/english_forms.h"
#include "morphology/hunspell_dictionary.h"
#include "spin/char_case.h"
#include "spin/utf8.h"
#include "thesaurus/wordnet_antonyms.h"

namespace thesaurus {
namespace {

// The loop has no increment because DecodeUtf8 moves i past each character it reads.
std::string Folded(std::string_view word) {
  std::string folded;
  for (std::size_t i = 0; i < word.size();)
    spin::AppendUtf8(folded, spin::FoldCase(spin::DecodeUtf8(word, i)));
  return folded;
}

struct Shape {
  std::size_t letters = 0;
  std::size_t capitals = 0;
  bool onlyLetters = true;
  bool firstCapital = false;
};

// Characters that are not letters clear onlyLetters but are not counted, so firstCapital describes
// the first letter, not the first character. "eBook" gives 5 letters, 1 capital and firstCapital
// false. An empty word leaves onlyLetters true with 0 letters, which is why Judge tests the count
// as well.
Shape ShapeOf(std::string_view word) {
  Shape shape;
  for (std::size_t i = 0; i < word.size();) {
    const char32_t c = spin::DecodeUtf8(word, i);
    if (u_isalpha(static_cast<UChar32>(c)) == 0) {
      shape.onlyLetters = false;
      continue;
    }
    const bool capital = spin::IsUpperCase(c);
    if (shape.letters == 0) shape.firstCapital = capital;
    ++shape.letters;
    if (capital) ++shape.capitals;
  }
  return shape;
}

// Whether the bytes before `begin` end a sentence (or there are none).
bool StartsSentence(std::string_view sentence, std::size_t begin) {
  // Walks back over blanks, quotes and an opening bracket to the first byte that tells something.
  // In 'Stop. "Big' the quote and the space before "Big" are skipped and the full stop gives true;
  // after a comma the answer is false.
  std::size_t i = begin;
  while (i > 0) {
    const char c = sentence[i - 1];
    if (c == ' ' || c == '\t' || c == '"' || c == '\'' || c == '(' || c == '\r' || c == '\n') {
      --i;
      continue;
    }
    return c == '.' || c == '!' || c == '?' || c == ':';
  }
  return true;
}

// Needs a non-empty word, since the first character is decoded without a check. Its callers use it
// only after Judge has found at least two letters.
std::string CapitalisedFirst(const std::string& word) {
  std::size_t i = 0;
  const char32_t first = spin::DecodeUtf8(word, i);
  std::string out;
  spin::AppendUtf8(out, spin::UpperCase(first));
  out += word.substr(i);
  return out;
}

// One of the two a start of the other, the shorter of at least 4 letters:
// "bright" and "brightness", "bright" and "brightly".
bool SameStem(const std::string& a, const std::string& b) {
  const std::string& shorter = a.size() <= b.size() ? a : b;
  const std::string& longer = a.size() <= b.size() ? b : a;
  return spin::CharCount(shorter) >= 4 && longer.compare(0, shorter.size(), shorter) == 0;
}

bool Meets(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  return std::any_of(a.begin(), a.end(), [&](const std::string& x) {
    return std::find(b.begin(), b.end(), x) != b.end();
  });
}

}  // namespace

const char* VerdictName(ProposalVerdict verdict) {
  switch (verdict) {
    case ProposalVerdict::kKept:
      return "kept";
    case ProposalVerdict::kNotAWord:
      return "not a word";
    case ProposalVerdict::kName:
      return "name";
    case ProposalVerdict::kSameWord:
      return "same word";
    case ProposalVerdict::kAntonym:
      return "antonym";
    case ProposalVerdict::kUnvouched:
      return "unvouched";
  }
  return "";
}

// A null dictionary turns off the spelling tests and leaves each word as its only lemma; a null
// antonym table or an empty similarity function skips just that test.
ProposalGuard::ProposalGuard(std::string language, morphology::HunspellDictionary* dictionary,
                             const WordNetAntonyms* antonyms, WordSimilarity similarity,
                             ProposalGuardOptions options)
    : language_(std::move(language)),
      dictionary_(dictionary),
      antonyms_(antonyms),
      similarity_(std::move(similarity)),
      options_(options) {}

// Expects a folded word and puts it first in the result, so two equal words share a lemma even
// without a dictionary. Lemmas are folded before the duplicate check, as the dictionary may return
// capitals.
std::vector<std::string> ProposalGuard::LemmasOf(const std::string& folded) {
  std::vector<std::string> lemmas{folded};
  if (dictionary_ == nullptr) return lemmas;
  const auto add = [&](const std::string& lemma) {
    const std::string f = Folded(lemma);
    if (std::find(lemmas.begin(), lemmas.end(), f) == lemmas.end()) lemmas.push_back(f);
  };
  if (language_ == "en") {
    for (const morphology::EnglishReading& r : morphology::AnalyzeEnglish(folded, *dictionary_)) {
      add(r.lemma);
    }
  } else {
    for (const std::string& stem : dictionary_->Stem(folded)) add(stem);
  }
  return lemmas;
}

// The offsets are bytes, with begin <= end <= the sentence's size. The order of the tests matters:
// a proposal that is both a form of the word and listed among its senses is refused as the same
// word.
ProposalVerdict ProposalGuard::Judge(std::string_view sentence, std::size_t begin, std::size_t end,
                                     const WordCandidates& candidates, std::string_view proposal) {
  const std::string_view word = sentence.substr(begin, end - begin);
  const Shape shape = ShapeOf(proposal);
  const Shape wordShape = ShapeOf(word);
  if (!shape.onlyLetters || shape.letters < 2) return ProposalVerdict::kNotAWord;
  // An acronym, unless the word is written in capitals itself.
  if (shape.capitals == shape.letters && wordShape.capitals != wordShape.letters) {
    return ProposalVerdict::kNotAWord;
  }

  // Names. Capitals inside a word ("iPhone") make one too.
  const bool wordCapital = wordShape.firstCapital;
  // German writes nouns with a capital, so there a capital inside a sentence marks a name only if
  // the candidates carry no headword.
  const bool wordIsName = wordCapital && !StartsSentence(sentence, begin) &&
                          (language_ != "de" || candidates.headword.empty());
  if (wordIsName) return ProposalVerdict::kName;
  if (shape.capitals > (shape.firstCapital ? 1U : 0U)) return ProposalVerdict::kName;
  if (shape.firstCapital && (!wordCapital || language_ != "de")) {
    // A capital for a lower-case word; at a sentence's start, a capital the
    // dictionary keeps in lower case is the start's, not a name's.
    const std::string lower = Folded(proposal);
    // Without a dictionary nothing can show that the capital comes from the sentence's start, so
    // the proposal counts as a name.
    if (!wordCapital || dictionary_ == nullptr || !dictionary_->Spell(lower)) {
      return ProposalVerdict::kName;
    }
  } else if (!shape.firstCapital && dictionary_ != nullptr && language_ != "de" &&
             !dictionary_->Spell(proposal) &&
             dictionary_->Spell(CapitalisedFirst(std::string(proposal)))) {
    return ProposalVerdict::kName;  // "paris": the dictionary knows it capitalised only
  }

  // A piece of a word ("mon", "es") is no word the dictionary knows.
  if (dictionary_ != nullptr && !dictionary_->Spell(proposal) &&
      !dictionary_->Spell(CapitalisedFirst(std::string(proposal)))) {
    return ProposalVerdict::kNotAWord;
  }

  const std::string folded = Folded(proposal);
  const std::string foldedWord = Folded(word);
  const std::vector<std::string> lemmas = LemmasOf(folded);
  // The word's lemmas, kept for its next proposals.
  if (foldedWord != lemmasWord_) {
    lemmasWord_ = foldedWord;
    wordLemmas_ = LemmasOf(foldedWord);
  }
  // A copy, because the headword added below belongs to these candidates and must not enter the
  // lemmas kept for the word.
  std::vector<std::string> wordLemmas = wordLemmas_;
  if (!candidates.headword.empty()) {
    const std::string head = Folded(candidates.headword);
    if (std::find(wordLemmas.begin(), wordLemmas.end(), head) == wordLemmas.end()) {
      wordLemmas.push_back(head);
    }
  }
  if (Meets(lemmas, wordLemmas)) return ProposalVerdict::kSameWord;
  for (const std::string& a : lemmas) {
    for (const std::string& b : wordLemmas) {
      if (SameStem(a, b)) return ProposalVerdict::kSameWord;
    }
  }

  // A match with another relation is only noted, not returned, so that an antonym entry in a later
  // sense or in the antonym table still wins.
  bool inSenses = false;
  for (const Sense& sense : candidates.senses) {
    for (const SenseTerm& term : sense.terms) {
      const std::string t = Folded(term.text);
      if (std::find(lemmas.begin(), lemmas.end(), t) == lemmas.end()) continue;
      if (term.relation == Relation::kAntonym) return ProposalVerdict::kAntonym;
      inSenses = true;
    }
  }
  if (antonyms_ != nullptr) {
    for (const std::string& a : lemmas) {
      for (const std::string& b : wordLemmas) {
        if (antonyms_->Opposed(b, a)) return ProposalVerdict::kAntonym;
      }
    }
  }
  if (inSenses) return ProposalVerdict::kKept;
  for (const Candidate& c : candidates.candidates) {
    if (Folded(c.text) == folded || Folded(c.term) == folded) return ProposalVerdict::kKept;
  }
  // The last chance for a proposal found in no list; a similarity equal to the minimum is enough.
  if (similarity_ && similarity_(word, proposal) >= options_.minSimilarity) {
    return ProposalVerdict::kKept;
  }
  return ProposalVerdict::kUnvouched;
}

std::vector<std::string> ProposalGuard::Keep(std::string_view sentence, std::size_t begin,
                                             std::size_t end, const WordCandidates& candidates,
                                             const std::vector<std::string>& proposals) {
  // Starts with the candidates already listed, so that a proposal repeating one is dropped.
  std::vector<std::string> seen;
  for (const Candidate& c : candidates.candidates) seen.push_back(Folded(c.text));
  const bool capital = ShapeOf(sentence.substr(begin, end - begin)).firstCapital;
  std::vector<std::string> kept;
  for (const std::string& proposal : proposals) {
    const std::string folded = Folded(proposal);
    if (std::find(seen.begin(), seen.end(), folded) != seen.end()) continue;
    // Recorded before judging, so the first spelling decides: if "Paris" is refused, a later
    // "paris" is not tried.
    seen.push_back(folded);
    if (Judge(sentence, begin, end, candidates, proposal) != ProposalVerdict::kKept) continue;
    // Gives the proposal the capital of the word it replaces: "large" for "Big" becomes "Large".
    kept.push_back(capital && !ShapeOf(proposal).firstCapital ? CapitalisedFirst(proposal)
                                                              : proposal);
  }
  return kept;
}

}  // namespace thesaurus
