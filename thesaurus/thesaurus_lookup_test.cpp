// The thesaurus lookup over an in-memory thesaurus: the lower-case retry,
// the nearest word, capitals, the headword and the view's text.
#include "thesaurus/thesaurus_lookup.h"

#include <gtest/gtest.h>
#include <strings.h>

#include <map>

namespace thesaurus {
namespace {

// An in-memory thesaurus that matches words exactly, case included, so any lowering or shortening
// a test sees was done by the lookup itself. It counts as open from the start.
class MapThesaurus : public ThesaurusAccess {
 public:
  explicit MapThesaurus(std::map<std::string, std::string> words) : words_(std::move(words)) {}
  void Open(const std::string&, const std::string&) override {}
  void Close() override {}
  bool IsOpen() const override { return true; }
  // The word is logged before the search so that misses are recorded too. A miss leaves current_
  // alone, so Synonyms still returns the memo of the last hit.
  bool FindByValues(const std::string& word) override {
    tried.push_back(word);
    auto it = words_.find(word);
    if (it == words_.end()) return false;
    current_ = it->second;
    return true;
  }
  std::string Synonyms() override { return current_; }
  // The words searched, in order, found or not; a test that makes two lookups clears it in
  // between.
  std::vector<std::string> tried;

 private:
  std::map<std::string, std::string> words_;
  std::string current_;
};

// Compares the common length first, then lets the shorter text come first: "big" against "bigger"
// gives -1. The length bound is needed because a string_view need not end in a NUL.
int IgnoreCase(std::string_view a, std::string_view b) {
  const int c = strncasecmp(a.data(), b.data(), std::min(a.size(), b.size()));
  if (c != 0) return c < 0 ? -1 : 1;
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Runs each case against a fresh thesaurus and checks the return value, the headword and the list.
// "HAPPY" is found as "happy" and gets back only a first capital, so its headword is "Happy".
TEST(ThesaurusLookup, RetriesCapitalisesAndShortens) {
  struct Case {
    const char* word;
    bool nearest;
    const char* headword;
    std::vector<std::string> synonyms;
  } const cases[] = {
      {"happy", false, "happy", {"merry", "glad", "\xC3\xA9lan"}},
      {"Happy", false, "Happy", {"Merry", "Glad", "\xC3\x89lan"}},  // UTF-8 capitals too
      {"HAPPY", false, "Happy", {"Merry", "Glad", "\xC3\x89lan"}},
      {"walking", true, "walk(ing)", {"stroll", "", "step"}},
      {"Walking", true, "Walk(ing)", {"Stroll", "", "Step"}},
      {"walking", false, "walking", {}},
      {"", true, "", {}},
      // Words of every script, lowered and capitalised by Unicode case.
      {"\u00C9t\u00E9", false, "\u00C9t\u00E9", {"Summer"}},
      {"\u043F\u0440\u0438\u0432\u0435\u0442",
       false,
       "\u043F\u0440\u0438\u0432\u0435\u0442",
       {"\u0437\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439",
        "\u0441\u0430\u043B\u044E\u0442"}},
      {"\u041F\u0440\u0438\u0432\u0435\u0442",
       false,
       "\u041F\u0440\u0438\u0432\u0435\u0442",
       {"\u0417\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439",
        "\u0421\u0430\u043B\u044E\u0442"}},
      {"\u041F\u0420\u0418\u0412\u0415\u0422\u042B",
       true,
       "\u041F\u0440\u0438\u0432\u0435\u0442(\u044B)",
       {"\u0417\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439",
        "\u0421\u0430\u043B\u044E\u0442"}},
      {"\u0131\u015F\u0131k", false, "\u0131\u015F\u0131k", {"\u0131\u015F\u0131l"}},
      {"I\u015EIK", false, "I\u015Fik", {}},  // no Turkish rule: I lowers to i
      // The nearest word drops whole characters, never a part of one.
      {"\u00E9t\u00E9\u00E9", true, "\u00E9t\u00E9(\u00E9)", {"summer"}},
      {"\u00C9t\u00E9s", true, "\u00C9t\u00E9(s)", {"Summer"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    // This memo has an empty line in the middle and a break at the end. The first must stay as an
    // empty entry and the second must add nothing, which makes three entries.
    MapThesaurus thesaurus({{"happy", "merry\r\nglad\r\n\u00E9lan"},
                            {"walk", "stroll\r\n\r\nstep\r\n"},
                            {"\u00E9t\u00E9", "summer"},
                            {"\u043F\u0440\u0438\u0432\u0435\u0442",
                             "\u0437\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439\r\n"
                             "\u0441\u0430\u043B\u044E\u0442"},
                            {"\u0131\u015F\u0131k", "\u0131\u015F\u0131l"}});
    SynonymLookup lookup;
    // The expected return value is derived from the list, since the lookup reports success exactly
    // when it has synonyms.
    EXPECT_EQ(LookupSynonyms(thesaurus, c.word, c.nearest, lookup), !c.synonyms.empty());
    EXPECT_EQ(lookup.headword, c.headword);
    EXPECT_EQ(lookup.synonyms, c.synonyms);
  }
}

// Each word is searched once: the search that finds it leaves the
// thesaurus on its record.
TEST(ThesaurusLookup, SearchesEachWordOnce) {
  MapThesaurus thesaurus({{"happy", "glad"}, {"run", "dash"}});
  SynonymLookup lookup;
  ASSERT_TRUE(LookupSynonyms(thesaurus, "happy", false, lookup));
  EXPECT_EQ(thesaurus.tried, (std::vector<std::string>{"happy"}));
  thesaurus.tried.clear();
  // "Running" misses as written and lowered, then loses one character per search until "run" hits.
  // The capital survives all of this and turns "dash" into "Dash".
  ASSERT_TRUE(LookupSynonyms(thesaurus, "Running", true, lookup));
  EXPECT_EQ(lookup.synonyms, (std::vector<std::string>{"Dash"}));
  EXPECT_EQ(thesaurus.tried,
            (std::vector<std::string>{"Running", "running", "runnin", "runni", "runn", "run"}));
}

TEST(ThesaurusLookup, NearestWordStopsAtTwoCharacters) {
  // With an empty map every search misses, so the shortening runs to its own limit. "run" still
  // has three characters and is cut once more; "ru" ends the loop.
  MapThesaurus running({});
  SynonymLookup lookup;
  EXPECT_FALSE(LookupSynonyms(running, "running", true, lookup));
  // A word already in lower case is not tried twice.
  const std::vector<std::string> tried = {"running", "runnin", "runni", "runn", "run", "ru"};
  EXPECT_EQ(running.tried, tried);
  MapThesaurus shortWord({});
  // The length is tested after a search, so even a word of two characters is shortened once, to
  // "a".
  LookupSynonyms(shortWord, "ab", true, lookup);
  EXPECT_EQ(shortWord.tried, (std::vector<std::string>{"ab", "a"}));
  EXPECT_EQ(lookup.headword, "a(b)");
  // The headword is still "a(b)" here; the line is empty because the list of synonyms is.
  EXPECT_EQ(HeadwordLine(lookup), "");  // nothing found: no headword line
}

TEST(ThesaurusLookup, FormatSortsWithoutCaseAndKeepsDuplicates) {
  // "Big" comes before "big" in the input and compares equal to it, so the expected order also
  // shows that the sort is stable.
  std::vector<std::string> list = {"large", "Big", "great", "big"};
  EXPECT_EQ(FormatSynonyms(list, false, IgnoreCase), "Big , big , great , large");
  EXPECT_EQ(list, (std::vector<std::string>{"Big", "big", "great", "large"}));
  EXPECT_EQ(FormatSynonyms(list, true, IgnoreCase), "Big\r\nbig\r\ngreat\r\nlarge\r\n");
  std::vector<std::string> none;
  EXPECT_EQ(FormatSynonyms(none, false, IgnoreCase), "");
  // The one synonym is needed, as an empty list would give an empty line whatever the headword.
  SynonymLookup lookup{{"x"}, " \tword\r\n"};
  EXPECT_EQ(HeadwordLine(lookup), "word");
}

}  // namespace
}  // namespace thesaurus
