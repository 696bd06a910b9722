// The thesaurus panel over real thesaurus files: the synonyms of the word
// under the caret, the display options, the click on a synonym, switching
// files, and engine errors that end the action silently.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/testing/workspace_fixture.h"
#include "spin/utf8.h"
#include "talcdb/dataset/dataset_test_files.h"
#include "thesaurus/talc_thesaurus.h"

namespace app::testing {
namespace {

using talcdb::testing::WriteThesaurus;

class SynonymsTest : public WorkspaceTest {
 protected:
  thesaurus::TalcThesaurus talc;

  void SetUp() override {
    WriteThesaurus((program / "default.tdb").string(),
                   {{"happy", "merry\r\nglad\r\nGlad"},
                    {"walk", "stroll\r\nstep"},
                    {"stage", "Theater\r\nPodium (ugs., fig.)"}});
    WriteThesaurus((program / "other.tdb").string(), {{"happy", "joyful"}});
    Restart();
  }
  // A fresh workspace on the program folder and the further thesaurus
  // folders (which lists their files again).
  void Restart(std::vector<std::filesystem::path> thesauri = {},
               Workspace::DefaultThesaurus when = Workspace::DefaultThesaurus::kOpenNow) {
    ws.reset();
    talc.Close();
    ws = std::make_unique<Workspace>(
        WorkspaceEditors{article, synonyms, variations, result}, platform, talc,
        WorkspaceFolders{program.path(), StateFolder(), launch.path(), std::move(thesauri), {}});
    ws->Start(when);
    ws->Shown();
  }
  int IndexOf(const std::string& name) const {
    const auto& names = ws->View().thesauri;
    return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
  }
};

TEST_F(SynonymsTest, WordUnderTheCaretShowsItsSynonyms) {
  struct Case {
    std::string article;
    int caret;
    bool nearest, list;
    std::string view;
  } const cases[] = {
      {"so happy today", 5, false, false, "happy\r\nglad , Glad , merry"},
      {"Happy today", 2, false, false, "Happy\r\nGlad , Glad , Merry"},
      {"so happy today", 5, false, true, "happy\r\nglad\r\nGlad\r\nmerry\r\n"},
      {"walking home", 3, true, false, "walk(ing)\r\nstep , stroll"},
      {"walking home", 3, false, false, ""},
      {"we go", 4, true, false, ""},  // 'go' tries 'g' only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.article);
    ws->SetShowNearest(c.nearest);
    ws->SetShowAsList(c.list);
    article.SetText(c.article);
    Click(article, c.caret);
    EXPECT_EQ(synonyms.Text(), c.view);
    if (c.view.empty()) continue;
    // The headword line is bold, italic and underlined; the synonyms are not.
    const CharFormat head = synonyms.Document().FormatAt(0);
    EXPECT_TRUE(head.bold && head.italic && head.underline);
    EXPECT_FALSE(synonyms.Document().FormatAt(c.view.size() - 3).bold);
  }
}

TEST_F(SynonymsTest, OptionsReformatOrLookUpAgain) {
  article.SetText("walking home");
  Click(article, 3);
  EXPECT_EQ(synonyms.Text(), "");
  ws->SetShowNearest(true);  // looks the word under the caret up again
  EXPECT_EQ(synonyms.Text(), "walk(ing)\r\nstep , stroll");
  EXPECT_EQ(ws->Headword(), "walk(ing)");
  talc.Close();  // no lookup could find anything now
  ws->SetShowAsList(true);
  EXPECT_EQ(synonyms.Text(), "walk(ing)\r\nstep\r\nstroll\r\n");
}

TEST_F(SynonymsTest, ClickedSynonymBecomesAnOptionOfTheGroup) {
  article.SetText("so happy today");
  Click(article, 5);
  ASSERT_EQ(synonyms.Text(), "happy\r\nglad , Glad , merry");
  Click(synonyms, 2);  // the headword line
  EXPECT_EQ(variations.Text(), "happy");
  Click(synonyms, 15);  // 'Glad', between its two commas
  Click(synonyms, static_cast<int>(synonyms.Text().find("merry")) + 2);
  EXPECT_EQ(variations.Text(), "happy\r\nGlad\r\nmerry");
  EXPECT_EQ(article.Text(), "so <happy~glad~merry> today");
  EXPECT_TRUE(variations.Focused());
}

// A ranking by fit reorders the list (it stays through a change of
// format, and a click takes what it shows), and is refused for a view or
// an article that moved on since the list was taken.
TEST_F(SynonymsTest, SynonymsAreShownInTheOrderOfTheirFit) {
  article.SetText("so happy today");
  Click(article, 5);
  const std::optional<SynonymsInPlace> shown = ws->SynonymsToRank();
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->text.substr(shown->begin, shown->end - shown->begin), "happy");
  EXPECT_EQ(shown->alternatives, (std::vector<std::string>{"glad", "Glad", "merry"}));
  EXPECT_FALSE(ws->ShowSynonymsByFit(*shown, {-1, -2}));  // not one fit each
  EXPECT_TRUE(ws->ShowSynonymsByFit(*shown, {-2, -3, -1}));
  EXPECT_EQ(synonyms.Text(), "happy\r\nmerry , glad , Glad");
  ws->SetShowAsList(true);
  EXPECT_EQ(synonyms.Text(), "happy\r\nmerry\r\nglad\r\nGlad\r\n");
  ws->SetShowAsList(false);
  Click(synonyms, 9);  // "merry", first now
  EXPECT_EQ(article.Text(), "so <happy~merry> today");

