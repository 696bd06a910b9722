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

namespace brakvel::qt {
namespace {

class VariationWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    app::WorkspaceFolders folders;
    folders.program = dir_.path().toStdString();
    folders.data = dir_.filePath(QStringLiteral("data")).toStdString();
    folders.launch = dir_.path().toStdString();
    window_ = std::make_unique<MainWindow>(folders);
    window_->platform().fileDialog = [this](const app::FileDialogOptions&, bool) {
      return fileAnswer_;
    };
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    QCoreApplication::processEvents();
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
  QColor foreground(int position) {
    article().flush();
    QTextCursor c(article().view()->document());
    c.setPosition(article().viewPosition(position) + 1);
    return c.charFormat().foreground().color();
  }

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
  EXPECT_EQ(panel().Text(), "It rains\r\nInsert a Variation Bellow This Line\r\nRain is\r\nfalling.");
  EXPECT_EQ(article().Text(), "<It rains~Rain is\r\nfalling.>. Cold.");
  // Backspace cannot take the template line away.
  for (int i = 0; i < 25; ++i) QTest::keyClick(panel().view(), Qt::Key_Backspace);
  EXPECT_NE(panel().Text().find("Insert a Variation Bellow This Line"), std::string::npos);
  // A click into the article clears the panel, template line and all.
  clickAt(article(), 3);
  EXPECT_EQ(panel().Text().find("Insert a Variation"), std::string::npos);
}

}  // namespace
}  // namespace brakvel::qt
