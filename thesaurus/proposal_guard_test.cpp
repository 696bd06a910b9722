// The guard over a context model's own proposals: a table of proposals for
// words in their sentences, each refused for its reason or kept because the
// thesaurus or the embeddings vouch for it, over the system's English and
// German dictionaries and a small WordNet of antonyms of our own.
#include "thesaurus/proposal_guard.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "morphology/shared_dictionaries.h"
#include "thesaurus/wordnet_antonyms.h"

namespace thesaurus {
namespace {

namespace fs = std::filesystem;

// "bright" opposed to "dim"/"dull"; "brilliant" a satellite of "bright".
std::unique_ptr<WordNetAntonyms> SmallWordNet() {
  const fs::path dir = fs::temp_directory_path() / "brakvel_proposal_guard_wordnet";
  fs::create_directories(dir);
  std::ofstream(dir / "data.adj")
      << "  1 a licence line\n"
         "00000001 00 a 01 bright 0 001 ! 00000002 a 0101 | emitting light\n"
         "00000002 00 a 02 dim 0 dull 0 001 ! 00000001 a 0101 | lacking light\n"
         "00000003 00 s 01 brilliant 0 001 & 00000001 a 0000 | full of light\n";
  auto antonyms = std::make_unique<WordNetAntonyms>(dir.string());
  fs::remove_all(dir);
  return antonyms;
}

WordCandidates BrightCandidates() {
  WordCandidates c;
  c.headword = "bright";
  c.senses = {{kAdjective,
               {{"luminous", Relation::kSynonym},
                {"clever", Relation::kSynonym},
                {"smart", Relation::kSynonym},
                {"dark", Relation::kAntonym}}}};
  for (const char* term : {"luminous", "clever"}) {
    Candidate candidate;
    candidate.text = term;
    candidate.term = term;
    c.candidates.push_back(candidate);
  }
  return c;
}

// Embedding cosines of a few pairs; every other pair is far apart.
double Similarity(std::string_view a, std::string_view b) {
  static const std::map<std::pair<std::string, std::string>, double> kNear = {
      {{"bright", "intelligent"}, 0.6}, {{"Bright", "intelligent"}, 0.6},
      {{"bright", "purple"}, 0.1},      {{"Haus", "Gebäude"}, 0.7},
      {{"groß", "riesig"}, 0.7},        {{"groß", "Riesig"}, 0.7}};
  const auto found = kNear.find({std::string(a), std::string(b)});
  return found == kNear.end() ? 0.0 : found->second;
}

TEST(ProposalGuard, RefusesWhatIsNoSynonymAndKeepsWhatIsVouchedFor) {
  const auto english = morphology::SharedDictionary("en");
  const auto german = morphology::SharedDictionary("de");
  ASSERT_NE(english, nullptr);
  ASSERT_NE(german, nullptr);
  const std::unique_ptr<WordNetAntonyms> wordnet = SmallWordNet();
  ASSERT_TRUE(wordnet->Loaded());
  ProposalGuard en("en", english.get(), wordnet.get(), Similarity);
  ProposalGuard de("de", german.get(), nullptr, Similarity);
  const WordCandidates bright = BrightCandidates();
  WordCandidates haus;
  haus.headword = "Haus";
  const WordCandidates none;

  struct Case {
    ProposalGuard& guard;
    const char* sentence;
    const char* word;
    const WordCandidates& candidates;
    const char* proposal;
    ProposalVerdict verdict;
  } cases[] = {
      // Vouched for by the thesaurus' senses, or by the embeddings.
      {en, "The bright boy solved it.", "bright", bright, "clever", ProposalVerdict::kKept},
      {en, "The bright boy solved it.", "bright", bright, "smart", ProposalVerdict::kKept},
      {en, "The bright boy solved it.", "bright", bright, "intelligent", ProposalVerdict::kKept},
      {en, "The bright boy solved it.", "bright", bright, "purple", ProposalVerdict::kUnvouched},
      {en, "The bright boy solved it.", "bright", none, "intelligent", ProposalVerdict::kKept},
      // Antonyms: of the senses, of WordNet, of a satellite's head.
      {en, "The bright boy solved it.", "bright", bright, "dark", ProposalVerdict::kAntonym},
      {en, "The bright boy solved it.", "bright", bright, "dim", ProposalVerdict::kAntonym},
      {en, "The bright boy solved it.", "bright", bright, "dull", ProposalVerdict::kAntonym},
      {en, "A brilliant light.", "brilliant", none, "dim", ProposalVerdict::kAntonym},
      // Not words.
      {en, "The bright boy solved it.", "bright", bright, "42", ProposalVerdict::kNotAWord},
      {en, "The bright boy solved it.", "bright", bright, "x", ProposalVerdict::kNotAWord},
      {en, "The bright boy solved it.", "bright", bright, "NASA", ProposalVerdict::kNotAWord},
      {en, "The bright boy solved it.", "bright", bright, "r2d2", ProposalVerdict::kNotAWord},
      {en, "The bright boy solved it.", "bright", bright, "&", ProposalVerdict::kNotAWord},
      {en, "The bright boy solved it.", "bright", bright, "cleverish", ProposalVerdict::kNotAWord},
      // Names: capitalised, known only capitalised, for a name.
      {en, "The bright boy solved it.", "bright", bright, "John", ProposalVerdict::kName},
      {en, "The bright boy solved it.", "bright", bright, "paris", ProposalVerdict::kName},
      {en, "The bright boy solved it.", "bright", bright, "iPhone", ProposalVerdict::kName},
      {en, "I met Bright in Leeds.", "Bright", bright, "clever", ProposalVerdict::kName},
      // The word itself, another form of it, a word made from it.
      {en, "The bright boy solved it.", "bright", bright, "bright", ProposalVerdict::kSameWord},
      {en, "The bright boy solved it.", "bright", bright, "brighter", ProposalVerdict::kSameWord},
      {en, "The bright boy solved it.", "bright", bright, "brightness", ProposalVerdict::kSameWord},
      {en, "She runs daily.", "runs", none, "ran", ProposalVerdict::kSameWord},
      {en, "She runs daily.", "runs", none, "running", ProposalVerdict::kSameWord},
      // A sentence's capital is no name's.
      {en, "Bright boys win.", "Bright", bright, "Clever", ProposalVerdict::kKept},
      {en, "Bright boys win.", "Bright", bright, "Paris", ProposalVerdict::kName},
      // German: every noun capitalised, a name only for a word unknown.
      {de, "Das Haus ist alt.", "Haus", haus, "Gebäude", ProposalVerdict::kKept},
      {de, "Das ist groß.", "groß", none, "riesig", ProposalVerdict::kKept},
      {de, "Das ist groß.", "groß", none, "Riesig", ProposalVerdict::kName},
      {de, "Wir fahren nach Berlin.", "Berlin", none, "Hamburg", ProposalVerdict::kName},
  };
  for (const Case& c : cases) {
    const std::string sentence = c.sentence;
    const std::size_t begin = sentence.find(c.word);
    ASSERT_NE(begin, std::string::npos) << c.sentence;
    const ProposalVerdict verdict = c.guard.Judge(
        sentence, begin, begin + std::string(c.word).size(), c.candidates, c.proposal);
    EXPECT_EQ(VerdictName(verdict), std::string(VerdictName(c.verdict)))
        << c.proposal << " for " << c.word << " in \"" << c.sentence << "\"";
  }
}

TEST(ProposalGuard, KeepsEachNewProposalOnceInTheWordsCase) {
  const auto english = morphology::SharedDictionary("en");
  ASSERT_NE(english, nullptr);
  ProposalGuard guard("en", english.get(), nullptr, Similarity);
  WordCandidates bright = BrightCandidates();
  for (Candidate& c : bright.candidates) c.text[0] = static_cast<char>(std::toupper(c.text[0]));
  const std::string sentence = "Bright boys win.";
  EXPECT_EQ(guard.Keep(sentence, 0, 6, bright,
                       {"smart", "Smart", "luminous", "dark", "intelligent", "purple", "clever"}),
            (std::vector<std::string>{"Smart", "Intelligent"}));
}

}  // namespace
}  // namespace thesaurus
