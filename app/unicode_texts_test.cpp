// Articles of every script through the workspace: the word under the caret,
// the group built from it in the case of the source, "Apply to all",
// rewriting, projects, plain-text files and saved copies. Positions are
// characters throughout, so no step may cut a character or shift a span.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/testing/workspace_fixture.h"
#include "spin/rewrite.h"
#include "spin/utf8.h"

namespace app::testing {
namespace {

constexpr Color kBlue = Rgb(0, 0, 255);

struct Sample {
  const char* script;
  std::string before, word, synonym, after;
  std::string group;  // the group the panel builds
};

const Sample kSamples[] = {
    {"Cyrillic",
     "\u041E\u043D \u0441\u043A\u0430\u0437\u0430\u043B: ", "\u043F\u0440\u0438\u0432\u0435\u0442",
     "\u0417\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439", " \u0432\u0441\u0435\u043C.",
     "<\u043F\u0440\u0438\u0432\u0435\u0442~"
     "\u0437\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439>"},
    {"Polish", "Jecha\u0142 do ", "\u0141odzi", "gda\u0144ska", " wczoraj.",
     "<\u0141odzi~Gda\u0144ska>"},
    {"German", "Die ", "Stra\u00DFe", "gasse", " ist gro\u00DF.", "<Stra\u00DFe~Gasse>"},
    {"Greek", "\u039F ", "\u03C3\u03BF\u03C6\u03CC\u03C2",
     "\u0388\u03BE\u03C5\u03C0\u03BD\u03BF\u03C2", " \u03BB\u03CC\u03B3\u03BF\u03C2.",
     "<\u03C3\u03BF\u03C6\u03CC\u03C2~\u03AD\u03BE\u03C5\u03C0\u03BD\u03BF\u03C2>"},
    {"Turkish", "Bu ", "\u0131\u015F\u0131k", "\u0130yi", " g\u00FCzel.",
     "<\u0131\u015F\u0131k~iyi>"},
    {"Turkish capital", "Bu ", "\u0130stanbul", "\u0131zmir", " g\u00FCzel.",
     "<\u0130stanbul~Izmir>"},
    {"Chinese", "\u6211\u8BF4 ", "\u4F60\u597D", "\u60A8\u597D", " \u670B\u53CB\u3002",
     "<\u4F60\u597D~\u60A8\u597D>"},
    {"emoji", "Smile ", "\U0001F600", "\U0001F642", " now.", "<\U0001F600~\U0001F642>"},
    {"combining accents", "Le ", "cafe\u0301", "the\u0301", " noir.", "<cafe\u0301~the\u0301>"},
    {"Arabic", "\u0642\u0627\u0644 ", "\u0645\u0631\u062D\u0628\u0627", "\u0623\u0647\u0644\u0627",
     " \u0644\u0644\u062C\u0645\u064A\u0639.",
     "<\u0645\u0631\u062D\u0628\u0627~\u0623\u0647\u0644\u0627>"},
};

int Chars(const std::string& s) { return static_cast<int>(spin::CharCount(s)); }

class UnicodeTextsTest : public WorkspaceTest {
 protected:
  void SetUp() override {
    StartAndShow();
    article.SetFocus();
  }
  using WorkspaceTest::Click;
  void Click(int position) { Click(article, position); }
  // The characters of the result view in `color`, in order.
  std::string CharsIn(Color color) const {
    const std::u32string& chars = result.Document().Chars();
    std::u32string picked;
    for (std::size_t i = 0; i < chars.size(); ++i)
      if (result.Document().FormatAt(i).color == color) picked += chars[i];
    return spin::ToUtf8(picked);
  }
};

TEST_F(UnicodeTextsTest, EveryScriptSurvivesEditingRewritingAndFiles) {
  for (const Sample& s : kSamples) {
    SCOPED_TRACE(s.script);
    ws->NewProject();
    platform.prompt_answers.push_back(PromptAnswer::kNo);
    const std::string text = s.before + s.word + s.after;
    article.SetText(text);
    article.SetFocus();

    // The word under the caret and its span, in characters.
    const int at = Chars(s.before);
    Click(at + 1);
    ASSERT_EQ(variations.Text(), s.word);
    EXPECT_EQ(ws->Target(), (spin::TargetSpan{at, at + Chars(s.word)}));

    // The group, in the case of the source, coloured over exactly its characters.
    variations.SetFocus();
    variations.AppendLine(s.synonym);
    const std::string grouped = s.before + s.group + s.after;
    ASSERT_EQ(article.Text(), grouped);
    EXPECT_EQ(ws->Target(), (spin::TargetSpan{at, at + Chars(s.group)}));
    for (int i = 0; i < Chars(grouped); ++i) {
      const bool inGroup = i >= at && i < at + Chars(s.group);
      EXPECT_EQ(article.Document().FormatAt(i).color == kBlue, inGroup) << i;
    }

    // Rewriting keeps every character and marks exactly the chosen option.
    const spin::TStringManager& sm = spin::StringManager();
    const std::vector<std::string> options = sm.SplitByChars(s.group, spin::TCharSet::Of("<~>"));
    ASSERT_EQ(options.size(), 2u);
    std::set<std::string> copies;
    for (int i = 0; i < 40 && copies.size() < 2; ++i) {
      ws->RewriteArticle();
      const std::string copy = result.Text();
      const std::string chosen = CharsIn(kBlue);
      ASSERT_TRUE(chosen == options[0] || chosen == options[1]) << chosen;
      ASSERT_EQ(copy, s.before + chosen + s.after);
      copies.insert(copy);
    }
    EXPECT_EQ(copies.size(), 2u);

    // The project and a UTF-8 plain-text file open exactly as written.
    const std::string rew = (out / "unicode.rew").string();
    platform.save_answers.push_back(rew);
    ws->SaveProject();
    ws->NewProject();
    ASSERT_EQ(article.Text(), "");
    platform.open_answers.push_back(rew);
    ws->OpenProject();
    EXPECT_EQ(article.Text(), grouped);
    EXPECT_EQ(article.Document().FormatAt(static_cast<std::size_t>(at)).color, kBlue);
    out.Write("unicode.txt", grouped + "\r\n");
    platform.prompt_answers.push_back(PromptAnswer::kNo);
    platform.open_answers.push_back((out / "unicode.txt").string());
    ws->OpenProject();
    EXPECT_EQ(article.Text(), grouped + "\r\n");

    // Saved copies are UTF-8, lines ended by CR LF.
    ws->SaveCopies(out.path().string(), "Copy_", 2);
    for (int i = 1; i <= 2; ++i) {
      const std::string file = out.Read("Copy_" + std::to_string(i) + ".txt");
      EXPECT_TRUE(file == s.before + options[0] + s.after + "\r\n" ||
                  file == s.before + options[1] + s.after + "\r\n")
          << file;
    }
  }
}

TEST_F(UnicodeTextsTest, ApplyToAllFindsWholeWordsOfAnyScript) {
  struct Case {
    std::string text;
    int caret;
    std::string synonym, result;
  } cases[] = {
      {"\u041F\u0440\u0438\u0432\u0435\u0442 \u043C\u0438\u0440. "
       "\u043F\u0440\u0438\u0432\u0435\u0442\u044B \u043F\u0440\u0438\u0432\u0435\u0442!",
       1, "\u0437\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439",
       "<\u041F\u0440\u0438\u0432\u0435\u0442~"
       "\u0417\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439> \u043C\u0438\u0440. "
       "\u043F\u0440\u0438\u0432\u0435\u0442\u044B "
       "<\u043F\u0440\u0438\u0432\u0435\u0442~"
       "\u0437\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439>!"},
      // Final sigma and sigma fold alike; the emoji before counts one.
      {"\U0001F600 \u03A3\u03BF\u03C6\u03BF\u03C2 \u03C3\u03BF\u03C6\u03BF\u03A3", 4,
       "\u03BB\u03CC\u03B3\u03BF\u03C2",
       "\U0001F600 <\u03A3\u03BF\u03C6\u03BF\u03C2~\u039B\u03CC\u03B3\u03BF\u03C2> "
       "<\u03C3\u03BF\u03C6\u03BF\u03C2~\u03BB\u03CC\u03B3\u03BF\u03C2>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    article.SetText(c.text);
    article.SetFocus();
    Click(c.caret);
    variations.SetFocus();
    variations.AppendLine(c.synonym);
    ws->ApplyToAll();
    EXPECT_EQ(article.Text(), c.result);
  }
}

TEST_F(UnicodeTextsTest, MultilineVariationProtectsOnlyItsTemplateLine) {
  const std::string sentence = "\u0418\u0434\u0451\u0442 \u0434\u043E\u0436\u0434\u044C.";
  article.SetText(sentence + " \u0425\u043E\u043B\u043E\u0434\u043D\u043E.");
  article.MouseDown({MouseButton::kLeft, kLeftButton, 0, 0, 0});
  article.MouseMove({MouseButton::kLeft, kLeftButton, 0, 0, 11});
  article.MouseUp({MouseButton::kLeft, 0, 0, 0, 11});
  ASSERT_EQ(variations.Text(), sentence);
  ws->InsertMultilineVariation();
  // The sentence keeps its format; the template line and its break are protected.
  for (int i = 0; i < 11; ++i) EXPECT_FALSE(variations.Document().FormatAt(i).protect) << i;
  for (std::size_t i = 11; i < variations.Document().Size(); ++i)
    EXPECT_TRUE(variations.Document().FormatAt(i).protect) << i;
  variations.PressKey(keys::kReturn);  // the queued key
  variations.TypeText("\u041B\u044C\u0451\u0442\r\u043B\u0438\u0432\u0435\u043D\u044C.");
  EXPECT_EQ(article.Text(),
            "<" + sentence +
                "~\u041B\u044C\u0451\u0442\r\n\u043B\u0438\u0432\u0435\u043D\u044C.> "
                "\u0425\u043E\u043B\u043E\u0434\u043D\u043E.");
}

TEST_F(UnicodeTextsTest, SearchHighlightsWholeWordsOfAnyScript) {
  article.SetText(
      "\u00C9t\u00E9 \u00E9t\u00E9s \U0001F600\u00C9T\u00C9 \u043B\u0435\u0442\u043E "
      "\u00E9t\u00E9");
  ws->SetWholeWord(false);
  ws->SetSearchText("\u00E9t\u00E9");
  EXPECT_EQ(Highlights(article), "xxx.xxx...xxx......xxx");
  ws->SetWholeWord(true);  // letters of every script are inside words; an emoji is not
  EXPECT_EQ(Highlights(article), "xxx.......xxx......xxx");
  ws->SetSearchText("\u041B\u0415\u0422\u041E");
  EXPECT_EQ(Highlights(article), "..............xxxx....");
}

}  // namespace
}  // namespace app::testing
