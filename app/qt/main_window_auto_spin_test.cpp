// "Auto-spin" in the real window on the offscreen platform, over a thesaurus
// written by the test: the key and the link, the groups coloured, the status
// line, and the whole command undone and redone as one step.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app/qt/labels.h"
#include "app/qt/main_window.h"
#include "app/qt/qt_rich_editor.h"
#include "app/qt/testing/test_window.h"
#include "talcdb/dataset/dataset_test_files.h"
#include "thesaurus/talc_thesaurus.h"

namespace brakvel::qt {
namespace {

// Gives each test its own folder, thesaurus and window. The thesaurus is written before the window
// exists, because the window opens its default one by itself soon after the first paint.
class AutoSpinWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // "the" has an entry on purpose: the first test expects it to stay unwrapped although the
    // thesaurus knows it.
    talcdb::testing::WriteThesaurus(dir_.filePath(QStringLiteral("default.tdb")).toStdString(),
                                    {{"happy", "glad\r\nmerry"},
                                     {"walk", "stroll\r\nramble"},
                                     {"garden", "yard"},
                                     {"the", "this"}});
    const app::WorkspaceFolders folders = gui_test::FoldersIn(dir_);
    window_ = std::make_unique<MainWindow>(folders, std::make_unique<thesaurus::TalcThesaurus>());
    // A fatal failure inside a helper ends only the helper, so the macro is needed to stop SetUp
    // as well.
    ASSERT_NO_FATAL_FAILURE(gui_test::ShowAndActivate(*window_));
  }
  // The window goes first, so that nothing in it still uses the folder when dir_ removes it.
  void TearDown() override { window_.reset(); }

  QtRichEditor& article() { return window_->articleEditor(); }
  // Depends on the label's object name; without a match findChild returns null and the call
  // crashes the test.
  QString statusLine() { return window_->findChild<QLabel*>(QStringLiteral("statusLine"))->text(); }
  void key(QKeyCombination k) {
    article().view()->setFocus();
    QTest::keyClick(article().view(), k.key(), k.keyboardModifiers());
    QCoreApplication::processEvents();
    article().flush();
  }
  QColor foreground(int position) { return gui_test::ForegroundAt(article(), position); }

  QTemporaryDir dir_;
  std::unique_ptr<MainWindow> window_;
};

TEST_F(AutoSpinWindowTest, AParagraphIsSpunAndUndoneInOneStep) {
  article().view()->setFocus();
  QTest::keyClicks(article().view(), QStringLiteral("The happy dog had a walk in the garden."));
  QTest::keyClick(article().view(), Qt::Key_Return);
  QTest::keyClicks(article().view(), QStringLiteral("Happy days, Garden Lane."));
  article().flush();
  const std::string before = article().Text();  // the editor's own line breaks
  // Synonyms take over the capital of the word they stand for, as in <Happy~Glad~Merry>. "Garden"
  // in "Garden Lane" stays as typed, so four words are wrapped: happy, walk, garden and Happy.
  const std::string spun =
      "The <happy~glad~merry> dog had a <walk~stroll~ramble> in the <garden~yard>.\r\n"
      "<Happy~Glad~Merry> days, Garden Lane.";

  key(Qt::CTRL | Qt::SHIFT | Qt::Key_A);
  ASSERT_EQ(article().Text(), spun);
  EXPECT_EQ(statusLine(), QStringLiteral("Auto-spin wrapped 4 words with synonyms."));
  const int group = static_cast<int>(spun.find("<walk"));
  // The group <walk~stroll~ramble> is 20 characters long and starts at 33, on the first line, so
  // no line break shifts the string offset against the editor's position. Position 31 is the plain
  // "a" before it, which must not be blue.
  for (int i = group; i < group + 20; ++i) EXPECT_EQ(foreground(i), QColor(0, 0, 255)) << i;
  EXPECT_NE(foreground(group - 2), QColor(0, 0, 255));

  key(Qt::CTRL | Qt::Key_Z);
  EXPECT_EQ(article().Text(), before);
  key(Qt::CTRL | Qt::Key_Y);
  EXPECT_EQ(article().Text(), spun);
  key(Qt::CTRL | Qt::Key_Z);
  EXPECT_EQ(article().Text(), before);
  // The step before it is the typing, not a piece of the auto-spin.
  key(Qt::CTRL | Qt::Key_Z);
  // One more undo must reach into the typing: the text changes again, yet no marker appears.
  EXPECT_NE(article().Text(), before);
  EXPECT_EQ(article().Text().find('<'), std::string::npos);
}

TEST_F(AutoSpinWindowTest, TheLinkSpinsTheSelectionAndSaysWhenNothingIsFound) {
  article().view()->setFocus();
  QTest::keyClicks(article().view(), QStringLiteral("happy walk, happy garden"));
  article().flush();
  // The link is found by its caption, as the window offers no accessor for it.
  LinkLabel* link = nullptr;
  for (LinkLabel* l : window_->findChildren<LinkLabel*>())
    if (l->text() == QStringLiteral("Auto-spin")) link = l;
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(link->toolTip().contains(
      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A).toString(QKeySequence::NativeText)));

  // "happy walk, " takes 12 characters, so the selection starts at the second "happy" and covers
  // the 12 of "happy garden". The first two words lie outside it and must stay plain.
  article().Select(12, 12);  // "happy garden"
  QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(3, 3));
  QCoreApplication::processEvents();
  EXPECT_EQ(article().Text(), "happy walk, <happy~glad~merry> <garden~yard>");
  EXPECT_EQ(statusLine(), QStringLiteral("Auto-spin wrapped 2 words with synonyms."));

  // The selection is "happ", which leaves out the last letter; a word counts only when it is
  // selected whole, so text and groups stay as they were.
  article().Select(0, 4);  // part of a word only
  QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(3, 3));
  QCoreApplication::processEvents();
  EXPECT_EQ(article().Text(), "happy walk, <happy~glad~merry> <garden~yard>");
  EXPECT_EQ(statusLine(),
            QStringLiteral("Auto-spin found no word with synonyms in the selection."));
}

// Auto-spin of a long article looks its words up on a worker: the window's
// events go on (a timer fires), the writer's typing is held back, and should
// other code change the article meanwhile the groups found are dropped.
TEST_F(AutoSpinWindowTest, ALongAutoSpinRunsOnAWorkerOverASnapshot) {
  std::string text;
  for (int i = 0; i < 4000; ++i) text += "The happy walk in the garden. ";
  article().SetText(text);
  article().flush();
  int ticks = 0;
  bool running = false;
  QTimer::singleShot(0, window_.get(), [&] {
    running = window_->platform().longWorkRunning();
    ++ticks;
    QTest::keyClicks(article().view(), QStringLiteral("typed"));
  });
  key(Qt::CTRL | Qt::SHIFT | Qt::Key_A);
  EXPECT_EQ(ticks, 1);
  EXPECT_TRUE(running);
  EXPECT_EQ(article().Text().find("typed"), std::string::npos);
  EXPECT_EQ(article().Text().rfind("<garden~yard>. "), article().Text().size() - 15);
  article().undo();
  article().flush();
  ASSERT_EQ(article().Text(), text);

  QTimer::singleShot(0, window_.get(), [&] { article().SetText("Changed by other code."); });
  key(Qt::CTRL | Qt::SHIFT | Qt::Key_A);
  EXPECT_EQ(article().Text(), "Changed by other code.");
  EXPECT_EQ(statusLine(), QStringLiteral("The article changed while Auto-spin looked its words up; "
                                         "nothing was put in. Run Auto-spin again."));
}

}  // namespace
}  // namespace brakvel::qt