  struct Case {
    const char* name;
    std::function<void()> change;
  } const cases[] = {
      {"another word", [&] { Click(article, 1); }},
      {"the text edited",
       [&] {
         article.Select(article.TextLength(), 0);
         article.SetSelText(" again");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    article.SetText("so happy today");
    Click(article, 5);
    const std::optional<SynonymsInPlace> before = ws->SynonymsToRank();
    ASSERT_TRUE(before.has_value());
    c.change();
    const std::string view = synonyms.Text();
    EXPECT_FALSE(ws->ShowSynonymsByFit(*before, {-2, -3, -1}));
    EXPECT_EQ(synonyms.Text(), view);
  }
  // A lookup not of the article's word has nothing to rank.
  ws->ShowSynonyms("walk");
  EXPECT_FALSE(ws->SynonymsToRank().has_value());
}

TEST_F(SynonymsTest, EveryThesaurusOpenedIsTold) {
  Restart({}, Workspace::DefaultThesaurus::kOpenWhenNeeded);
  int opened = 0;
  ws->SetThesaurusOpened([&] { ++opened; });
  ws->OpenDefaultThesaurus();
  EXPECT_EQ(opened, 1);
  ws->SelectThesaurus(IndexOf("other"));
  EXPECT_EQ(opened, 2);
  std::filesystem::remove(program / "other.tdb");
  ws->SelectThesaurus(IndexOf("other"));  // fails: nothing opened
  EXPECT_EQ(opened, 2);
}

// An entry whose note holds a comma is added whole, from anywhere in it.
TEST_F(SynonymsTest, ClickedEntryKeepsItsNoteWhole) {
  for (const bool list : {false, true}) {
    SCOPED_TRACE(list);
    ws->SetShowAsList(list);
    variations.SetText("");
    article.SetText("on stage now");
    Click(article, 5);
    const std::string view = synonyms.Text();
    ASSERT_NE(view.find("fig."), std::string::npos) << view;
    const std::u32string chars = spin::ToUtf32(view);
    const int fig = static_cast<int>(chars.find(U"fig.")) + 1;
    Click(synonyms, fig);
    EXPECT_EQ(variations.Text(), "stage\r\nPodium (ugs., fig.)");
  }
}

TEST_F(SynonymsTest, ChoosingAndSwitchingThesauri) {
  const int other = IndexOf("other"), def = IndexOf("default");
  ASSERT_EQ(ws->View().thesauri.size(), 2u);
  article.SetText("so happy today");
  Click(article, 5);
  ws->SelectThesaurus(other);
  EXPECT_EQ(synonyms.Text(), "happy\r\njoyful");
  EXPECT_TRUE(article.Focused());
  EXPECT_EQ(ws->View().thesaurus_index, other);
  ws->SwitchThesaurus();  // the next one, the first after the last
  EXPECT_EQ(ws->View().thesaurus_index, def);
  EXPECT_EQ(synonyms.Text(), "happy\r\nglad , Glad , merry");
}

// A window paints before the default thesaurus is read: Start leaves it
// closed, and whichever comes first opens it: the window's call after its
// paint, a lookup or auto-spin (which opens it on the spot), or the writer's
// own choice of thesaurus (which wins).
TEST_F(SynonymsTest, TheDefaultThesaurusCanOpenWhenFirstNeeded) {
  const auto later = Workspace::DefaultThesaurus::kOpenWhenNeeded;
  Restart({}, later);
  EXPECT_FALSE(talc.IsOpen());
  article.SetText("so happy today");
  Click(article, 5);  // a lookup opens it
  EXPECT_TRUE(talc.IsOpen());
  EXPECT_EQ(synonyms.Text(), "happy\r\nglad , Glad , merry");
  ws->OpenDefaultThesaurus();  // nothing left to open
  EXPECT_EQ(synonyms.Text(), "happy\r\nglad , Glad , merry");

  Restart({}, later);
  EXPECT_FALSE(talc.IsOpen());  // the empty article looks nothing up
  ws->OpenDefaultThesaurus();
  EXPECT_TRUE(talc.IsOpen());
  article.SetText("so happy today");
  Click(article, 5);
  EXPECT_EQ(synonyms.Text(), "happy\r\nglad , Glad , merry");

  Restart({}, later);
  ws->SelectThesaurus(IndexOf("other"));
  ws->OpenDefaultThesaurus();  // must not replace the writer's choice
  article.SetText("so happy today");
  Click(article, 5);
  EXPECT_EQ(synonyms.Text(), "happy\r\njoyful");
}

// An installed program has no thesaurus beside it: default.tdb and the list
// come from the installed data folder and the user's, in that order, and a
// name of an earlier folder hides the same name later.
TEST_F(SynonymsTest, ThesauriComeFromTheProgramThenTheInstalledThenTheUsersFolder) {
  TempFolder installed, user;
  std::filesystem::remove(program / "default.tdb");
  WriteThesaurus((installed / "default.tdb").string(), {{"happy", "cheerful"}});
  WriteThesaurus((installed / "other.tdb").string(), {{"happy", "hidden"}});
  WriteThesaurus((user / "mine.tdb").string(), {{"happy", "content"}});
  WriteThesaurus((user / "default.tdb").string(), {{"happy", "not this one"}});
  Restart({installed.path(), user.path() / "missing", user.path()});

  const auto& names = ws->View().thesauri;
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], "other");
  EXPECT_EQ(std::count(names.begin(), names.end(), "default"), 1);
  EXPECT_EQ(names[2], "mine");
  article.SetText("so happy");
  Click(article, 5);
  EXPECT_EQ(synonyms.Text(), "happy\r\ncheerful");

