// The writer's variation workflow in the real window on the offscreen
// platform: the caret's word or sentence in the variation panel, groups typed
// in the panel appearing coloured in the article, "Apply to all", and the
// colours surviving a saved and reopened project.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <memory>
#include <optional>

#include "app/qt/labels.h"
#include "app/qt/main_window.h"
#include "app/qt/qt_rich_editor.h"
#include "app/qt/testing/test_window.h"

namespace brakvel::qt {
namespace {

class VariationWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    const app::WorkspaceFolders folders = gui_test::FoldersIn(dir_);
    window_ = std::make_unique<MainWindow>(folders);
    window_->platform().fileDialog = [this](const app::FileDialogOptions&, bool) {
      return fileAnswer_;
    };
    ASSERT_NO_FATAL_FAILURE(gui_test::ShowAndActivate(*window_));
  }
  void TearDown() override { window_.reset(); }

  QtRichEditor& article() { return window_->articleEditor(); }
  QtRichEditor& panel() { return window_->variationPanel(); }

  void setArticle(const QString& text) {
    article().view()->setFocus();
    QTest::keyClicks(article().view(), text);
    article().flush();
  }
  // Clicks at a model position of an editor, with modifier keys held.
  void clickAt(QtRichEditor& editor, int position, Qt::KeyboardModifiers mods = {}) {
    editor.flush();
    QTextCursor c(editor.view()->document());
    c.setPosition(editor.viewPosition(position));
    const QPoint at = editor.view()->cursorRect(c).center();
    QTest::mouseClick(editor.view()->viewport(), Qt::LeftButton, mods, at);
    QCoreApplication::processEvents();
  }
  void clickLink(const QString& caption) {
    for (LinkLabel* l : window_->findChildren<LinkLabel*>())
      if (l->text() == caption) QTest::mouseClick(l, Qt::LeftButton, {}, QPoint(3, 3));
    QCoreApplication::processEvents();
  }
  // Types lines at the end of the panel, each on a new line.
  void typeIntoPanel(const QStringList& lines) {
    panel().view()->setFocus();
    panel().view()->moveCursor(QTextCursor::End);
    for (const QString& line : lines) {
      QTest::keyClick(panel().view(), Qt::Key_Return);
      QTest::keyClicks(panel().view(), line);
    }
    QCoreApplication::processEvents();
  }
  QColor foreground(int position) { return gui_test::ForegroundAt(article(), position); }

  QTemporaryDir dir_;
  std::unique_ptr<MainWindow> window_;
  std::optional<QString> fileAnswer_;
};

TEST_F(VariationWindowTest, ClickedWordBecomesABlueGroupThatSurvivesTheProject) {
  setArticle(QStringLiteral("The big dog."));
  clickAt(article(), 5);
  EXPECT_EQ(panel().Text(), "big");
  typeIntoPanel({QStringLiteral("large"), QStringLiteral("great")});
  ASSERT_EQ(article().Text(), "The <big~large~great> dog.");
  for (int i = 4; i < 21; ++i) EXPECT_EQ(foreground(i), QColor(0, 0, 255)) << i;
  EXPECT_NE(foreground(22), QColor(0, 0, 255));

  // A group inside the blue one is red.
  clickAt(article(), 11);
  EXPECT_EQ(panel().Text(), "large");
  typeIntoPanel({QStringLiteral("wide")});
  ASSERT_EQ(article().Text(), "The <big~<large~wide>~great> dog.");
  EXPECT_EQ(foreground(10), QColor(255, 0, 0));

  // Saved and reopened, the colours are still there.
  fileAnswer_ = dir_.filePath(QStringLiteral("story.rew"));
  window_->saveProject();
  window_->newProject();
  ASSERT_EQ(article().Text(), "");
  window_->openProject();
  ASSERT_EQ(article().Text(), "The <big~<large~wide>~great> dog.");
  EXPECT_EQ(foreground(4), QColor(0, 0, 255));
  EXPECT_EQ(foreground(10), QColor(255, 0, 0));
  EXPECT_NE(foreground(0), QColor(0, 0, 255));
}

