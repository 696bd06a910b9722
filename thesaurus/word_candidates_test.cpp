// The candidate layer on small thesauri of its own: what is never offered,
// spans, forms and order.
#include "thesaurus/word_candidates.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <tuple>

#include "morphology/shared_dictionaries.h"

namespace thesaurus {
namespace {

using ::testing::ElementsAreArray;

// A thesaurus of senses memos by headword (docs/senses.md).
class SensesThesaurus : public ThesaurusAccess {
 public:
  explicit SensesThesaurus(std::map<std::string, std::string> senses)
      : senses_(std::move(senses)) {}
  void Open(const std::string&, const std::string&) override {}
  void Close() override {}
  bool IsOpen() const override { return true; }
  bool FindByValues(const std::string& word) override { return senses_.count(word) > 0; }
  std::string Synonyms() override { return {}; }
  bool HasSenses() const override { return true; }
  bool FindSenses(const std::string& word, std::string& memo) override {
    const auto found = senses_.find(word);
    if (found == senses_.end()) return false;
    memo = found->second;
    return true;
  }

 private:
  std::map<std::string, std::string> senses_;
};

std::vector<std::string> Texts(const WordCandidates& found) {
  std::vector<std::string> texts;
  for (const Candidate& c : found.candidates) texts.push_back(c.text);
  return texts;
}

struct Case {
  const char* sentence;
  const char* word;  // its first occurrence in sentence is looked up
  std::vector<std::string> expected;
  const char* span = nullptr;  // the span replaced, when not the word
};

void ExpectCandidates(const char* language, const std::map<std::string, std::string>& senses,
                      const std::vector<Case>& cases, const CandidateOptions& options = {}) {
  SensesThesaurus thesaurus(senses);
  auto dictionary = morphology::SharedDictionary(language);
  ASSERT_NE(dictionary, nullptr);
  CandidateFinder finder(thesaurus, language, dictionary.get());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    const std::string sentence = c.sentence;
    const std::size_t begin = sentence.find(c.word);
    ASSERT_NE(begin, std::string::npos);
    const WordCandidates found =
        finder.Find(sentence, begin, begin + std::string(c.word).size(), options);
    EXPECT_THAT(Texts(found), ElementsAreArray(c.expected));
    EXPECT_EQ(sentence.substr(found.begin, found.end - found.begin), c.span ? c.span : c.word);
  }
}

const std::map<std::string, std::string> kEnglish = {
    {"sand", "n\tsgrit\tsGeorge Sand\tsAmandine Aurore Lucie Dupin"},
    {"fish", "n\tsPisces\tsPisces the Fishes\tbseafood"},
    {"add", "v\tsADHD\tstotal\tssum\tsAdd-2"},
    {"oxygen", "n\tsO\tsatomic number 8\tbgas"},
    {"bin", "n\tsABA transit number\tscontainer"},
    {"screw",
     "n\tsfuck\tsfucking\tsscrewing\tsass\tsnooky\tsnookie\tspiece of ass"
     "\tspiece of tail\tsroll in the hay\tsshag\tsshtup\r\nv\tsfasten\tstighten"},
    {"good", "a\tsgreat\tabad\tiexcellent"},
    {"elementary", "a\tsbasic\tsintroductory"},
    {"easy", "a\tssimple\tsuncomplicated"},
    {"well-drained", "a\tsporous"},
    {"throw away", "v\tsdiscard\tsdump"},
    {"throw", "v\tstoss\tscast"},
    {"run", "v\tsrun\tsran\tssprint\tsrace"},
    {"side", "a\tilateral\tisidelong\r\nn\tbpart\tsflank"},
    {"fact", "n\tsinformation\tsdetail"},
    {"wind", "n\tsbreeze\tsbreaking wind (vulg.)\tsfarting (derb)\tsgale"},
    {"one", "n\tsane\tsunity"},
    {"water", "v\tsirrigate\tspiss\tswet"},
    {"hour", "n\tshr\tstime of day\tsperiod"},
};

TEST(CandidateFinder, NeverOffered) {
  ExpectCandidates("en", kEnglish,
                   {
                       // names for words that are not names
                       {"The sand was warm.", "sand", {"grit"}},
                       {"We ate fish today.", "fish", {"seafood"}},
                       // acronyms, symbols, numbers, abbreviations
                       {"Please add the numbers.", "add", {"total", "sum"}},
                       {"They breathe oxygen here.", "oxygen", {"gas"}},
                       {"Put it in the bin now.", "bin", {"container"}},
                       // a vulgar sense (WordNet's usage domain), and marked terms
                       {"Tighten the screw first.", "screw", {}},
                       {"The wind was cold.", "wind", {"breeze", "gale"}},
                       // antonyms
                       {"It was good work.", "good", {"great", "excellent"}},
                   });
}

TEST(CandidateFinder, OffensiveFilterCanBeTurnedOff) {
  CandidateOptions options;
  options.filterOffensive = false;
  options.orderByRarity = false;
  ExpectCandidates("en", kEnglish,
                   {{"The wind was cold.", "wind", {"breeze", "breaking wind", "farting", "gale"}}},
                   options);
}

CandidateOptions ThesaurusOrder() {
  CandidateOptions options;
  options.orderByRarity = false;
  return options;
}

TEST(CandidateFinder, SpansAndArticles) {
  ExpectCandidates("en", kEnglish,
                   {
                       // "a"/"an" agree with each alternative and join the span
                       {"It was a elementary school.",
                        "elementary",
                        {"a basic", "an introductory"},
                        "a elementary"},
                       {"An easy task.", "easy", {"A simple", "An uncomplicated"}, "An easy"},
                       // hyphenated words whole, or not at all
                       {"Plant it in well-drained soil.", "well", {"porous"}, "well-drained"},
                       {"Plant it in well-drained soil.", "drained", {"porous"}, "well-drained"},
                       {"It was a well-cured ham.", "cured", {}, "well-cured"},
                       // multi-word entries whole, by the lemma of their head
                       {"They threw away the box.", "threw", {"discarded", "dumped"}, "threw away"},
                       {"They throw away the box.", "throw", {"discard", "dump"}, "throw away"},
                       {"They throw the ball.", "throw", {"toss", "cast"}},
                   },
                   ThesaurusOrder());
}

// Where a model proposes for a span: the word alone, also after an English
// article the span took along; never a hyphenated word or several words
// (a German "an" is a preposition, no article).
TEST(CandidateFinder, ProposalPlaces) {
  struct Case {
    const char* language;
    std::string_view span;
    std::optional<std::string_view> word;
    std::string_view article;
  };
  const Case cases[] = {
      {"en", "bright", "bright", ""},           {"en", "a bright", "bright", "a"},
      {"en", "An easy", "easy", "An"},          {"en", "a well-cured", std::nullopt, ""},
      {"en", "well-drained", std::nullopt, ""}, {"en", "throw away", std::nullopt, ""},
      {"en", "a bit more", std::nullopt, ""},   {"de", "an Bord", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.span);
    const std::string text = "x " + std::string(c.span) + " y";
    const std::optional<ProposalPlace> place =
        ProposalPlaceOf(c.language, text, 2, 2 + c.span.size());
    ASSERT_EQ(place.has_value(), c.word.has_value());
    if (!place) continue;
    EXPECT_EQ(text.substr(place->begin, place->end - place->begin), *c.word);
    EXPECT_EQ(place->article, c.article);
  }
  // Each word with the article that agrees with it, none already offered.
  WordCandidates offered;
  offered.candidates.emplace_back();
  offered.candidates.back().text = "A clever";
  EXPECT_EQ(ForSpan({5, 11, "A"}, {"honest", "clever", "useful", "able"}, offered),
            (std::vector<std::string>{"An honest", "A useful", "An able"}));
  EXPECT_EQ(ForSpan({0, 6, ""}, {"clever", "able"}, {}),
            (std::vector<std::string>{"clever", "able"}));
}

// Common words before rare ones (WordNet's counts): "dump" is seen more
// often than "discard".
TEST(CandidateFinder, RareWordsLast) {
  ExpectCandidates("en", kEnglish,
                   {{"They throw away the box.", "throw", {"dump", "discard"}, "throw away"}});
}

TEST(CandidateFinder, FormsCapitalsAndParts) {
  SensesThesaurus thesaurus(kEnglish);
  auto dictionary = morphology::SharedDictionary("en");
  ASSERT_NE(dictionary, nullptr);
  CandidateFinder finder(thesaurus, "en", dictionary.get());
  const auto find = [&finder](const std::string& sentence, const std::string& word) {
    const std::size_t at = sentence.find(word);
    return finder.Find(sentence, at, at + word.size(), ThesaurusOrder());
  };
  // The word's form; "ran" and "run" are the word itself in other forms.
  EXPECT_THAT(Texts(find("Runs are fun.", "Runs")), ElementsAreArray({"Sprints", "Races"}));
  EXPECT_THAT(Texts(find("She runs daily.", "runs")), ElementsAreArray({"sprints", "races"}));
  // A term with no form like the word's is kept, marked, for the view.
  const WordCandidates facts = find("The facts were clear.", "facts");
  ASSERT_EQ(facts.candidates.size(), 2u);
  EXPECT_EQ(facts.candidates[0].text, "information");
  EXPECT_FALSE(facts.candidates[0].inflected);
  EXPECT_EQ(facts.candidates[1].text, "details");
  EXPECT_TRUE(facts.candidates[1].inflected);
  // The noun's senses, synonyms before broader terms; the adjective's hidden.
  const WordCandidates side = find("Walk on the side of the road.", "side");
  EXPECT_EQ(side.guessedPos, kNoun);
  EXPECT_THAT(side.senseFits, ElementsAreArray({false, true}));
  EXPECT_THAT(Texts(side), ElementsAreArray({"flank", "part"}));
  EXPECT_EQ(side.candidates[1].relation, Relation::kBroader);
}

// What a finder keeps between lookups (senses, facts of terms, analyses,
// forms, candidates) never changes an answer: one finder asked everything
// twice, in both orders, answers as a fresh finder per lookup.
TEST(CandidateFinder, ReusedFinderAnswersAsAFreshOne) {
  const std::vector<std::pair<std::string, std::string>> lookups = {
      {"She runs daily.", "runs"},
      {"Runs are fun.", "Runs"},
      {"The facts were clear.", "facts"},
      {"Walk on the side of the road.", "side"},
      {"They threw away the box.", "threw"},
      {"They throw the ball.", "throw"},
      {"It was a elementary school.", "elementary"},
      {"The wind was cold.", "wind"},
      {"Water the soil early.", "Water"},
      {"They water the soil.", "water"},
      {"A good candidate shows it.", "good"},
      {"It was good work.", "good"},
  };
  SensesThesaurus thesaurus(kEnglish);
  auto dictionary = morphology::SharedDictionary("en");
  ASSERT_NE(dictionary, nullptr);
  const auto find = [](CandidateFinder& finder, const std::pair<std::string, std::string>& l) {
    const std::size_t at = l.first.find(l.second);
    return finder.Find(l.first, at, at + l.second.size());
  };
  const auto fields = [](const WordCandidates& found) {
    std::vector<std::tuple<std::string, std::string, std::string, int, int, bool, double>> out;
    for (const Candidate& c : found.candidates) {
      out.emplace_back(c.text, c.term, c.note, c.sense, static_cast<int>(c.relation), c.inflected,
                       c.rarity);
    }
    return out;
  };
  CandidateFinder reused(thesaurus, "en", dictionary.get());
  std::vector<std::pair<std::string, std::string>> order = lookups;
  order.insert(order.end(), lookups.rbegin(), lookups.rend());
  for (const auto& lookup : order) {
    SCOPED_TRACE(lookup.first);
    CandidateFinder fresh(thesaurus, "en", dictionary.get());
    const WordCandidates expected = find(fresh, lookup);
    const WordCandidates got = find(reused, lookup);
    EXPECT_EQ(fields(got), fields(expected));
    EXPECT_EQ(got.begin, expected.begin);
    EXPECT_EQ(got.end, expected.end);
    EXPECT_EQ(got.guessedPos, expected.guessedPos);
    EXPECT_EQ(got.senseFits, expected.senseFits);
  }
}

TEST(CandidateFinder, GermanNounsAndNotes) {
  ExpectCandidates("de",
                   {
                       {"Haus", "\tsGebäude\tshausintern\tsBude (ugs., fig.)"},
                       {"schnell", "\tsrasch\tsRaser\tsflink (veraltet)"},
                       {"klug", "\tsgescheit\tsschlau"},
                       {"verändern", "\tsändern\tsmodifizieren"},
                       {"zeigen", "\tsanzeigen\tserweisen"},
                   },
                   {
                       // a noun for a noun, notes whole and left out of the text
                       {"Wir kaufen das Haus morgen.", "Haus", {"Gebäude", "Bude"}},
                       // no noun for an adjective; rare words last
                       {"Er fährt schnell nach Hause.", "schnell", {"rasch", "flink"}},
                       // the adjective's ending
                       {"Ein kluger Mann.", "kluger", {"gescheiter", "schlauer"}},
                       // a participle for a participle ("hat ändert" is no German)
                       {"Das hat alles verändert.", "verändert", {"modifiziert"}},
                       // a separable verb would split: not in place of one word
                       {"Er zeigt Mut.", "zeigt", {"erweist"}},
                   });
}

}  // namespace
}  // namespace thesaurus