  for (const auto& [name, view] : {std::pair<std::string, std::string>{"mine", "happy\r\ncontent"},
                                   {"other", "happy\r\njoyful"},
                                   {"default", "happy\r\ncheerful"}}) {
    ws->SelectThesaurus(IndexOf(name));
    Click(article, 5);
    EXPECT_EQ(synonyms.Text(), view) << name;
  }
}

TEST_F(SynonymsTest, EngineErrorsEndTheActionAndLeaveTheViewAsItWas) {
  program.Write("broken.tdb", "not a database file");
  Restart();
  article.SetText("so happy today");
  Click(article, 5);
  const std::string shown = synonyms.Text();
  ws->SelectThesaurus(IndexOf("broken"));
  EXPECT_FALSE(talc.IsOpen());
  EXPECT_EQ(synonyms.Text(), shown);
  article.SetText("walk on");
  Click(article, 2);
  EXPECT_EQ(variations.Text(), "walk");
  EXPECT_EQ(synonyms.Text(), shown);  // later lookups change nothing either
  ws->SelectThesaurus(IndexOf("default"));
  EXPECT_EQ(synonyms.Text(), "walk\r\nstep , stroll");
}

// A thesaurus of UTF-8 words: the word under the caret is found in any
// script, in lower case when the article capitalises it, and the synonyms
// follow the article's capital.
TEST_F(SynonymsTest, RussianThesaurusShowsSynonymsInTheCaseOfTheArticle) {
  talcdb::testing::TThesaurusShape utf8;
  utf8.extension = talcdb::TExtensionRecord{};  // UTF-8 texts, root collation
  WriteThesaurus((program / "russian.tdb").string(),
                 {{"\u043F\u0440\u0438\u0432\u0435\u0442",
                   "\u0437\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439\r\n\u0441\u0430"
                   "\u043B\u044E\u0442"},
                  {"\u043C\u0438\u0440", "\u0441\u0432\u0435\u0442"}},
                 utf8);
  Restart();
  ws->SelectThesaurus(IndexOf("russian"));
  ASSERT_TRUE(talc.IsOpen());
  struct Case {
    std::string article;
    int caret;
    std::string view;
  } const cases[] = {
      {"\U0001F600 \u043F\u0440\u0438\u0432\u0435\u0442!", 4,
       "\u043F\u0440\u0438\u0432\u0435\u0442\r\n\u0437\u0434\u0440\u0430\u0432\u0441\u0442\u0432"
       "\u0443\u0439 , "
       "\u0441\u0430\u043B\u044E\u0442"},
      {"\u041E\u043D: \u041F\u0440\u0438\u0432\u0435\u0442", 6,
       "\u041F\u0440\u0438\u0432\u0435\u0442\r\n\u0417\u0434\u0440\u0430\u0432\u0441\u0442\u0432"
       "\u0443\u0439 , "
       "\u0421\u0430\u043B\u044E\u0442"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.article);
    article.SetText(c.article);
    Click(article, c.caret);
    EXPECT_EQ(synonyms.Text(), c.view);
  }
  // A click on a synonym makes it an option, in the case of the source.
  Click(synonyms, 9);
  EXPECT_EQ(article.Text(),
            "\u041E\u043D: "
            "<\u041F\u0440\u0438\u0432\u0435\u0442~"
            "\u0417\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439>");
}

TEST_F(SynonymsTest, EncryptedThesaurusAsksForItsPassword) {
  talcdb::testing::TThesaurusShape shape;
  shape.options = talcdb::testing::EncryptedOptions("Blowfish", 1, "secret", false);
  shape.password = "secret";
  WriteThesaurus((program / "locked.tdb").string(), {{"happy", "content"}}, shape);
  Restart();
  article.SetText("so happy today");
  Click(article, 5);
  {
    talcdb::testing::TScriptedLogin login({std::nullopt});  // Cancel
    ws->SelectThesaurus(IndexOf("locked"));
    EXPECT_EQ(login.asked, std::vector<std::string>{(program / "locked.tdb").string()});
    EXPECT_FALSE(talc.IsOpen());
    EXPECT_EQ(synonyms.Text(), "happy\r\nglad , Glad , merry");
  }
  talcdb::testing::TScriptedLogin login({"secret"});
  ws->SelectThesaurus(IndexOf("locked"));
  EXPECT_EQ(synonyms.Text(), "happy\r\ncontent");
  // Its old encryption does not protect it: the status line says so, and
  // the next thesaurus, which has no such fault, clears the line.
  EXPECT_NE(ws->View().message.find((program / "locked.tdb").string() + " uses the old encryption"),
            std::string::npos)
      << ws->View().message;
  EXPECT_NE(ws->View().message.find("talcdb rekey"), std::string::npos) << ws->View().message;
  ws->SelectThesaurus(IndexOf("other"));
  EXPECT_EQ(ws->View().message, "");
  EXPECT_EQ(synonyms.Text(), "happy\r\njoyful");
}

}  // namespace
}  // namespace app::testing

