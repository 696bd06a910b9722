// Undo in the real window: every action of the writer is one step, undone
// and redone exactly (text and colours), whatever came before it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/qt/labels.h"
#include "app/qt/main_window.h"
#include "app/qt/qt_rich_editor.h"
#include "app/qt/save_prompt.h"
#include "app/qt/testing/test_window.h"
#include "talcdb/dataset/dataset_test_files.h"
#include "thesaurus/talc_thesaurus.h"

namespace brakvel::qt {
namespace {

// Drives a real MainWindow through mouse and key events and takes article().SaveToString() as the
// exact state to compare, so formatting counts as well as text. SetUp() writes a small thesaurus
// into the temporary folder before it builds the window over that folder, and the words typed in
// the tests come from it. The helpers end in settle(), which lets queued events run and flushes
// the article before the next state is read. One test runs a chain of actions, then walks back and
// forward through the recorded states; the other undoes a new project.
class UndoWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    talcdb::testing::WriteThesaurus(
        dir_.filePath(QStringLiteral("default.tdb")).toStdString(),
        {{"happy", "glad\r\nmerry"}, {"walk", "stroll\r\nramble"}, {"garden", "yard"}});
    window_ = std::make_unique<MainWindow>(gui_test::FoldersIn(dir_),
                                           std::make_unique<thesaurus::TalcThesaurus>());
    ASSERT_NO_FATAL_FAILURE(gui_test::ShowAndActivate(*window_));
  }
  void TearDown() override { window_.reset(); }

  QtRichEditor& article() { return window_->articleEditor(); }
  void settle() {
    QCoreApplication::processEvents();
    article().flush();
  }
  // Focus goes back to the article first, because a step before may have clicked elsewhere in the
  // window.
  void keys(QKeyCombination k) {
    article().view()->setFocus();
    QTest::keyClick(article().view(), k.key(), k.keyboardModifiers());
    settle();
  }
  // The position counts characters of the editor's Text(); viewPosition() turns it into a position
  // of the Qt document, whose cursor rectangle gives the point to click.
  void clickAt(QtRichEditor& editor, int position) {
    editor.flush();
    QTextCursor c(editor.view()->document());
    c.setPosition(editor.viewPosition(position));
    QTest::mouseClick(editor.view()->viewport(), Qt::LeftButton, {},
                      editor.view()->cursorRect(c).center());
    settle();
  }
  void clickSynonym(const std::string& word) {
    const std::string shown = window_->synonymView().Text();
    const std::size_t at = shown.find(word);
    ASSERT_NE(at, std::string::npos) << shown;
    // One past the start of the first match, so the click falls inside the word and not on its
    // edge.
    clickAt(window_->synonymView(), static_cast<int>(at) + 1);
  }
  void clickLink(const QString& caption) {
    // With no matching caption nothing is clicked, and the caller's comparison of states has to
    // notice it.
    for (LinkLabel* l : window_->findChildren<LinkLabel*>())
      if (l->text() == caption) QTest::mouseClick(l, Qt::LeftButton, {}, QPoint(3, 3));
    settle();
  }

  QTemporaryDir dir_;
  std::unique_ptr<MainWindow> window_;
};

TEST_F(UndoWindowTest, EveryActionIsOneStepUndoneAndRedoneExactly) {
  // The order matters: each action works on the article the one before left. The second synonym,
  // for instance, relies on the word clicked for the first.
  const struct {
    const char* action;
    std::function<void()> run;
  } actions[] = {
      {"typing",
       [&] {
         article().view()->setFocus();
         QTest::keyClicks(article().view(), QStringLiteral("The happy dog had a walk."));
         settle();
       }},
      {"paste",
       [&] {
         // The pasted "Happy" gives "Apply to all" another occurrence to change; the leading space
         // keeps it apart from "walk.".
         QGuiApplication::clipboard()->setText(QStringLiteral(" Happy days in the garden."));
         article().view()->moveCursor(QTextCursor::End);
         keys(Qt::CTRL | Qt::Key_V);
       }},
      {"click on a word, first synonym",
       [&] {
         // In "The happy dog" the h is at 4, so 6 lies within "happy".
         clickAt(article(), 6);
         clickSynonym("glad");
       }},
      {"second synonym", [&] { clickSynonym("merry"); }},
      {"Apply to all", [&] { clickLink(QStringLiteral("Apply to all")); }},
      {"marker style",
       [&] {
         auto* box = window_->findChild<QComboBox*>(QStringLiteral("markerStyleBox"));
         box->setCurrentIndex(2);
         // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the user,
         // so the test emits it itself.
         emit box->activated(2);
         settle();
       }},
      {"typing after a command",
       [&] {
         article().view()->moveCursor(QTextCursor::End);
         QTest::keyClicks(article().view(), QStringLiteral(" Walk on."));
         settle();
       }},
      {"Auto-spin",
       [&] {
         article().SelectAll();
         keys(Qt::CTRL | Qt::SHIFT | Qt::Key_A);
       }},
  };
  // states[0] is the article before any action and states[i + 1] the one after actions[i]: eight
  // actions give nine states.
  std::vector<std::string> states{article().SaveToString()};
  for (const auto& a : actions) {
    a.run();
    // An action without effect must stop the test here, since one undo per action would no longer
    // line up with the states.
    ASSERT_NE(article().SaveToString(), states.back()) << a.action << " changed nothing";
    states.push_back(article().SaveToString());
  }
  // The article as each action found it, one Ctrl+Z each.
  for (std::size_t i = states.size() - 1; i-- > 0;) {
    // The first round has i = 7: it undoes Auto-spin, actions[7], and expects states[7], the
    // article Auto-spin found.
    SCOPED_TRACE(std::string("undo of ") + actions[i].action);
    keys(Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(article().SaveToString(), states[i]);
  }
  EXPECT_EQ(article().Text(), "");
  // And forward again, one Ctrl+Shift+Z (or Ctrl+Y) each.
  for (std::size_t i = 1; i < states.size(); ++i) {
    SCOPED_TRACE(std::string("redo of ") + actions[i - 1].action);
    // Odd rounds use Ctrl+Shift+Z and even ones Ctrl+Y, so both shortcuts are tried within one
    // chain of redos.
    keys(i % 2 ? Qt::CTRL | Qt::SHIFT | Qt::Key_Z : Qt::CTRL | Qt::Key_Y);
    EXPECT_EQ(article().SaveToString(), states[i]);
  }
}

// New project after "No" is one step too: Ctrl+Z brings the article back.
TEST_F(UndoWindowTest, TheArticleANewProjectClearedComesBackWithUndo) {
  article().view()->setFocus();
  QTest::keyClicks(article().view(), QStringLiteral("draft"));
  settle();
  const std::string draft = article().SaveToString();
  // Queued before newProject(), because a zero timer fires only when events are next processed,
  // and by then the call has begun.
  QTimer::singleShot(0, window_.get(), [this] {
    QTest::mouseClick(window_->savePrompt().noButton(), Qt::LeftButton);
  });
  window_->newProject();
  settle();
  ASSERT_EQ(article().Text(), "");
  keys(Qt::CTRL | Qt::Key_Z);
  EXPECT_EQ(article().SaveToString(), draft);
}

}  // namespace
}  // namespace brakvel::qt
