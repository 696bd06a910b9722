// The thesaurus panel of the real window on the offscreen platform, over the
// English thesaurus the build generates beside the program: the synonyms of
// the word clicked, capitals, the nearest word, and a clicked synonym turning
// into a variation group in the article.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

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

  QTemporaryDir dir_;
  std::unique_ptr<MainWindow> window_;
};

TEST_F(ThesaurusWindowTest, ClickedWordShowsItsSynonyms) {
  struct Case {
    QString text;
    std::string word, headword, contains;
  } const cases[] = {
      {"I am happy today", "happy", "happy", "glad , golden"},
      {"Happy days", "Happy", "Happy", "Glad , Golden"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    clickInArticle(c.text, c.word);
    EXPECT_EQ(headword(), c.headword);
    EXPECT_NE(synonymLine().find(c.contains), std::string::npos) << synonymLine();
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
  clickAt(synonyms(), static_cast<int>(view.find("glad")) + 1);
  EXPECT_EQ(window_->variationPanel().Text(), "happy\r\nglad");
  EXPECT_EQ(article().Text(), "so <happy~glad> today");
}

}  // namespace
}  // namespace brakvel::qt