namespace app::testing {
namespace {

// A thesaurus file with senses beside it: the file's table through `inner`,
// the senses from a map.
class WithSenses : public thesaurus::ThesaurusAccess {
 public:
  WithSenses(thesaurus::ThesaurusAccess& inner, std::map<std::string, std::string> senses)
      : inner_(inner), senses_(std::move(senses)) {}
  void Open(const std::string& path, const std::string& table) override {
    inner_.Open(path, table);
  }
  void Close() override { inner_.Close(); }
  bool IsOpen() const override { return inner_.IsOpen(); }
  bool FindByValues(const std::string& word) override { return inner_.FindByValues(word); }
  std::string Synonyms() override { return inner_.Synonyms(); }
  std::string CollationName() const override { return "en_US"; }
  bool HasSenses() const override { return inner_.IsOpen(); }
  bool FindSenses(const std::string& word, std::string& memo) override {
    const auto found = senses_.find(word);
    if (found == senses_.end()) return false;
    memo = found->second;
    return true;
  }

 private:
  thesaurus::ThesaurusAccess& inner_;
  std::map<std::string, std::string> senses_;
};

class SynonymSensesTest : public WorkspaceTest {
 protected:
  thesaurus::TalcThesaurus talc;
  WithSenses withSenses{talc, {{"run", "n\tssprint\tbrace\r\nv\tssprint\tsdash"}}};

