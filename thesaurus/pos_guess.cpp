/*
 * Guesses a word's part of speech by adding up points for noun, verb, adjective and adverb and
 * taking the highest one that the word's form and known senses allow. FillNeighbours prepares a
 * PosQuery from the text around the word: up to three lower-case tokens on either side and, for
 * German, whether the neighbours are capitalised. GuessPos seeds the points from the sense counts
 * and passes them to the English or German rules, or to a rule that looks at the ending alone.
 * PosByShape supplies the endings to both the German rules and that last one.
 */
#include "thesaurus/pos_guess.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "spin/char_case.h"
#include "spin/utf8.h"
#include "spin/variation.h"

namespace thesaurus {
namespace {

using WordSet = std::set<std::string, std::less<>>;

// The word lists are matched against tokens from FillNeighbours, which are lower case, so the
// entries must be too. A word may stand in several lists: "that" and "which" are here and among
// the pronouns, and GuessEnglish has to keep them from scoring as both.
const WordSet& EnglishDeterminers() {
  static const WordSet words{"a",      "an",      "the",     "this",  "that",  "these", "those",
                             "my",     "your",    "his",     "her",   "its",   "our",   "their",
                             "some",   "any",     "no",      "every", "each",  "many",  "much",
                             "few",    "several", "another", "such",  "whose", "all",   "both",
                             "either", "neither", "what",    "which", "'s"};
  return words;
}
const WordSet& EnglishModals() {
  static const WordSet words{
      "will",     "would",    "can",       "could", "shall",  "should",  "may",   "might", "must",
      "do",       "does",     "did",       "don't", "didn't", "doesn't", "won't", "can't", "cannot",
      "couldn't", "wouldn't", "shouldn't", "let",   "please", "'ll",     "n't"};
  return words;
}
const WordSet& EnglishBe() {
  static const WordSet words{"is",    "are",   "was",    "were",   "be",     "been",    "being",
                             "am",    "'m",    "'re",    "isn't",  "aren't", "wasn't",  "weren't",
                             "seem",  "seems", "seemed", "become", "became", "becomes", "look",
                             "looks", "feel",  "feels",  "felt",   "get",    "got",     "gets"};
  return words;
}
const WordSet& EnglishHave() {
  static const WordSet words{"have", "has",     "had",    "having", "'ve",
                             "'d",   "haven't", "hasn't", "hadn't"};
  return words;
}
const WordSet& EnglishPronouns() {
  static const WordSet words{"i",   "you",   "he",   "she",   "it",     "we", "they",
                             "who", "which", "that", "there", "people", "one"};
  return words;
}
// "to" is left out on purpose of the rules: GuessEnglish treats it as a sign of a verb, while a
// word from this list speaks against one.
const WordSet& EnglishPrepositions() {
  static const WordSet words{"of",      "in",     "on",      "at",      "for",    "with",
                             "by",      "from",   "about",   "into",    "over",   "under",
                             "after",   "before", "between", "through", "during", "without",
                             "against", "among",  "within",  "upon",    "across", "behind",
                             "towards", "toward", "like",    "than"};
  return words;
}
const WordSet& EnglishDegree() {
  static const WordSet words{"very",   "too",  "so",    "quite",      "rather",    "more",
                             "most",   "less", "least", "extremely",  "really",    "pretty",
                             "fairly", "as",   "how",   "incredibly", "especially"};
  return words;
}
// "ihr" is also a subject pronoun and "sein" also a copula, so a word after either can collect
// points from more than one German rule.
const WordSet& GermanArticles() {
  static const WordSet words{"der",    "die",    "das",   "den",    "dem",   "des",  "ein",
                             "eine",   "einen",  "einem", "einer",  "eines", "kein", "keine",
                             "mein",   "meine",  "sein",  "seine",  "ihr",   "ihre", "unser",
                             "unsere", "dieser", "diese", "dieses", "jeder", "jede", "jedes"};
  return words;
}

// Compares bytes, which also works for Cyrillic or Polish tails: in valid UTF-8 a whole character
// cannot match from the middle of another. A word equal to the tail counts as ending with it.
bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Goes by code points rather than bytes, so a letter such as "Ö" reaches LowerCase whole.
std::string Lower(std::string_view text) {
  std::string out;
  for (char32_t c : spin::ToUtf32(text)) spin::AppendUtf8(out, spin::LowerCase(c));
  return out;
}

// The slot of one part of speech in score and in senseCounts. It expects a single value; a set of
// several would fall through to the noun's slot.
int Index(PartOfSpeech pos) {
  switch (pos) {
    case kNoun:
      return 0;
    case kVerb:
      return 1;
    case kAdjective:
      return 2;
    case kAdverb:
      return 3;
  }
  return 0;
}

// The order settles ties: GuessPos replaces its best only on a strictly higher score, so the
// earlier entry wins.
constexpr PartOfSpeech kOrder[] = {kNoun, kVerb, kAdjective, kAdverb};

// Each clue adds or takes points on top of the seed from GuessPos, and clues add up rather than
// exclude each other. A new rule therefore has to be weighed against those that can fire along
// with it.
void GuessEnglish(const PosQuery& q, std::array<double, 4>& score) {
  const std::string word = Lower(q.word);
  // A missing neighbour reads as ".", the token for a sentence end, so the edge of the text and
  // the edge of a sentence score alike.
  const std::string prev = q.before.empty() ? "." : q.before.back();
  const std::string prev2 = q.before.size() < 2 ? "." : q.before[q.before.size() - 2];
  const std::string next = q.after.empty() ? "." : q.after.front();
  auto bump = [&score](PartOfSpeech pos, double by) { score[Index(pos)] += by; };
  if (EnglishDeterminers().count(prev)) {
    bump(kNoun, 2);
    bump(kAdjective, 1.5);
    bump(kVerb, -3);
    bump(kAdverb, -2);
    // "a bright boy": an adjective before a word that is no verb or stop.
    if (next != "." && !EnglishPrepositions().count(next) && !EnglishBe().count(next) &&
        !EnglishModals().count(next) && next != "and" && next != "or" && next != "," &&
        next != "to") {
      // In "a bright boy" the adjective reaches 1.5 + 1 = 2.5 against 2 for the noun. In "the
      // light of" the next word is a preposition, so the noun gets 2 + 1, and one more for "of"
      // below.
      bump(kAdjective, 1);
    } else {
      bump(kNoun, 1);
    }
  }
  // After "going to" or "want to" the verb gets 3.5 in all; a plain "to" gives 2.5.
  if (prev == "to") {
    bump(kVerb, 2.5);
    if (prev2 == "going" || prev2 == "want" || prev2 == "have" || prev2 == "used") {
      bump(kVerb, 1);
    }
  }
  if (EnglishModals().count(prev)) {
    bump(kVerb, 3);
    bump(kNoun, -1);
  }
  // "that" and "which" are excluded because the determiner rule above has already scored them,
  // with 3 points against a verb.
  if (EnglishPronouns().count(prev) && prev != "that" && prev != "which") bump(kVerb, 2);
  if (EnglishBe().count(prev)) {
    bump(kAdjective, 1.5);
    bump(kVerb, 0.5);
    bump(kNoun, -0.5);
  }
  // "has finished": a participle; "has real projects": no verb.
  if (EnglishHave().count(prev)) {
    // kAnyPos means that the form tells nothing, so it does not count as evidence of a verb form.
    const bool inflectedVerb = q.formPos != kAnyPos && (q.formPos & kVerb) != 0;
    bump(kVerb, inflectedVerb ? 2 : -0.5);
  }
  if (EnglishDegree().count(prev)) {
    bump(kAdjective, 2);
    bump(kAdverb, 1.5);
    bump(kNoun, -1);
    bump(kVerb, -1.5);
  }
  if (EnglishPrepositions().count(prev)) {
    bump(kNoun, 1.5);
    bump(kVerb, -1);
  }
  // "her" is a determiner as well as an object; a single condition keeps it from adding the points
  // twice.
  if (EnglishDeterminers().count(next) || next == "him" || next == "them" || next == "me" ||
      next == "us" || next == "it" || next == "her") {
    bump(kVerb, 1.5);
    bump(kAdjective, -0.5);
  }
  if (next == "of") bump(kNoun, 1);
  if (EnglishHave().count(next)) bump(kNoun, 1.5);
  // A word the thesaurus knows mainly as an adjective before it: a noun;
  // a noun after it ("real projects", "project manager").
  if (q.previousPos == kAdjective && !EnglishDeterminers().count(prev)) {
    bump(kNoun, 1.5);
    bump(kVerb, -1);
  }
  // A determiner after the word is excluded here, as one before it is above, since the rules for
  // determiners already cover both.
  if (q.nextPos == kNoun && !EnglishDeterminers().count(next)) bump(kAdjective, 1);
  if (EnglishBe().count(next) || EnglishModals().count(next)) bump(kNoun, 1);
  if (EndsWith(word, "ly")) bump(kAdverb, 1.5);
  if ((prev == "." || prev == ",") && next == ".") bump(kAdverb, 0.5);
  // "Open the door" gives the verb 1.5 for the determiner after it and 1 more here.
  if (prev == "." && EnglishDeterminers().count(next)) bump(kVerb, 1);  // imperative
  // The endings in one condition share a single bump, so a word gains from each group at most
  // once.
  if (EndsWith(word, "ness") || EndsWith(word, "tion") || EndsWith(word, "ment")) bump(kNoun, 1);
  if (EndsWith(word, "ous") || EndsWith(word, "ful") || EndsWith(word, "ive") ||
      EndsWith(word, "able") || EndsWith(word, "ible") || EndsWith(word, "al")) {
    bump(kAdjective, 0.5);
  }
}

// German words around the guess: subject pronouns, prepositions that hold
// an article ("im" is "in dem"), copulas and common adverbs.
const WordSet& GermanSubjectPronouns() {
  static const WordSet words{"ich", "du", "er", "sie", "es", "wir", "ihr", "man"};
  return words;
}
const WordSet& GermanContractions() {
  static const WordSet words{"im", "am", "zum", "zur", "beim", "vom", "ins", "ans", "aufs"};
  return words;
}
// "zu" is listed for phrases such as "zu klein"; GuessGerman skips it when it follows the word,
// where it belongs to a verb.
const WordSet& GermanCopulas() {
  static const WordSet words{"ist",    "sind",  "war",     "waren", "bin",    "bist",
                             "seid",   "wird",  "werden",  "wurde", "wurden", "sein",
                             "bleibt", "blieb", "scheint", "zu"};
  return words;
}
// The list serves twice: a word in it gets 3 points as an adverb, and a capitalised one before the
// word, as in "Heute regnet es", is not taken for a subject.
const WordSet& GermanAdverbs() {
  static const WordSet words{
      "heute",      "gestern",  "morgen",   "morgens",   "abends",    "nachts",     "mittags",
      "jetzt",      "immer",    "oft",      "nie",       "niemals",   "manchmal",   "bald",
      "schon",      "noch",     "auch",     "nur",       "sehr",      "gern",       "gerne",
      "lieber",     "hier",     "dort",     "dann",      "danach",    "damals",     "sofort",
      "endlich",    "bereits",  "wieder",   "fast",      "kaum",      "etwa",       "vielleicht",
      "leider",     "zusammen", "allein",   "selbst",    "selten",    "hinunter",   "hinauf",
      "hinaus",     "hinein",   "herunter", "herauf",    "heraus",    "herein",     "zurück",
      "vorbei",     "oben",     "unten",    "draußen",   "drinnen",   "überall",    "genug",
      "sogar",      "eher",     "ziemlich", "besonders", "trotzdem",  "deshalb",    "darum",
      "inzwischen", "meistens", "zuerst",   "zuletzt",   "plötzlich", "sicherlich", "natürlich"};
  return words;
}

// An ending an adjective takes before its noun ("kleine", "guten").
bool GermanAdjectiveEnding(std::string_view lower) {
  // The length is in bytes and keeps out short words such as "er" and "den", which end the same
  // way.
  return lower.size() >= 4 &&
         (EndsWith(lower, "e") || EndsWith(lower, "en") || EndsWith(lower, "er") ||
          EndsWith(lower, "es") || EndsWith(lower, "em"));
}

// German: a capital marks a noun but at a sentence start; an adjective
// with an ending stands before its noun, without one it is an adverb but
// beside "sein" or "werden"; the finite verb follows its subject or comes
// before a subject pronoun; the dictionary's stems tell verb forms.
void GuessGerman(const PosQuery& q, std::array<double, 4>& score) {
  auto bump = [&score](PartOfSpeech pos, double by) { score[Index(pos)] += by; };
  const std::string lower = Lower(q.word);
  const std::string prev = q.before.empty() ? "." : q.before.back();
  const std::string next = q.after.empty() ? "." : q.after.front();
  const bool capital = spin::StartsWithCapital(q.word);
  const bool ending = GermanAdjectiveEnding(lower);
  const bool afterArticle = GermanArticles().count(prev) || GermanContractions().count(prev);
  // Tokens are lower case, so nextCapital brings back the case of the next word. Pronouns and
  // articles are excluded because "Sie" can have a capital without being a noun.
  const bool beforeNoun = ending && q.nextCapital && !GermanSubjectPronouns().count(next) &&
                          !GermanArticles().count(next);
  const bool beforeSubject = GermanSubjectPronouns().count(next) > 0;
  // "zeigt" has the stem "zeigen": a verb's form (a word ending in -en is
  // its own stem, verb or not; "wunderbar" is an adjective by its suffix).
  const PosSet shape = PosByShape("de", lower);
  const bool verbStem = (q.formPos & kVerb) != 0 && shape != kAdjective && !EndsWith(lower, "en") &&
                        !EndsWith(lower, "ern") && !EndsWith(lower, "eln");
  // A capitalised word before is taken for a noun and so for a subject: in "Der Hund läuft" it
  // gives "läuft" the verb's points.
  const bool afterSubject =
      GermanSubjectPronouns().count(prev) ||
      (q.previousCapital && !GermanArticles().count(prev) && !GermanAdverbs().count(prev));
  if (GermanAdverbs().count(lower)) bump(kAdverb, 3);
  // Inside a sentence the capital decides almost alone: 4 points are more than a hundred senses of
  // another kind would seed (3.69). At a sentence start it proves nothing, so the next word is
  // asked instead.
  if (capital && !q.sentenceStart) {
    bump(kNoun, 4);
  } else if (!capital) {
    bump(kNoun, -4);
  } else if (beforeSubject || GermanArticles().count(next)) {
    bump(kVerb, 2.5);  // "Gießen Sie den Boden", "Öffne das Fenster"
  } else if (beforeNoun) {
    bump(kAdjective, 2.5);  // "Starker Regen"
  } else {
    bump(kNoun, 2);
  }
  if (prev == "zu" && !beforeNoun) bump(kVerb, 2);  // not "zu fairen Preisen"
  // The shape comes from the lower-case word, so that a capital, scored above, does not count a
  // second time as a noun.
  for (PartOfSpeech pos : kOrder) {
    if ((shape & pos) != 0) bump(pos, 1);
  }
  // The clues below tell adjective, verb and adverb apart for lower-case words, whose noun score
  // has already lost 4.
  if (capital) return;
  if (shape == 0) bump(kAdjective, 0.5);  // "schnell", "gut"
  if (afterArticle) bump(kAdjective, 2);
  if (beforeNoun) bump(kAdjective, 2);
  if (verbStem) bump(kVerb, 1.5);
  if ((afterSubject || beforeSubject) && shape != kAdjective) bump(kVerb, 1.5);
  // For a word without an ending, the copula decides. "läuft schnell" gives the adverb 1.5 against
  // 0.5 for the adjective; "ist schnell" gives the adjective 0.5 + 1.5 = 2.
  if (!ending && !afterArticle && !verbStem) {
    // "zu" after the word is a verb's particle ("hören genau zu"); at a
    // clause's end, "war ziemlich kalt".
    bool copula = GermanCopulas().count(prev) || (next != "zu" && GermanCopulas().count(next));
    if (next == "." || next == ",") {
      // Searches back through the tokens kept, nearest first, and stops at a comma or sentence end
      // so that a copula of another clause does not count.
      for (auto w = q.before.rbegin(); w != q.before.rend() && *w != "." && *w != ","; ++w) {
        copula = copula || GermanCopulas().count(*w) > 0;
      }
    }
    bump(copula ? kAdjective : kAdverb, 1.5);  // "ist schnell", "läuft schnell"
  }
}

// For a language PosByShape does not know, the shape is 0 and the seeds from the sense counts
// decide alone.
void GuessByShape(const PosQuery& q, std::array<double, 4>& score) {
  const PosSet shape = PosByShape(q.language, Lower(q.word));
  for (PartOfSpeech pos : kOrder) {
    if ((shape & pos) != 0) score[Index(pos)] += 1.5;
  }
}

// Whether the words either side of bytes [begin, end) start with a
// capital; a sentence end or a comma between leaves it false.
void MarkCapitals(std::string_view text, std::size_t begin, std::size_t end, PosQuery& query) {
  const auto stop = [](UChar32 c) {
    return c == '.' || c == '!' || c == '?' || c == ';' || c == ':' || c == '\n' || c == ',';
  };
  const auto capital = [](UChar32 c) { return u_isupper(c) || u_istitle(c); };
  const std::int32_t size = static_cast<std::int32_t>(text.size());
  for (std::int32_t i = static_cast<std::int32_t>(end); i < size;) {
    UChar32 c;
    U8_NEXT(text.data(), i, size, c);
    // ICU's macros give a negative value for malformed UTF-8; such bytes are passed over.
    if (c < 0) continue;
    // A digit also counts as the start of a word, so in "3 Hunde" it ends the search with the flag
    // false.
    if (u_isalnum(c)) {
      query.nextCapital = capital(c);
      break;
    }
    if (stop(c)) break;
  }
  // Back to the previous word's end, then over it to its first letter.
  std::int32_t i = static_cast<std::int32_t>(begin);
  UChar32 c = 0;
  while (i > 0) {
    U8_PREV(text.data(), 0, i, c);
    if (c >= 0 && (u_isalnum(c) || stop(c))) break;
  }
  // c is the last character read. A stop, a blank at the start of the text or the initial 0 all
  // mean that no word comes before.
  if (c < 0 || !u_isalnum(c)) return;
  UChar32 first = c;
  while (i > 0) {
    // The step back is tried on a copy, so i moves only over characters that belong to the word.
    // Hyphens and apostrophes are crossed but never become first: "E-Mail" ends with "E".
    std::int32_t at = i;
    U8_PREV(text.data(), 0, at, c);
    if (c < 0 || !(u_isalnum(c) || c == '-' || c == '\'' || c == 0x2019)) break;
    i = at;
    if (u_isalnum(c)) first = c;
  }
  query.previousCapital = capital(first);
}

}  // namespace

// Lists are tried from the top and the first matching ending decides, so moving a list or a tail
// can change results. Apart from the German test for a capital, the word is expected in lower
// case. The result can hold several parts of speech, and 0 means that the shape tells nothing.
PosSet PosByShape(std::string_view language, std::string_view word) {
  if (language == "de") {
    if (spin::StartsWithCapital(word)) return kNoun;
    for (const char* tail : {"lich", "ig", "isch", "bar", "sam", "los", "haft"}) {
      if (EndsWith(word, tail)) return kAdjective;
    }
    if (EndsWith(word, "en") || EndsWith(word, "ern") || EndsWith(word, "eln")) return kVerb;
    return 0;
  }
  if (language == "ru") {
    for (const char* tail : {"ый", "ий", "ой", "ая", "яя", "ое", "ее", "ые", "ие", "ого", "его",
                             "ому", "ему", "ым", "им", "ых", "их", "ую", "юю"}) {
      if (EndsWith(word, tail)) return kAdjective;
    }
    for (const char* tail : {"ть", "ться", "ти", "чь", "л", "ла", "ло", "ли", "ет", "ют", "ит",
                             "ат", "ят", "ешь", "ишь", "ем", "ете", "ите", "ся"}) {
      if (EndsWith(word, tail)) return kVerb;
    }
    // The size is in bytes, two for each Cyrillic letter, so this asks for more than three
    // letters: "окно" may be an adverb or a noun, "это" falls through to noun.
    if (EndsWith(word, "о") && word.size() > 6) return kAdverb | kNoun;
    return kNoun;
  }
  if (language == "pl") {
    for (const char* tail :
         {"ny", "na",  "ne",  "ny",  "wy",  "wa",  "we",  "ki", "ka", "kie", "ty", "ta",
          "te", "ego", "emu", "ymi", "ych", "iej", "owy", "ły", "ła", "ły",  "ni"}) {
      // These endings do not separate adjective from noun, so both are returned; GuessByShape
      // gives them equal points and the sense counts decide.
      if (EndsWith(word, tail)) return kAdjective | kNoun;
    }
    for (const char* tail :
         {"ć", "ać", "eć", "ić", "yć", "ować", "ł", "ła", "li", "ją", "ją", "uje", "uję"}) {
      if (EndsWith(word, tail)) return kVerb;
    }
    return kNoun;
  }
  return 0;
}

// Narrows the choice first and scores afterwards: the rules may give points to any part of speech,
// but only those left in allowed can win.
PartOfSpeech GuessPos(const PosQuery& query) {
  std::array<double, 4> score{};
  const int total =
      query.senseCounts[0] + query.senseCounts[1] + query.senseCounts[2] + query.senseCounts[3];
  PosSet allowed = query.formPos == 0 ? kAnyPos : query.formPos;
  if (total > 0) {
    PosSet known = 0;
    for (PartOfSpeech pos : kOrder) {
      if (query.senseCounts[static_cast<std::size_t>(Index(pos))] > 0) known |= pos;
    }
    // The senses narrow the form's choice only when the two overlap. If the form allows just a
    // verb and the senses are all nouns, the form stands; otherwise nothing would be left to
    // choose.
    if ((known & allowed) != 0) allowed &= known;
  }
  for (PartOfSpeech pos : kOrder) {
    const int count = query.senseCounts[static_cast<std::size_t>(Index(pos))];
    // The logarithm keeps frequent senses from drowning the context: one sense gives 0.55 and ten
    // give 1.92, less than the 2.5 points of a single "to" in English.
    score[static_cast<std::size_t>(Index(pos))] = total > 0 ? std::log1p(count) * 0.8 : 0;
  }
  if (query.language == "en") {
    GuessEnglish(query, score);
  } else if (query.language == "de") {
    GuessGerman(query, score);
  } else {
    GuessByShape(query, score);
  }
  PartOfSpeech best = kNoun;
  double bestScore = -1e9;
  bool any = false;
  for (PartOfSpeech pos : kOrder) {
    if ((allowed & pos) == 0) continue;
    const double s = score[static_cast<std::size_t>(Index(pos))];
    // The first allowed entry is taken whatever its score. With no counts and no clues every score
    // is 0, and the noun wins if it is allowed.
    if (!any || s > bestScore) {
      best = pos;
      bestScore = s;
      any = true;
    }
  }
  // Reached when formPos has bits but none of the four in kOrder; 0 is none of the named parts of
  // speech.
  if (!any) return static_cast<PartOfSpeech>(0);
  return best;
}

// The word is the bytes [begin, end) of text. query.language must be set before the call, since
// only German gets its capitals marked.
void FillNeighbours(std::string_view text, std::size_t begin, std::size_t end, PosQuery& query) {
  // Tokens: words (letters, digits, apostrophes and hyphens inside), and
  // sentence ends as ".". At most three on either side, from at most 80
  // bytes, a token cut by that limit left out. Tokenising stops once it has
  // `most` tokens.
  const auto tokenize = [&text](std::size_t from, std::size_t to, std::size_t most) {
    std::vector<std::string> tokens;
    std::string current;
    std::int32_t i = static_cast<std::int32_t>(from);
    const std::int32_t stop = static_cast<std::int32_t>(to);
    while (i < stop) {
      UChar32 c;
      U8_NEXT(text.data(), i, stop, c);
      // A malformed byte is skipped without ending the current token; this also covers a character
      // cut in half by the edge of the window.
      if (c < 0) continue;
      if (c < 0x80) {  // ASCII, most of a text: no lookup of its class or case
        const bool alnum =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        // An apostrophe or hyphen joins a token only once it has begun, so "don't" stays whole and
        // a dash standing alone is dropped.
        if (alnum || ((c == '\'' || c == '-') && !current.empty())) {
          current += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
          continue;
        }
      } else if (u_isalnum(c) || (c == 0x2019 && !current.empty())) {
        // The curly apostrophe becomes the plain one, so that "don’t" matches the entry in the
        // word lists.
        spin::AppendUtf8(current, spin::LowerCase(static_cast<char32_t>(c == 0x2019 ? '\'' : c)));
        continue;
      }
      if (!current.empty()) tokens.push_back(std::move(current));
      // A moved-from string has no promised content, so it is cleared before the next token.
      current.clear();
      if (c == '.' || c == '!' || c == '?' || c == ';' || c == ':' || c == '\n') {
        tokens.emplace_back(".");
      } else if (c == ',') {
        tokens.emplace_back(",");
      }
      // A word and the mark after it are added in one step, so the result can hold one token more
      // than asked for.
      if (tokens.size() >= most) return tokens;
    }
    if (!current.empty()) tokens.push_back(std::move(current));
    return tokens;
  };
  constexpr std::size_t kAll = std::string::npos;
  const std::size_t windowBefore = begin > 80 ? begin - 80 : 0;
  // A blank ends a token whatever came before it: tokens from a blank are
  // the window's own. Four or more of them hold the last three (the one the
  // limit may cut is not among them); only fewer take the whole window.
  std::vector<std::string> before;
  // A short stretch is tried first, from the nearest blank at least 24 bytes back. With begin at
  // 200 the search runs down from 176, and a blank before 120, the window's start, is refused.
  const std::size_t blank = begin > 24 ? text.rfind(' ', begin - 24) : std::string::npos;
  if (blank != std::string::npos && blank >= windowBefore) before = tokenize(blank, begin, kAll);
  if (before.size() < 4) {
    before = tokenize(windowBefore, begin, kAll);
    if (windowBefore > 0 && !before.empty()) before.erase(before.begin());  // maybe cut
  }
  // The last three are the nearest, in text order, so before.back() is the word just before, as
  // the rules expect.
  if (before.size() > 3) before.erase(before.begin(), before.end() - 3);
  std::vector<std::string> after = tokenize(end, std::min(text.size(), end + 80), 4);
  // With fewer than four tokens and more text past the window, the last one may be a cut word and
  // is dropped. With four or more, a cut one lies beyond the three kept below.
  if (after.size() < 4 && end + 80 < text.size() && !after.empty()) after.pop_back();
  if (after.size() > 3) after.resize(3);
  // "n't" and "'s" split from their words, as the guess knows them.
  query.sentenceStart = before.empty() || before.back() == ".";
  // Moved only now, because sentenceStart above still had to read the list.
  query.before = std::move(before);
  query.after = std::move(after);
  // Tokens have lost their case, so the capitals are read from the text again.
  if (query.language == "de") MarkCapitals(text, begin, end, query);
}

}  // namespace thesaurus
