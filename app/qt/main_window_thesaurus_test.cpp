// The thesaurus panel of the real window on the offscreen platform, over the
// English thesaurus the build generates beside the program: the synonyms of
// the word clicked, by sense, capitals, the nearest word, and a clicked
// synonym turning into a variation group in the article.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/qt/main_window.h"
#include "app/qt/qt_rich_editor.h"
#include "app/qt/testing/test_window.h"
#include "thesaurus/talc_thesaurus.h"

namespace brakvel::qt {
namespace {

class ThesaurusWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The generated thesaurus lies beside the test program, as beside the
    // desktop program; the window's program folder links to it.
    const QString built = QDir(QCoreApplication::applicationDirPath()).filePath("default.tdb");
    ASSERT_TRUE(QFile::exists(built)) << "build the thesauri first";
    ASSERT_TRUE(QFile::link(built, dir_.filePath(QStringLiteral("default.tdb"))));
    const app::WorkspaceFolders folders = gui_test::FoldersIn(dir_);
    window_ = std::make_unique<MainWindow>(folders, std::make_unique<thesaurus::TalcThesaurus>());
    ASSERT_NO_FATAL_FAILURE(gui_test::ShowAndActivate(*window_));
  }
  void TearDown() override { window_.reset(); }

  QtRichEditor& article() { return window_->articleEditor(); }
  QtRichEditor& synonyms() { return window_->synonymView(); }

  void clickAt(QtRichEditor& editor, int position) {
    editor.flush();
    QTextCursor c(editor.view()->document());
    c.setPosition(editor.viewPosition(position));
    const QPoint at = editor.view()->cursorRect(c).center();
    QTest::mouseClick(editor.view()->viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
  }
  void clickInArticle(const QString& text, const std::string& word) {
    article().view()->setFocus();
    article().view()->selectAll();
    QTest::keyClicks(article().view(), text);
    article().flush();
    clickAt(article(), static_cast<int>(article().Text().find(word)) + 2);
  }
  // The first line of the synonym view and the synonyms after it.
  std::string headword() { return synonyms().Line(0); }
  std::string synonymLine() { return synonyms().Line(1); }
  // The alternatives shown by sense: the lines under the headings (every
  // second line after the headword), split at " , ".
  std::vector<std::string> alternatives() {
    std::vector<std::string> all;
    for (int line = 2; line < synonyms().LineCount(); line += 2) {
      const std::string text = synonyms().Line(line);
      std::size_t start = 0;
      while (true) {
        const std::size_t comma = text.find(" , ", start);
        all.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 3;
      }
    }
    return all;
  }

  QTemporaryDir dir_;
  std::unique_ptr<MainWindow> window_;
};

// The generated thesaurus has senses: the view shows them, each heading
// (part of speech and first terms) over its alternatives.
TEST_F(ThesaurusWindowTest, ClickedWordShowsItsSynonymsBySense) {
  struct Case {
    QString text;
    std::string word, headword;
    std::vector<std::string> alternatives;
  } const cases[] = {
      {"I am happy today", "happy", "happy", {"golden", "glad"}},
      {"Happy days", "Happy", "Happy", {"Golden", "Glad"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    clickInArticle(c.text, c.word);
    EXPECT_EQ(headword(), c.headword);
    EXPECT_EQ(synonyms().Line(1).rfind("adj: ", 0), 0u) << synonyms().Text();
    const std::vector<std::string> shown = alternatives();
    for (const std::string& a : c.alternatives) {
      EXPECT_NE(std::find(shown.begin(), shown.end(), a), shown.end()) << a << " in\n"
                                                                       << synonyms().Text();
    }
  }
}

TEST_F(ThesaurusWindowTest, NearestWordIsShownWithTheCutSuffix) {
  clickInArticle("happyness", "happyness");
  EXPECT_EQ(synonyms().Text(), "");
  window_->workspace().SetShowNearest(true);
  EXPECT_EQ(headword(), "happy(ness)");
  EXPECT_NE(synonymLine().find("glad"), std::string::npos);
}

TEST_F(ThesaurusWindowTest, ClickedSynonymBecomesAGroupInTheArticle) {
  clickInArticle("so happy today", "happy");
  const std::string view = synonyms().Text();
  // "glad" under its heading "adj: glad, willing" (the heading adds nothing).
  clickAt(synonyms(), static_cast<int>(view.find("glad")) + 1);
  EXPECT_EQ(window_->variationPanel().Text(), "happy");
  clickAt(synonyms(), static_cast<int>(view.find("\r\nglad")) + 3);
  EXPECT_EQ(window_->variationPanel().Text(), "happy\r\nglad");
  EXPECT_EQ(article().Text(), "so <happy~glad> today");
}

}  // namespace
}  // namespace brakvel::qt