  void SetUp() override {
    WriteThesaurus((program / "default.tdb").string(), {{"run", "sprint\r\ndash\r\nrace"}});
  }
  void Start(thesaurus::ThesaurusAccess& thesaurus) {
    ws = std::make_unique<Workspace>(
        WorkspaceEditors{article, synonyms, variations, result}, platform, thesaurus,
        WorkspaceFolders{program.path(), StateFolder(), launch.path(), {}, {}});
    ws->Start(Workspace::DefaultThesaurus::kOpenNow);
    ws->Shown();
  }
};

// The word under the caret, where it stands: the verb's sense fits, the
// noun's does not, and the alternatives come in the word's form.
TEST_F(SynonymSensesTest, SensesOfTheWordWhereItStands) {
  Start(withSenses);
  article.SetText("She runs daily.");
  Click(article, 6);
  const thesaurus::WordCandidates& senses = ws->SynonymSenses();
  ASSERT_EQ(senses.senses.size(), 2u);
  EXPECT_EQ(senses.senseFits, (std::vector<bool>{false, true}));
  std::vector<std::string> texts;
  for (const thesaurus::Candidate& c : senses.candidates) texts.push_back(c.text);
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"dashes", "sprints"}));
  // The view's list is the old one, from the table.
  EXPECT_EQ(ws->SynonymList().size(), 0u);  // "runs" is no headword of the table
}

