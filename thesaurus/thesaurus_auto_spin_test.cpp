// Auto-spin with a ranking of the alternatives (a context model's, in the
// program): the ranking sees each word's span and candidates and decides
// which are offered, in which order.
#include "thesaurus/thesaurus_auto_spin.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

#include "thesaurus/senses.h"

namespace thesaurus {
namespace {

// A thesaurus with senses, in memory.
class SensesThesaurus : public ThesaurusAccess {
 public:
  explicit SensesThesaurus(std::map<std::string, std::vector<Sense>> senses)
      : senses_(std::move(senses)) {}
  void Open(const std::string&, const std::string&) override {}
  void Close() override {}
  bool IsOpen() const override { return true; }
  bool FindByValues(const std::string& word) override {
    found_ = senses_.find(word);
    return found_ != senses_.end();
  }
  std::string Synonyms() override {
    std::string memo;
    for (const Sense& s : found_->second) {
      for (const SenseTerm& t : s.terms) memo += (memo.empty() ? "" : "\r\n") + t.text;
    }
    return memo;
  }
  std::string CollationName() const override { return "root"; }
  bool HasSenses() const override { return true; }
  bool FindSenses(const std::string& word, std::string& memo) override {
    const auto it = senses_.find(word);
    if (it == senses_.end()) return false;
    memo = FormatSenses(it->second);
    return true;
  }

