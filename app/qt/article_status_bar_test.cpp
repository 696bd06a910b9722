// The status line under the article, driven as a writer drives it: typing
// into the article editor, pausing, clicking the count of problems.
#include "app/qt/article_status_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <string>

#include "app/article_status.h"
#include "app/qt/editor_view.h"
#include "app/qt/labels.h"
#include "app/qt/qt_rich_editor.h"
#include "spin/marker_set.h"

namespace brakvel::qt {
namespace {

class ArticleStatusBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    spin::CurrentMarkers() = spin::MarkerStyle(0);
    auto* column = new QVBoxLayout(&window_);
    column->addWidget(editor_.view());
    bar_ = new ArticleStatusBar(editor_, &window_);
    column->addWidget(bar_);
    window_.resize(500, 300);
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }
  void TearDown() override { spin::CurrentMarkers() = spin::TMarkerSet{}; }

  // Waits until the writer's pause has passed and the bar has read the article.
  void pause() { QTest::qWait(400); }

  QWidget window_;
  QtRichEditor editor_;
  ArticleStatusBar* bar_ = nullptr;
};

TEST_F(ArticleStatusBarTest, FollowsTypingOnceTheWriterPauses) {
  EXPECT_EQ(bar_->articleText(), QStringLiteral("no groups"));
  editor_.view()->setFocus();
  QTest::keyClicks(editor_.view(), QStringLiteral("I <like~love> <cats~dogs~birds"));
  // While typing goes on nothing is read.
  EXPECT_EQ(bar_->articleText(), QStringLiteral("no groups"));
  pause();
  EXPECT_EQ(bar_->articleText(), QStringLiteral("1 group, 2 copies"));
  EXPECT_EQ(bar_->problemsText(), QStringLiteral("1 markup problem"));
  EXPECT_EQ(bar_->caretText(), QString());  // the caret is in no group
  // The count reads as a link to the problems: red and underlined.
  const QLabel* count = bar_->findChild<QLabel*>(QStringLiteral("problemCount"));
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->palette().color(QPalette::WindowText), QColor(0xc0, 0x00, 0x00));
  EXPECT_TRUE(count->font().underline());

  QTest::keyClicks(editor_.view(), QStringLiteral(">"));
  pause();
  EXPECT_EQ(bar_->articleText(), QStringLiteral("2 groups, 6 copies"));
  EXPECT_EQ(bar_->problemsText(), QString());
  EXPECT_TRUE(editor_.view()->extraSelections().isEmpty());

  editor_.SetSelStart(5);  // in "like"
  QCoreApplication::processEvents();
  EXPECT_EQ(bar_->caretText(), QStringLiteral("this group: 2 options, 2 copies"));
  editor_.SetSelStart(16);  // in "cats"
  QCoreApplication::processEvents();
  EXPECT_EQ(bar_->caretText(), QStringLiteral("this group: 3 options, 3 copies"));
}

// Every way the editor changes the article reaches the line: a loaded
// article of several thousand characters, typing, a selection replaced, a
// format set, undo and redo. After each, the line and the caret's group
// equal those of the article read afresh.
TEST_F(ArticleStatusBarTest, FollowsEveryKindOfEditOfALongArticle) {
  std::string article;
  for (int i = 0; i < 800; ++i)
    article += i % 3 == 0 ? "<quick~fast> road " : "caf\u00E9 <a~<b~c>> ";
  editor_.setUndoEnabled(true);
  editor_.SetText(article);
  editor_.view()->setFocus();
  const auto expectFresh = [&](const char* step) {
    editor_.flush();  // the view is drawn first, as before a pause
    QCoreApplication::processEvents();
    bar_->refresh();
    app::ArticleStatus fresh;
    fresh.Update(editor_.Text(), spin::MarkerStyle(0));
    EXPECT_EQ(bar_->articleText().toStdString(), fresh.ArticleText()) << step;
    EXPECT_EQ(bar_->problemsText().toStdString(), fresh.ProblemsText()) << step;
    for (int caret : {1, 7, 4000, 9001, 12345, editor_.TextLength()}) {
      editor_.SetSelStart(caret);
      QCoreApplication::processEvents();
      EXPECT_EQ(bar_->caretText().toStdString(), fresh.CaretText(static_cast<std::size_t>(caret)))
          << step << ", caret " << caret;
    }
  };
  expectFresh("loaded");
  editor_.SetSelStart(9000);
  QTest::keyClicks(editor_.view(), QStringLiteral("<x~y~z>"));
  expectFresh("typed");
  editor_.SetSelStart(3990);
  editor_.SetSelLength(30);
  editor_.SetSelText("<p~q");
  expectFresh("a selection replaced, a group left open");
  editor_.SetSelStart(100);
  editor_.SetSelLength(50);
  editor_.SetSelBold(true);
  expectFresh("bold");
  editor_.undo();
  editor_.undo();
  expectFresh("undone");
  editor_.redo();
  expectFresh("redone");
}