// While the writer types options into the variation panel, the group in the
// article is drawn in its colour, whether the selection is shown or not.
TEST_F(VariationWindowTest, TheGroupBeingBuiltKeepsItsColour) {
  setArticle(QStringLiteral("The big dog."));
  // Pixels of the group's text that are its blue, and that are dark (black text).
  auto inks = [&](int from, int to) {
    article().flush();
    QCoreApplication::processEvents();
    EditorView* view = article().view();
    QTextCursor a(view->document()), b(view->document());
    a.setPosition(article().viewPosition(from));
    b.setPosition(article().viewPosition(to));
    const QRect span = view->cursorRect(a).united(view->cursorRect(b));
    const QImage image = view->viewport()->grab(span).toImage();
    std::pair<int, int> count{0, 0};
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.blue() > 150 && c.red() < 100 && c.green() < 100) ++count.first;
        if (c.blue() < 80 && c.red() < 80 && c.green() < 80) ++count.second;
      }
    }
    return count;
  };
  const auto plain = inks(4, 7);
  ASSERT_GT(plain.second, 10);  // "big" is drawn black
  ASSERT_EQ(plain.first, 0);
  for (bool shown : {false, true}) {
    window_->workspace().SetShowSelection(shown);
    clickAt(article(), 5);
    typeIntoPanel({QStringLiteral("large")});
    ASSERT_EQ(article().Text(), "The <big~large> dog.");
    ASSERT_TRUE(panel().view()->hasFocus());
    ASSERT_EQ(article().SelLength(), 11);  // the group is the article's selection
    const auto building = inks(4, 15);
    EXPECT_GT(building.first, plain.second) << shown;
    EXPECT_EQ(building.second, 0) << shown;
    // Back to the plain word for the next round.
    article().SetText("The big dog.");
  }
}

TEST_F(VariationWindowTest, CtrlClickTakesTheSentence) {
  setArticle(QStringLiteral("One. Two three! Four"));
  QTest::keyPress(article().view(), Qt::Key_Control);
  clickAt(article(), 11, Qt::ControlModifier);
  QTest::keyRelease(article().view(), Qt::Key_Control);
  EXPECT_EQ(panel().Text(), "Two three");
  clickAt(article(), 11);
  EXPECT_EQ(panel().Text(), "three");
}

TEST_F(VariationWindowTest, ApplyToAllChangesTheOtherOccurrences) {
  setArticle(QStringLiteral("The big dog. Big cats and bigger big."));
  clickAt(article(), 5);
  typeIntoPanel({QStringLiteral("large")});
  ASSERT_EQ(article().Text(), "The <big~large> dog. Big cats and bigger big.");
  clickLink(QStringLiteral("Apply to all"));
  EXPECT_EQ(article().Text(), "The <big~large> dog. <Big~Large> cats and bigger <big~large>.");
}

TEST_F(VariationWindowTest, MultilineVariationKeepsItsLineBreakAndItsTemplateLine) {
  setArticle(QStringLiteral("It rains. Cold."));
  QTest::keyPress(article().view(), Qt::Key_Control);
  clickAt(article(), 3, Qt::ControlModifier);
  QTest::keyRelease(article().view(), Qt::Key_Control);
  ASSERT_EQ(panel().Text(), "It rains");
  clickLink(QStringLiteral("Insert multiline variation"));
  QCoreApplication::processEvents();  // the queued Enter
  ASSERT_TRUE(panel().view()->hasFocus());
  QTest::keyClicks(panel().view(), QStringLiteral("Rain is"));
  QTest::keyClick(panel().view(), Qt::Key_Return);
  QTest::keyClicks(panel().view(), QStringLiteral("falling."));
  EXPECT_EQ(panel().Text(),
            "It rains\r\nInsert a Variation Below This Line\r\nRain is\r\nfalling.");
  EXPECT_EQ(article().Text(), "<It rains~Rain is\r\nfalling.>. Cold.");
  // Backspace cannot take the template line away.
  for (int i = 0; i < 25; ++i) QTest::keyClick(panel().view(), Qt::Key_Backspace);
  EXPECT_NE(panel().Text().find("Insert a Variation Below This Line"), std::string::npos);
  // A click into the article clears the panel, template line and all.
  clickAt(article(), 3);
  EXPECT_EQ(panel().Text().find("Insert a Variation"), std::string::npos);
}

}  // namespace
}  // namespace brakvel::qt