 private:
  std::map<std::string, std::vector<Sense>> senses_;
  std::map<std::string, std::vector<Sense>>::const_iterator found_;
};

SensesThesaurus Bright() {
  return SensesThesaurus({{"bright",
                           {{kAdjective,
                             {{"luminous", Relation::kSynonym},
                              {"clever", Relation::kSynonym},
                              {"smart", Relation::kSynonym}}}}}});
}

TEST(ThesaurusAutoSpin, TheRankingOrdersAndThinsTheAlternatives) {
  SensesThesaurus thesaurus = Bright();
  const std::string article = "The bright boy.";
  std::vector<std::string> seen;
  std::string span;
  const AlternativeRanking ranking = [&](std::string_view text, std::size_t begin, std::size_t end,
                                         const std::vector<std::string>& alts) {
    seen = alts;
    span = std::string(text.substr(begin, end - begin));
    // "clever" first, "smart" next, "luminous" left out.
    std::vector<std::size_t> order;
    for (const char* word : {"clever", "smart"}) {
      for (std::size_t i = 0; i < alts.size(); ++i) {
        if (alts[i] == word) order.push_back(i);
      }
    }
    return order;
  };
  spin::AutoSpinOptions options;
  options.markers = spin::MarkerStyle(2);
  options.maxSynonyms = 3;
  const spin::AutoSpinResult result =
      AutoSpinWithThesaurus(article, thesaurus, options, {}, ranking);
  EXPECT_EQ(span, "bright");
  EXPECT_EQ(seen.size(), 3U);
  EXPECT_EQ(result.text, "The {bright|clever|smart} boy.");
}

TEST(ThesaurusAutoSpin, ARankingThatKeepsNothingLeavesTheWordAlone) {
  SensesThesaurus thesaurus = Bright();
  spin::AutoSpinOptions options;
  options.markers = spin::MarkerStyle(2);
  const spin::AutoSpinResult result = AutoSpinWithThesaurus(
      "The bright boy.", thesaurus, options, {},
      [](std::string_view, std::size_t, std::size_t, const std::vector<std::string>&) {
        return std::vector<std::size_t>{};
      });
  EXPECT_EQ(result.text, "The bright boy.");
  // Without a ranking the candidate layer's own order stands.
  EXPECT_NE(AutoSpinWithThesaurus("The bright boy.", thesaurus, options).text, "The bright boy.");
}

// The model's own words: through the guard (no antonym, number, name or
// form of the word; vouched for by the embeddings), after the thesaurus'
// alternatives, for the ranking that knows which are the model's.
TEST(ThesaurusAutoSpin, TheModelsProposalsPassTheGuardAndFollowTheThesaurus) {
  SensesThesaurus thesaurus({{"bright",
                              {{kAdjective,
                                {{"luminous", Relation::kSynonym},
                                 {"clever", Relation::kSynonym},
                                 {"dark", Relation::kAntonym}}}}}});
  spin::AutoSpinOptions options;
  options.markers = spin::MarkerStyle(2);
  options.maxSynonyms = 4;
  std::string proposedFor;
  std::vector<std::string> seen;
  std::size_t firstProposal = 0;
  ModelProposals proposals;
  proposals.propose = [&](std::string_view text, std::size_t begin, std::size_t end,
                          const WordCandidates&) {
    proposedFor = std::string(text.substr(begin, end - begin));
    return std::vector<std::string>{"dark",   "42",    "brighter", "Paris",
                                    "purple", "smart", "clever",   "intelligent"};
  };
  proposals.similarity = [](std::string_view, std::string_view b) {
    return b == "intelligent" ? 0.6 : 0.1;
  };
  proposals.rank = [&](std::string_view, std::size_t, std::size_t,
                       const std::vector<std::string>& alternatives, std::size_t proposed) {
    seen = alternatives;
    firstProposal = proposed;
    std::vector<std::size_t> all(alternatives.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = all.size() - 1 - i;
    return all;
  };
  const AlternativeRanking plain = [](std::string_view, std::size_t, std::size_t,
                                      const std::vector<std::string>& alternatives) {
    return std::vector<std::size_t>(alternatives.size(), 0);
  };
  const spin::AutoSpinResult result =
      AutoSpinWithThesaurus("The bright boy.", thesaurus, options, {}, plain, {}, proposals);
  EXPECT_EQ(proposedFor, "bright");
  ASSERT_EQ(firstProposal, 2U);
  std::vector<std::string> fromThesaurus(seen.begin(), seen.begin() + 2);
  std::sort(fromThesaurus.begin(), fromThesaurus.end());
  EXPECT_EQ(fromThesaurus, (std::vector<std::string>{"clever", "luminous"}));
  // "smart" is no term of the senses and not near in the embeddings.
  EXPECT_EQ(std::vector<std::string>(seen.begin() + 2, seen.end()),
            (std::vector<std::string>{"intelligent"}));
  EXPECT_EQ(result.text.rfind("The {bright|intelligent|", 0), 0U) << result.text;
}

// The model proposes for the word itself, also after the "a"/"an" the span
// takes along (each proposal then with its own article, the capital of the
// one written kept); never for a hyphenated word or a multi-word term.
TEST(ThesaurusAutoSpin, ProposalsForAWordAfterAnArticleTakeTheirOwnArticle) {
  SensesThesaurus thesaurus(
      {{"bright",
        {{kAdjective, {{"luminous", Relation::kSynonym}, {"smart", Relation::kSynonym}}}}},
       {"bright-eyed", {{kAdjective, {{"alert", Relation::kSynonym}}}}},
       {"throw away", {{kVerb, {{"discard", Relation::kSynonym}}}}}});
  struct Case {
    const char* article;
    const char* span;                  // the span ranked
    const char* proposed;              // the text the model was asked about, "" when never asked
    std::vector<std::string> offered;  // the proposals among the span's alternatives
  };
  const Case cases[] = {
      {"The bright boy.", "bright", "bright", {"intelligent", "clever"}},
      {"Such a bright boy.", "a bright", "bright", {"an intelligent", "a clever"}},
      {"A bright boy.", "A bright", "bright", {"An intelligent", "A clever"}},
      {"An bright boy.", "An bright", "bright", {"An intelligent", "A clever"}},
      {"A bright-eyed boy.", "A bright-eyed", "", {}},
      {"They throw away bread.", "throw away", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.article);
    std::string proposedFor;
    std::map<std::string, std::vector<std::string>> offered;  // by span
    ModelProposals proposals;
    proposals.propose = [&](std::string_view text, std::size_t begin, std::size_t end,
                            const WordCandidates&) {
      proposedFor = std::string(text.substr(begin, end - begin));
      return std::vector<std::string>{"dark", "intelligent", "smart", "clever"};
    };
    proposals.similarity = [](std::string_view, std::string_view) { return 0.6; };
    proposals.rank = [&](std::string_view text, std::size_t begin, std::size_t end,
                         const std::vector<std::string>& alternatives, std::size_t proposed) {
      offered[std::string(text.substr(begin, end - begin))] = std::vector<std::string>(
          alternatives.begin() + static_cast<long>(proposed), alternatives.end());
      std::vector<std::size_t> all(alternatives.size());
      for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
      return all;
    };
    const AlternativeRanking plain = [](std::string_view, std::size_t, std::size_t,
                                        const std::vector<std::string>& alternatives) {
      return std::vector<std::size_t>(alternatives.size(), 0);
    };
    spin::AutoSpinOptions options;
    options.markers = spin::MarkerStyle(2);
    AutoSpinWithThesaurus(c.article, thesaurus, options, {}, plain, {}, proposals);
    EXPECT_EQ(proposedFor, c.proposed);
    ASSERT_EQ(offered.count(c.span), 1U);
    EXPECT_EQ(offered[c.span], c.offered);
  }
}

// A thesaurus of the senses memos in a file of testdata/ (as
// bench/lexsub/senses_fixture writes them).
class FileThesaurus : public ThesaurusAccess {
 public:
  explicit FileThesaurus(const std::string& path) {
    std::ifstream in(path);
    std::string line, word, memo;
    while (std::getline(in, line)) {
      if (line.empty()) {
        senses_[word] = memo;
        word.clear();
      } else if (word.empty()) {
        word = line;
        memo.clear();
      } else {
        memo += (memo.empty() ? "" : "\r\n") + line;
      }
    }
  }
  std::size_t Size() const { return senses_.size(); }
  void Open(const std::string&, const std::string&) override {}
  void Close() override {}
  bool IsOpen() const override { return true; }
  bool FindByValues(const std::string&) override { return false; }
  std::string Synonyms() override { return {}; }
  std::string CollationName() const override { return "en_US"; }
  bool HasSenses() const override { return true; }
  bool FindSenses(const std::string& word, std::string& memo) override {
    const auto it = senses_.find(word);
    if (it == senses_.end()) return false;
    memo = it->second;
    return true;
  }

 private:
  std::map<std::string, std::string> senses_;
};

// An article auto-spun over the English thesaurus' senses of its words: the
// whole output, byte for byte, so that a change meant to make auto-spin
// faster cannot change what it writes. When a change is meant to, the new
// output is read as a writer would before it replaces this one.
TEST(ThesaurusAutoSpin, AnArticleSpinsExactlyAsBefore) {
  const std::string data = std::string(BRAKVEL_SOURCE_DIR) + "/thesaurus/testdata/";
  FileThesaurus thesaurus(data + "auto_spin_senses.txt");
  ASSERT_GT(thesaurus.Size(), 100U);
  std::ifstream in(data + "auto_spin_article.txt", std::ios::binary);
  const std::string article(std::istreambuf_iterator<char>(in), {});
  spin::AutoSpinOptions options;
  options.markers = spin::MarkerStyle(2);
  std::ifstream expected(data + "auto_spin_expected.txt", std::ios::binary);
  EXPECT_EQ(AutoSpinWithThesaurus(article, thesaurus, options).text,
            std::string(std::istreambuf_iterator<char>(expected), {}));
}

}  // namespace
}  // namespace thesaurus