// The view by sense: the noun's sense hidden, the verb's headed by its part
// of speech and first terms, its broader term marked; a click adds the term
// in the word's form, a heading adds nothing.
TEST_F(SynonymSensesTest, TheViewShowsTheFittingSensesAndAddsTermsInTheWordsForm) {
  WithSenses broader{talc, {{"run", "n\tssprint\tbrace\r\nv\tssprint\tsdash\tbmove"}}};
  Start(broader);
  article.SetText("She runs daily.");
  Click(article, 6);
  ASSERT_EQ(synonyms.LineCount(), 3);
  EXPECT_EQ(synonyms.Line(0), "run");  // found by its dictionary form
  EXPECT_EQ(synonyms.Line(1), "verb: sprint, dash, move");
  const std::string alternatives = synonyms.Line(2);
  for (const char* shown : {"sprints", "dashes", "moves (broader)"}) {
    EXPECT_NE(alternatives.find(shown), std::string::npos) << shown << " in " << alternatives;
  }
  EXPECT_EQ(synonyms.Text().find("race"), std::string::npos);
  const int line2 = static_cast<int>(synonyms.Text().find(alternatives));

  Click(synonyms, static_cast<int>(synonyms.Text().find("verb")) + 2);  // a heading
  EXPECT_EQ(variations.Text(), "runs");
  Click(synonyms, line2 + static_cast<int>(alternatives.find("(broader)")) + 3);
  EXPECT_EQ(variations.Text(), "runs\r\nmoves");
  Click(synonyms, line2 + static_cast<int>(alternatives.find("sprints")) + 1);
  EXPECT_EQ(article.Text(), "She <runs~moves~sprints> daily.");

  // As a list: one alternative a line under the heading.
  ws->SetShowAsList(true);
  EXPECT_EQ(synonyms.Line(1), "verb: sprint, dash, move");
  EXPECT_EQ(synonyms.LineCount(), 5);
}

TEST_F(SynonymSensesTest, NoSensesWithoutTheirTable) {
  Start(talc);
  article.SetText("She run daily.");
  Click(article, 5);
  EXPECT_EQ(ws->SynonymList().size(), 3u);
  EXPECT_TRUE(ws->SynonymSenses().senses.empty());
  EXPECT_TRUE(ws->SynonymSenses().candidates.empty());
}

// The context model's own words join the view: those the guard keeps
// (never the sense's antonym, a number, or a word nothing vouches for) go
// into the first sense, marked, in the order of their scores.
TEST_F(SynonymSensesTest, TheModelsOwnWordsJoinTheViewThroughTheGuard) {
  WithSenses senses{talc, {{"run", "v\tssprint\tsdash\tawalk"}}};
  Start(senses);
  article.SetText("She runs daily.");
  Click(article, 6);
  std::optional<SynonymsInPlace> shown = ws->SynonymsToRank();
  ASSERT_TRUE(shown.has_value());
  ASSERT_EQ(shown->alternatives, (std::vector<std::string>{"dashes", "sprints"}));
  const std::vector<ProposedWord> proposals = {
      {"walks", 0.0, 0.9},  // the sense's antonym, in the word's form
      {"races", -1.5, 0.6},
      {"42", 0.0, 0.9},
      {"jogs", -0.5, 0.1},  // nothing vouches for it
  };
  EXPECT_TRUE(ws->ShowSynonymsByFit(*shown, {-2.0, -1.0}, proposals));
  EXPECT_EQ(synonyms.Line(2), "sprints , races (model) , dashes") << synonyms.Text();
  // A click adds the word itself, without its mark.
  Click(synonyms, static_cast<int>(synonyms.Text().find("races")) + 1);
  EXPECT_EQ(variations.Text(), "runs\r\nraces");
  // The view ranked again (the word looked up anew) takes nothing twice.
  Click(article, 6);
  shown = ws->SynonymsToRank();
  ASSERT_TRUE(shown.has_value());
  EXPECT_TRUE(
      ws->ShowSynonymsByFit(*shown, {-2.0, -1.0}, {{"races", -1.5, 0.6}, {"races", -1.5, 0.6}}));
  EXPECT_EQ(synonyms.Line(2), "sprints , races (model) , dashes") << synonyms.Text();
}