TEST_F(ArticleStatusBarTest, UnderlinesProblemsAndGoesFromOneToTheNext) {
  editor_.SetText("a> <b~c>\r\nx <d");
  pause();
  EXPECT_EQ(bar_->problemsText(), QStringLiteral("2 markup problems"));
  // The underlined markers in the view, where a CR LF is one character.
  const QList<QTextEdit::ExtraSelection> marks = editor_.view()->extraSelections();
  ASSERT_EQ(marks.size(), 2);
  EXPECT_EQ(marks[0].cursor.selectedText(), QStringLiteral(">"));
  EXPECT_EQ(marks[0].cursor.selectionStart(), 1);
  EXPECT_EQ(marks[1].cursor.selectedText(), QStringLiteral("<"));
  EXPECT_EQ(marks[1].cursor.selectionStart(), 11);
  EXPECT_EQ(marks[1].format.underlineStyle(), QTextCharFormat::WaveUnderline);
  EXPECT_EQ(bar_->problemAt(1), QStringLiteral("1:2: stray '>'"));
  EXPECT_EQ(bar_->problemAt(11), QStringLiteral("2:3: unclosed '<'"));
  EXPECT_EQ(bar_->problemAt(2), QString());

  // A pasted e-mail quotes every line: each '>' is a problem, each found in its line.
  std::string quoted;
  for (int line = 0; line < 300; ++line) quoted += "> quoted line\r\n";
  editor_.SetText(quoted + "<a~b>");
  pause();
  EXPECT_EQ(bar_->problemsText(), QStringLiteral("300 markup problems"));
  const QList<QTextEdit::ExtraSelection> quotes = editor_.view()->extraSelections();
  ASSERT_EQ(quotes.size(), 300);
  EXPECT_EQ(quotes[299].cursor.selectionStart(), 299 * 14);  // a line and its break: 14 in the view
  EXPECT_EQ(quotes[299].cursor.selectedText(), QStringLiteral(">"));
  EXPECT_EQ(bar_->problemAt(299 * 14), QStringLiteral("300:1: stray '>'"));
  EXPECT_EQ(bar_->problemAt(299 * 14 + 1), QString());

  editor_.SetText("a> <b~c>\r\nx <d");
  pause();
  auto* count = bar_->findChild<ClickLabel*>(QStringLiteral("problemCount"));
  ASSERT_NE(count, nullptr);
  editor_.SetSelStart(0);
  const int expected[] = {1, 12, 1};  // model positions: CR LF counts two; then round again
  for (int start : expected) {
    QTest::mouseClick(count, Qt::LeftButton);
    EXPECT_EQ(editor_.SelStart(), start);
    EXPECT_EQ(editor_.SelLength(), 1);
  }
}

// Typing elsewhere keeps the underlines in place, on their markers, while
// the writer types on: nothing blinks until the pause.
TEST_F(ArticleStatusBarTest, UnderlinesStayOnTheirMarkersWhileTheWriterTypes) {
  editor_.SetText("text a> here\r\nmore");
  pause();
  ASSERT_EQ(editor_.view()->extraSelections().size(), 1);
  editor_.SetSelStart(0);
  editor_.view()->setFocus();
  QTest::keyClicks(editor_.view(), QStringLiteral("new "));
  QTest::keyClick(editor_.view(), Qt::Key_Return);
  editor_.flush();
  const QList<QTextEdit::ExtraSelection> marks = editor_.view()->extraSelections();
  ASSERT_EQ(marks.size(), 1);
  EXPECT_EQ(marks[0].cursor.selectedText(), QStringLiteral(">"));
  EXPECT_EQ(marks[0].cursor.selectionStart(), 11);
}

}  // namespace
}  // namespace brakvel::qt
