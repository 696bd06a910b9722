/*
 * Turns an English word into its possible readings, each a lemma with a form, and turns a lemma
 * into a wanted form. Both directions rest on the same two sources: tables of irregular words, and
 * Suffixed, which lists the spellings a suffix may produce. Inflection tries the tables first and
 * then takes the first listed spelling the dictionary accepts. Analysis works backwards: it strips
 * a suffix, guesses lemmas, and keeps a guess only if Suffixed leads from it back to the word and
 * the dictionary knows it. Nothing is stored between calls; the dictionary is passed in by the
 * caller.
 */
#include "morphology/english_forms.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "morphology/hunspell_dictionary.h"

namespace morphology {
namespace {

// Irregular verbs: base, past, past participle.
constexpr std::string_view kIrregularVerbs[][3] = {
    {"be", "was", "been"},
    {"arise", "arose", "arisen"},
    {"awake", "awoke", "awoken"},
    {"bear", "bore", "borne"},
    {"beat", "beat", "beaten"},
    {"become", "became", "become"},
    {"begin", "began", "begun"},
    {"bend", "bent", "bent"},
    {"bet", "bet", "bet"},
    {"bid", "bid", "bid"},
    {"bind", "bound", "bound"},
    {"bite", "bit", "bitten"},
    {"bleed", "bled", "bled"},
    {"blow", "blew", "blown"},
    {"break", "broke", "broken"},
    {"breed", "bred", "bred"},
    {"bring", "brought", "brought"},
    {"build", "built", "built"},
    {"burn", "burnt", "burnt"},
    {"burst", "burst", "burst"},
    {"buy", "bought", "bought"},
    {"cast", "cast", "cast"},
    {"catch", "caught", "caught"},
    {"choose", "chose", "chosen"},
    {"cling", "clung", "clung"},
    {"come", "came", "come"},
    {"cost", "cost", "cost"},
    {"creep", "crept", "crept"},
    {"cut", "cut", "cut"},
    {"deal", "dealt", "dealt"},
    {"dig", "dug", "dug"},
    {"do", "did", "done"},
    {"draw", "drew", "drawn"},
    {"dream", "dreamt", "dreamt"},
    {"drink", "drank", "drunk"},
    {"drive", "drove", "driven"},
    {"eat", "ate", "eaten"},
    {"fall", "fell", "fallen"},
    {"feed", "fed", "fed"},
    {"feel", "felt", "felt"},
    {"fight", "fought", "fought"},
    {"find", "found", "found"},
    {"flee", "fled", "fled"},
    {"fling", "flung", "flung"},
    {"fly", "flew", "flown"},
    {"forbid", "forbade", "forbidden"},
    {"forget", "forgot", "forgotten"},
    {"forgive", "forgave", "forgiven"},
    {"freeze", "froze", "frozen"},
    {"get", "got", "gotten"},
    {"give", "gave", "given"},
    {"go", "went", "gone"},
    {"grind", "ground", "ground"},
    {"grow", "grew", "grown"},
    {"hang", "hung", "hung"},
    {"have", "had", "had"},
    {"hear", "heard", "heard"},
    {"hide", "hid", "hidden"},
    {"hit", "hit", "hit"},
    {"hold", "held", "held"},
    {"hurt", "hurt", "hurt"},
    {"keep", "kept", "kept"},
    {"kneel", "knelt", "knelt"},
    {"know", "knew", "known"},
    {"lay", "laid", "laid"},
    {"lead", "led", "led"},
    {"lean", "leant", "leant"},
    {"leap", "leapt", "leapt"},
    {"learn", "learnt", "learnt"},
    {"leave", "left", "left"},
    {"lend", "lent", "lent"},
    {"let", "let", "let"},
    {"lie", "lay", "lain"},
    {"light", "lit", "lit"},
    {"lose", "lost", "lost"},
    {"make", "made", "made"},
    {"mean", "meant", "meant"},
    {"meet", "met", "met"},
    {"mistake", "mistook", "mistaken"},
    {"overcome", "overcame", "overcome"},
    {"pay", "paid", "paid"},
    {"put", "put", "put"},
    {"quit", "quit", "quit"},
    {"read", "read", "read"},
    {"rid", "rid", "rid"},
    {"ride", "rode", "ridden"},
    {"ring", "rang", "rung"},
    {"rise", "rose", "risen"},
    {"run", "ran", "run"},
    {"say", "said", "said"},
    {"see", "saw", "seen"},
    {"seek", "sought", "sought"},
    {"sell", "sold", "sold"},
    {"send", "sent", "sent"},
    {"set", "set", "set"},
    {"shake", "shook", "shaken"},
    {"shed", "shed", "shed"},
    {"shine", "shone", "shone"},
    {"shoot", "shot", "shot"},
    {"show", "showed", "shown"},
    {"shrink", "shrank", "shrunk"},
    {"shut", "shut", "shut"},
    {"sing", "sang", "sung"},
    {"sink", "sank", "sunk"},
    {"sit", "sat", "sat"},
    {"sleep", "slept", "slept"},
    {"slide", "slid", "slid"},
    {"sling", "slung", "slung"},
    {"slit", "slit", "slit"},
    {"speak", "spoke", "spoken"},
    {"speed", "sped", "sped"},
    {"spend", "spent", "spent"},
    {"spin", "spun", "spun"},
    {"spit", "spat", "spat"},
    {"split", "split", "split"},
    {"spread", "spread", "spread"},
    {"spring", "sprang", "sprung"},
    {"stand", "stood", "stood"},
    {"steal", "stole", "stolen"},
    {"stick", "stuck", "stuck"},
    {"sting", "stung", "stung"},
    {"stink", "stank", "stunk"},
    {"stride", "strode", "stridden"},
    {"strike", "struck", "struck"},
    {"strive", "strove", "striven"},
    {"swear", "swore", "sworn"},
    {"sweep", "swept", "swept"},
    {"swim", "swam", "swum"},
    {"swing", "swung", "swung"},
    {"take", "took", "taken"},
    {"teach", "taught", "taught"},
    {"tear", "tore", "torn"},
    {"tell", "told", "told"},
    {"think", "thought", "thought"},
    {"throw", "threw", "thrown"},
    {"thrust", "thrust", "thrust"},
    {"tread", "trod", "trodden"},
    {"understand", "understood", "understood"},
    {"undertake", "undertook", "undertaken"},
    {"upset", "upset", "upset"},
    {"wake", "woke", "woken"},
    {"wear", "wore", "worn"},
    {"weave", "wove", "woven"},
    {"weep", "wept", "wept"},
    {"win", "won", "won"},
    {"wind", "wound", "wound"},
    {"withdraw", "withdrew", "withdrawn"},
    {"wring", "wrung", "wrung"},
    {"write", "wrote", "written"},
};

// Singular, plural. Irregular searches the first column and AnalyzeEnglish the second, so a new
// row works in both directions at once. A plural found here is returned without asking the
// dictionary.
constexpr std::string_view kIrregularNouns[][2] = {
    {"man", "men"},
    {"woman", "women"},
    {"child", "children"},
    {"person", "people"},
    {"mouse", "mice"},
    {"foot", "feet"},
    {"tooth", "teeth"},
    {"goose", "geese"},
    {"ox", "oxen"},
    {"criterion", "criteria"},
    {"phenomenon", "phenomena"},
    {"analysis", "analyses"},
    {"crisis", "crises"},
    {"thesis", "theses"},
    {"basis", "bases"},
    {"life", "lives"},
    {"wife", "wives"},
    {"knife", "knives"},
    {"leaf", "leaves"},
    {"half", "halves"},
    {"wolf", "wolves"},
    {"shelf", "shelves"},
    {"thief", "thieves"},
    {"calf", "calves"},
    {"loaf", "loaves"},
    {"self", "selves"},
    {"datum", "data"},
    {"medium", "media"},
    {"cactus", "cacti"},
    {"fungus", "fungi"},
    {"nucleus", "nuclei"},
};

// Base, comparative, superlative. Bases are unique but their forms are not: "better" belongs to
// both "good" and "well", so analysis walks the whole table, while Irregular can stop at its first
// match.
constexpr std::string_view kIrregularAdjectives[][3] = {
    {"good", "better", "best"}, {"well", "better", "best"},     {"bad", "worse", "worst"},
    {"ill", "worse", "worst"},  {"far", "farther", "farthest"}, {"little", "less", "least"},
    {"many", "more", "most"},   {"much", "more", "most"},
};

// Lower-case letters only. "y" counts as a consonant here, which the -ies/-ied rule and Doubles
// rely on; Syllables adds it back for itself.
bool IsVowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

// The length test comes first because the subtraction would wrap around for a tail longer than s,
// and substr would then throw.
bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// consonant-vowel-consonant at the end, the consonant doubled before a
// suffix ("run" → "runn-"); the dictionary decides whether it is right.
bool Doubles(std::string_view w) {
  const std::size_t n = w.size();
  // Guards w[n - 2] below; a single letter has no vowel before it.
  if (n < 2) return false;
  const char last = w[n - 1];
  // "stop" passes (o between t and p), "rain" fails on its two vowels, and "box" fails on its last
  // letter. A two-letter word needs only the vowel and the consonant. Stress is not looked at, so
  // "visit" passes too; its doubled spelling is merely a later candidate.
  return !IsVowel(last) && last != 'w' && last != 'x' && last != 'y' && IsVowel(w[n - 2]) &&
         (n < 3 || !IsVowel(w[n - 3]));
}

// The spellings a suffix may take on w, most likely first.
std::vector<std::string> Suffixed(std::string_view w, EnglishForm form) {
  std::string s(w);
  std::vector<std::string> out;
  // True for "company", false for "play" and for a lone "y"; the size test also keeps the index in
  // range.
  const bool consonantY = EndsWith(s, "y") && s.size() > 1 && !IsVowel(s[s.size() - 2]);
  // back() on an empty string is undefined, so an empty word gets a character that matches no
  // rule.
  const char last = s.empty() ? '\0' : s.back();
  switch (form) {
    case EnglishForm::kPlural:
    case EnglishForm::kThird:
      // The changed spelling goes in first: "company" gives "companies", then "companys".
      // InflectWord takes the first one accepted, so the order of the pushes matters in every case
      // here.
      if (consonantY) out.push_back(s.substr(0, s.size() - 1) + "ies");
      // For words in "o" both endings occur, so "photo" yields "photoes" and "photos" and the
      // choice is left to the dictionary.
      if (EndsWith(s, "s") || EndsWith(s, "x") || EndsWith(s, "z") || EndsWith(s, "ch") ||
          EndsWith(s, "sh") || EndsWith(s, "o")) {
        out.push_back(s + "es");
      }
      out.push_back(s + "s");
      break;
    case EnglishForm::kPast:
    case EnglishForm::kParticiple:
      if (consonantY) out.push_back(s.substr(0, s.size() - 1) + "ied");
      // "glance" gives "glanced" ahead of "glanceed".
      if (last == 'e') out.push_back(s + "d");
      out.push_back(s + "ed");
      // The doubled spelling comes after the plain one: "stop" gives "stoped", then "stopped",
      // which is reached only when the first is refused.
      if (Doubles(s)) out.push_back(s + last + "ed");
      break;
    case EnglishForm::kGerund:
      // "lie" gives "lying" first; the next rule and the plain suffix still add "liing" and
      // "lieing" behind it.
      if (EndsWith(s, "ie")) out.push_back(s.substr(0, s.size() - 2) + "ying");
      // "make" drops its "e" for "making", while "see", "dye" and "shoe" keep theirs and get only
      // the plain suffix.
      if (last == 'e' && !EndsWith(s, "ee") && !EndsWith(s, "ye") && !EndsWith(s, "oe")) {
        out.push_back(s.substr(0, s.size() - 1) + "ing");
      }
      out.push_back(s + "ing");
      if (Doubles(s)) out.push_back(s + last + "ing");
      break;
    case EnglishForm::kComparative:
    case EnglishForm::kSuperlative: {
      const std::string tail = form == EnglishForm::kComparative ? "er" : "est";
      if (consonantY) out.push_back(s.substr(0, s.size() - 1) + "i" + tail);
      // The lemma already supplies the "e" of the suffix, so only the rest is added: "large" with
      // "r", "nice" with "st".
      if (last == 'e') out.push_back(s + tail.substr(1));
      out.push_back(s + tail);
      if (Doubles(s)) out.push_back(s + last + tail);
      break;
    }
    case EnglishForm::kBase:
      out.push_back(s);
      break;
  }
  return out;
}

// Looks the lemma up in the table that belongs to the form. An empty result means only that no row
// matches, and the caller goes on to the spelling rules; kThird and kGerund have no table and take
// that path for every lemma.
std::optional<std::string> Irregular(std::string_view lemma, EnglishForm form) {
  switch (form) {
    case EnglishForm::kPast:
    case EnglishForm::kParticiple:
      for (const auto& v : kIrregularVerbs) {
        // Column 1 holds the past and column 2 the participle: "take" gives "took" or "taken".
        if (lemma == v[0]) return std::string(v[form == EnglishForm::kPast ? 1 : 2]);
      }
      break;
    case EnglishForm::kPlural:
      for (const auto& n : kIrregularNouns) {
        if (lemma == n[0]) return std::string(n[1]);
      }
      break;
    case EnglishForm::kComparative:
    case EnglishForm::kSuperlative:
      for (const auto& a : kIrregularAdjectives) {
        if (lemma == a[0]) return std::string(a[form == EnglishForm::kComparative ? 1 : 2]);
      }
      break;
    default:
      break;
  }
  return std::nullopt;
}

// Inflects a single word. The table must come before the rules, or a regular spelling that the
// dictionary happens to hold could win over the irregular one. Table forms are returned unchecked;
// rule-made ones must pass Spell, and the first to pass is the answer.
std::optional<std::string> InflectWord(std::string_view word, EnglishForm form,
                                       HunspellDictionary& dictionary) {
  if (form == EnglishForm::kBase) return std::string(word);
  if (auto irregular = Irregular(word, form)) return irregular;
  for (const std::string& candidate : Suffixed(word, form)) {
    if (dictionary.Spell(candidate)) return candidate;
  }
  return std::nullopt;
}

// The forms for which InflectEnglish changes the first word of a phrase. kPlural and the two
// degrees have branches of their own there.
bool IsVerbForm(EnglishForm form) {
  return form == EnglishForm::kThird || form == EnglishForm::kPast ||
         form == EnglishForm::kParticiple || form == EnglishForm::kGerund;
}

// Counts runs of neighbouring vowels, "y" included: "intelligent" has four, and "eau" in
// "beautiful" counts once. It is an estimate, since a silent final "e" counts as well and "large"
// comes out as two. Only the choice of "more" or "most" depends on it.
int Syllables(std::string_view w) {
  int count = 0;
  bool previousVowel = false;
  for (char c : w) {
    const bool vowel = IsVowel(c) || c == 'y';
    if (vowel && !previousVowel) ++count;
    previousVowel = vowel;
  }
  return count;
}

}  // namespace

// Collects table readings first, then those from suffixes, then the word itself, and callers get
// them in that order. The table readings do not require the dictionary to know the word; the other
// two kinds do.
std::vector<EnglishReading> AnalyzeEnglish(std::string_view word, HunspellDictionary& dictionary) {
  std::vector<EnglishReading> readings;
  const auto add = [&readings](std::string lemma, EnglishForm form) {
    EnglishReading reading{std::move(lemma), form};
    // The same reading can be reached twice: "glanced" leads to "glance" by removing "ed" and
    // restoring the "e", and again by removing just "d". The first one found keeps its place.
    if (std::find(readings.begin(), readings.end(), reading) == readings.end()) {
      readings.push_back(std::move(reading));
    }
  };
  for (const auto& v : kIrregularVerbs) {
    if (word == v[1]) add(std::string(v[0]), EnglishForm::kPast);
    // A participle spelt like its base, such as "come" or "run", gives no reading here. The past
    // has no such test, so "cut" is read as the past of "cut".
    if (word == v[2] && word != v[0]) add(std::string(v[0]), EnglishForm::kParticiple);
  }
  for (const auto& n : kIrregularNouns) {
    if (word == n[1]) add(std::string(n[0]), EnglishForm::kPlural);
  }
  for (const auto& a : kIrregularAdjectives) {
    // "more" and "most" are kept from being read as forms of "many" and "much", though Irregular
    // still produces them from those lemmas.
    if (word == a[1] && word != "more") add(std::string(a[0]), EnglishForm::kComparative);
    if (word == a[2] && word != "most") add(std::string(a[0]), EnglishForm::kSuperlative);
  }
  // Regular forms: every lemma the suffix may have come from whose own form
  // is the word again ("running" ← "run", "companies" ← "company").
  struct Suffix {
    const char* tail;
    // Both slots are always walked, so a suffix with one form names it twice and add drops the
    // repeat.
    EnglishForm forms[2];
  };
  // "d", "r" and "st" stand beside the full suffixes for lemmas that end in "e": "larger" without
  // "r" is "large" at once.
  static constexpr Suffix kSuffixes[] = {
      {"s", {EnglishForm::kPlural, EnglishForm::kThird}},
      {"ed", {EnglishForm::kPast, EnglishForm::kParticiple}},
      {"d", {EnglishForm::kPast, EnglishForm::kParticiple}},
      {"ing", {EnglishForm::kGerund, EnglishForm::kGerund}},
      {"er", {EnglishForm::kComparative, EnglishForm::kComparative}},
      {"r", {EnglishForm::kComparative, EnglishForm::kComparative}},
      {"est", {EnglishForm::kSuperlative, EnglishForm::kSuperlative}},
      {"st", {EnglishForm::kSuperlative, EnglishForm::kSuperlative}},
  };
  // Looked up once and used twice, for the suffix loop and for the kBase reading at the end. An
  // unknown word keeps only what the tables gave it.
  const bool known = dictionary.Spell(word);
  for (const Suffix& suffix : kSuffixes) {
    if (!known) break;
    const std::string_view tail = suffix.tail;
    // At least two letters must remain: "ring" has four, no more than the three of "ing" plus one,
    // so it is not taken for a gerund of "r".
    if (word.size() <= tail.size() + 1 || !EndsWith(word, tail)) continue;
    const std::string stem(word.substr(0, word.size() - tail.size()));
    // Guesses at the lemma, the bare stem first. They may be generous, since a wrong one is
    // dropped below when its own forms do not include the word.
    std::vector<std::string> lemmas{stem};
    // Undoes the change of "y" to "i": "happier" leaves "happi", which gives "happy".
    if (EndsWith(stem, "i")) lemmas.push_back(stem.substr(0, stem.size() - 1) + "y");
    // "companies" without "s" is "companie", which gives "company".
    if (EndsWith(stem, "ie") && tail == "s")
      lemmas.push_back(stem.substr(0, stem.size() - 2) + "y");
    // Removes the "e" of -es: "boxes" leaves "boxe", which gives "box".
    if (EndsWith(stem, "e") && tail == "s") lemmas.push_back(stem.substr(0, stem.size() - 1));
    // "lying" leaves "ly", which gives "lie".
    if (EndsWith(stem, "y") && tail == "ing")
      lemmas.push_back(stem.substr(0, stem.size() - 1) + "ie");
    // Restores a dropped "e": "making" leaves "mak", which gives "make".
    lemmas.push_back(stem + "e");
    // "running" leaves "runn", which gives "run". The undivided stem stays in the list too, as
    // "falling" needs "fall".
    if (stem.size() >= 2 && stem[stem.size() - 1] == stem[stem.size() - 2]) {
      lemmas.push_back(stem.substr(0, stem.size() - 1));
    }
    for (const std::string& lemma : lemmas) {
      // The lemma's spellings of the form must hold the word (cheap, no
      // lookup) before the dictionary is asked about the lemma.
      bool spelt = false;
      for (EnglishForm form : suffix.forms) {
        const std::vector<std::string> spellings = Suffixed(lemma, form);
        if (std::find(spellings.begin(), spellings.end(), word) == spellings.end()) continue;
        // spelt remembers that the dictionary took the lemma, so the second form costs no further
        // lookup. A refusal ends the loop, because it would hold for the other form as well.
        if (!spelt && (lemma.size() < 2 || !dictionary.Spell(lemma))) break;
        spelt = true;
        add(lemma, form);
      }
    }
  }
  if (known) add(std::string(word), EnglishForm::kBase);
  return readings;
}

// Splits a phrase into its head and the rest, inflects the head with InflectWord and puts the
// parts back together. kBase returns the lemma as it stands, without a dictionary check. If the
// head has no accepted form, the whole phrase has none.
std::optional<std::string> InflectEnglish(std::string_view lemma, EnglishForm form,
                                          HunspellDictionary& dictionary) {
  if (form == EnglishForm::kBase) return std::string(lemma);
  const std::size_t space = lemma.find(' ');
  if (space != std::string_view::npos) {
    if (IsVerbForm(form)) {  // "throw away" → "threw away"
      auto head = InflectWord(lemma.substr(0, space), form, dictionary);
      if (!head) return std::nullopt;
      // The rest keeps its leading space, so the parts join without adding one: "threw" and "
      // away".
      return *head + std::string(lemma.substr(space));
    }
    if (form == EnglishForm::kPlural) {  // "foot race" → "foot races"
      // "time of day" → "times of day": the head comes before "of".
      const std::size_t of = lemma.find(" of ");
      if (of != std::string_view::npos) {
        // Finds where the word before " of " starts. In "fine work of art" of is 9 and start is 4,
        // so the head is "work" from 5 and "fine " is kept in front; in "time of day" there is no
        // earlier space and the head starts at 0.
        const std::size_t start = lemma.rfind(' ', of - 1);
        const std::size_t headStart = start == std::string_view::npos ? 0 : start + 1;
        auto head = InflectWord(lemma.substr(headStart, of - headStart), form, dictionary);
        if (!head) return std::nullopt;
        return std::string(lemma.substr(0, headStart)) + *head + std::string(lemma.substr(of));
      }
      // A space is known to exist at this point, so last is a real position. "foot race" splits
      // after 4 into "foot " and "race".
      const std::size_t last = lemma.rfind(' ');
      auto head = InflectWord(lemma.substr(last + 1), form, dictionary);
      if (!head) return std::nullopt;
      return std::string(lemma.substr(0, last + 1)) + *head;
    }
    // A phrase is not compared by suffix and needs no lookup: "well known" becomes "most well
    // known".
    if (form == EnglishForm::kComparative || form == EnglishForm::kSuperlative) {
      return std::string(form == EnglishForm::kComparative ? "more " : "most ") +
             std::string(lemma);
    }
    return std::nullopt;
  }
  // The word's own form is tried before "more", so "happy" can become "happier" although it has
  // two syllables.
  if (auto inflected = InflectWord(lemma, form, dictionary)) return inflected;
  // With fewer than two vowel runs and no accepted form of its own, the adjective has no
  // comparative, and the result is empty.
  if ((form == EnglishForm::kComparative || form == EnglishForm::kSuperlative) &&
      Syllables(lemma) >= 2) {
    return std::string(form == EnglishForm::kComparative ? "more " : "most ") + std::string(lemma);
  }
  return std::nullopt;
}

}  // namespace morphology