// After "a"/"an" the model's words were proposed for the word itself and
// join the view each with the article that agrees with it, the capital of
// the one written kept.
TEST_F(SynonymSensesTest, TheModelsOwnWordsAfterAnArticleTakeTheirOwnArticle) {
  WithSenses senses{talc, {{"bright", "a\tsluminous\tssmart"}}};
  Start(senses);
  for (const char* text : {"He is a bright boy.", "A bright boy."}) {
    SCOPED_TRACE(text);
    const bool capital = text[0] == 'A';
    article.SetText(text);
    Click(article, static_cast<int>(std::string_view(text).find("bright")) + 1);
    const std::optional<SynonymsInPlace> shown = ws->SynonymsToRank();
    ASSERT_TRUE(shown.has_value());
    ASSERT_EQ(shown->alternatives.size(), 2U);
    EXPECT_EQ(shown->text.substr(shown->begin, shown->end - shown->begin),
              capital ? "A bright" : "a bright");
    const std::vector<ProposedWord> proposals = {{"intelligent", -0.5, 0.6}, {"clever", -1.5, 0.6}};
    EXPECT_TRUE(ws->ShowSynonymsByFit(*shown, {-2.0, -1.0}, proposals));
    const std::string listed = synonyms.Text();
    EXPECT_NE(listed.find(capital ? "An intelligent (model)" : "an intelligent (model)"),
              std::string::npos)
        << listed;
    EXPECT_NE(listed.find(capital ? "A clever (model)" : "a clever (model)"), std::string::npos)
        << listed;
  }
}

// What goes first is what the front end's rule chooses (auto-spin's first
// place), among the alternatives in the word's form and the proposals the
// guard kept, told by their places; the rest stay in the order of fit.
TEST_F(SynonymSensesTest, TheFirstPlaceIsChosenAmongWhatAutoSpinMayOffer) {
  WithSenses senses{talc, {{"run", "v\tssprint\tsdash\tawalk"}}};
  Start(senses);
  article.SetText("She runs daily.");
  Click(article, 6);
  const std::optional<SynonymsInPlace> shown = ws->SynonymsToRank();
  ASSERT_TRUE(shown.has_value());
  ASSERT_EQ(shown->alternatives, (std::vector<std::string>{"dashes", "sprints"}));
  const std::vector<ProposedWord> proposals = {{"walks", 0.0, 0.9}, {"races", -1.5, 0.6}};
  struct Case {
    std::optional<std::size_t> chosen;
    const char* line;
  };
  const Case cases[] = {
      {std::nullopt, "sprints , races (model) , dashes"},  // none offered: by fit
      {0, "dashes , sprints , races (model)"},
      {2, "races (model) , sprints , dashes"},
      {7, "sprints , races (model) , dashes"},  // out of the lists: by fit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Click(article, 6);
    std::vector<std::size_t> alternatives;
    std::vector<std::size_t> kept;
    const FirstPlace first = [&](const std::vector<std::size_t>& a,
                                 const std::vector<std::size_t>& p) {
      alternatives = a;
      kept = p;
      return c.chosen;
    };
    EXPECT_TRUE(ws->ShowSynonymsByFit(*ws->SynonymsToRank(), {-2.0, -1.0}, proposals, first));
    EXPECT_EQ(alternatives, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(kept, (std::vector<std::size_t>{1}));  // "races": the antonym is not kept
    EXPECT_EQ(synonyms.Line(2), c.line) << synonyms.Text();
  }
}

// Auto-spin with a ranking done elsewhere (a worker's): the places come
// out in the thesaurus' order, the rankings go back in; a job whose article
// changed meanwhile changes nothing, and one whose article is as it was
// gives the groups the ranking chose.
TEST_F(SynonymSensesTest, AutoSpinInTwoStepsPutsInTheRankingOrDropsIt) {
  WithSenses broader{talc, {{"run", "v\tssprint\tsdash\tbmove"}}};
  Start(broader);
  ws->SelectMarkerStyle(0);
  const std::string text = "She runs daily.";
  article.SetText(text);
  std::optional<AutoSpinJob> job = ws->BeginAutoSpin();
  ASSERT_TRUE(job.has_value());
  EXPECT_EQ(article.Text(), text);
  ASSERT_EQ(job->places.size(), 1u);
  const AutoSpinJob::Place& runs = job->places[0];
  EXPECT_EQ(text.substr(runs.begin, runs.end - runs.begin), "runs");
  ASSERT_EQ(runs.alternatives, (std::vector<std::string>{"dashes", "sprints", "moves"}));
  // The last alternative first, the first left out.
  const std::vector<std::vector<std::size_t>> rankings{{2, 1}};

  struct Edit {
    const char* what;
    std::function<void()> change;
  } edits[] = {
      {"typed", [&] { article.SetText("She runs daily!"); }},
      {"caret moved", [&] { article.Select(3, 0); }},
      {"other markers", [&] { ws->SelectMarkerStyle(1); }},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.what);
    article.SetText(text);
    article.Select(0, 0);
    ws->SelectMarkerStyle(0);
    job = ws->BeginAutoSpin();
    ASSERT_TRUE(job.has_value());
    edit.change();
    const std::string changed = article.Text();
    EXPECT_FALSE(ws->FinishAutoSpin(*job, rankings));
    EXPECT_EQ(article.Text(), changed);
    EXPECT_EQ(ws->View().message.rfind("The article changed while auto-spin", 0), 0u)
        << ws->View().message;
  }
  ws->SelectMarkerStyle(0);
  article.SetText(text);
  article.Select(0, 0);
  job = ws->BeginAutoSpin();
  ASSERT_TRUE(job.has_value());
  EXPECT_FALSE(
      ws->FinishAutoSpin(*job, std::vector<RankedPlace>{}));  // a ranking short of the places
  EXPECT_TRUE(ws->FinishAutoSpin(*job, rankings));
  EXPECT_EQ(article.Text(), "She <runs~moves~sprints> daily.");
  EXPECT_EQ(ws->View().message, "Auto-spin wrapped 1 word with synonyms.");
}

// With the model's own words, the job carries each word's candidates to
// the worker, and the guard runs again on the proposals and cosines that
// come back: a name, a number, the word's own form and an unvouched word
// never join, whatever the ranking asks for.
TEST_F(SynonymSensesTest, AutoSpinInTwoStepsGuardsTheModelsOwnWords) {
  WithSenses senses{talc, {{"run", "v\tssprint\tsdash\tbmove"}}};
  Start(senses);
  ws->SelectMarkerStyle(0);
  const std::string text = "She runs daily.";
  article.SetText(text);
  std::optional<AutoSpinJob> job = ws->BeginAutoSpin(true);
  ASSERT_TRUE(job.has_value());
  EXPECT_TRUE(job->proposals);
  EXPECT_EQ(job->language, "en");
  ASSERT_EQ(job->places.size(), 1u);
  const AutoSpinJob::Place& runs = job->places[0];
  EXPECT_TRUE(runs.proposable);
  ASSERT_EQ(runs.alternatives, (std::vector<std::string>{"dashes", "sprints", "moves"}));
  EXPECT_EQ(runs.candidates.headword, "run");
  EXPECT_FALSE(runs.candidates.senses.empty());

  const std::vector<std::string> proposed{"Paris", "42", "running", "strolls", "jogs"};
  struct Case {
    const char* what;
    std::vector<double> similarities;
    std::vector<std::size_t> order;
    const char* spun;
  };
  const Case cases[] = {
      // Kept: "jogs" only, after the thesaurus' three (index 3).
      {"jogs vouched", {0.9, 0.9, 0.9, 0.1, 0.9}, {3, 0}, "She <runs~jogs~dashes> daily."},
      // Unvouched, it is not there to be offered.
      {"jogs unvouched", {0.9, 0.9, 0.9, 0.1, 0.1}, {3, 0}, "She <runs~dashes> daily."},
      // "strolls" vouched too: kept in the proposals' order.
      {"both vouched", {0.9, 0.9, 0.9, 0.5, 0.9}, {4, 3}, "She <runs~jogs~strolls> daily."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    article.SetText(text);
    article.Select(0, 0);
    job = ws->BeginAutoSpin(true);
    ASSERT_TRUE(job.has_value());
    EXPECT_TRUE(
        ws->FinishAutoSpin(*job, std::vector<RankedPlace>{{c.order, proposed, c.similarities}}));
    EXPECT_EQ(article.Text(), c.spun);
  }
}

}  // namespace
}  // namespace app::testing
