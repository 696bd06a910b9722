// Spell checking in the real window on the offscreen platform, against a
// small dictionary of the tests' own (spelling/testdata/xx_SP): the wavy
// underline drawn by the view alone, the corrections and "Add to dictionary"
// of the context menu, F7, the underlines following edits between checks,
// and the personal dictionary kept across a restart of the window.
#include "app/qt/spell_check.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <memory>
#include <set>
#include <sstream>

#include "app/qt/editor_view.h"
#include "app/qt/main_window.h"
#include "app/qt/qt_rich_editor.h"
#include "app/qt/testing/test_window.h"

namespace brakvel::qt {
namespace {

class SpellCheckWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    qputenv("DICPATH", BRAKVEL_SOURCE_DIR "/spelling/testdata");
    qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("share")).toUtf8());
    open();
  }
  void TearDown() override {
    window_.reset();
    qunsetenv("DICPATH");
    qunsetenv("XDG_DATA_HOME");
  }

  // A window of its own folders; the personal dictionary is the user's.
  // Unless `choose` is false, the tests' dictionary is chosen in it.
  void open(bool choose = true) {
    folders_.push_back(std::make_unique<QTemporaryDir>());
    window_ = std::make_unique<MainWindow>(gui_test::FoldersIn(*folders_.back()));
    ASSERT_NO_FATAL_FAILURE(gui_test::ShowAndActivate(*window_));
    if (choose) check().setChoice("xx_SP");
  }
  // The window closed as the writer closes it, and the next one opened.
  void restart() {
    ASSERT_TRUE(window_->close());
    window_.reset();
    ASSERT_NO_FATAL_FAILURE(open(false));
  }
  QComboBox& spellingBox() {
    auto* box = window_->findChild<QComboBox*>(QStringLiteral("spellingBox"));
    EXPECT_NE(box, nullptr);
    return *box;
  }

  QtRichEditor& article() { return window_->articleEditor(); }
  SpellCheck& check() { return window_->spellCheck(); }

  void type(const QString& text) {
    article().view()->setFocus();
    QTest::keyClicks(article().view(), text);
    article().flush();
  }
  // Checks now and waits for the result to be drawn.
  void checked() {
    check().checkNow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !check().busy(); }, 10000));
  }
  std::vector<std::string> misspelt() {
    std::vector<std::string> words;
    for (const SpellCheck::Word& w : check().misspelt()) words.push_back(w.text.toStdString());
    return words;
  }
  int positionOf(const std::string& word) {
    return static_cast<int>(article().Text().find(word));  // ASCII texts
  }
  // The rows of red pixels the view draws in the lower third of the line
  // under its character at model position `position` (none where it draws
  // no underline; several for a wave).
  std::set<int> redRowsUnder(int position) {
    article().flush();
    EditorView* view = article().view();
    QTextCursor c(view->document());
    c.setPosition(article().viewPosition(position));
    const QRect from = view->cursorRect(c);
    c.setPosition(c.position() + 1);
    const QRect to = view->cursorRect(c);
    const QImage shown = view->viewport()->grab().toImage();
    const qreal ratio = shown.devicePixelRatio();
    std::set<int> rows;
    for (int y = from.top() + from.height() * 2 / 3; y <= from.bottom(); ++y) {
      for (int x = from.left(); x < to.left(); ++x) {
        const QColor p = shown.pixelColor(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
        if (p.red() > 160 && p.green() < 100 && p.blue() < 100) rows.insert(y);
      }
    }
    return rows;
  }
  bool underlinedAt(int position) { return !redRowsUnder(position).empty(); }
  QPoint pointAt(int position) {
    QTextCursor c(article().view()->document());
    c.setPosition(article().viewPosition(position));
    return article().view()->cursorRect(c).center();
  }

  QTemporaryDir dir_;  // the user's data folder in share/
  std::vector<std::unique_ptr<QTemporaryDir>> folders_;
  std::unique_ptr<MainWindow> window_;
};

TEST_F(SpellCheckWindowTest, MisspeltWordsAreUnderlinedInTheViewOnly) {
  type(QStringLiteral("The raod <quik~fast> dog https://wrod.org"));
  ASSERT_NO_FATAL_FAILURE(checked());
  EXPECT_EQ(check().dictionaryName(), QStringLiteral("xx_SP"));
  // Options show the choice, and hide it with the other options.
  auto* box = window_->findChild<QComboBox*>(QStringLiteral("spellingBox"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->currentData().toString(), QStringLiteral("xx_SP"));
  EXPECT_EQ(box->isVisible(), window_->workspace().Flags().options_shown);
  EXPECT_EQ(misspelt(), (std::vector<std::string>{"raod", "quik"}));

  EXPECT_GT(redRowsUnder(positionOf("raod") + 1).size(), 1u);  // a red wave
  EXPECT_TRUE(underlinedAt(positionOf("quik")));
  EXPECT_FALSE(underlinedAt(positionOf("dog")));
  EXPECT_FALSE(underlinedAt(positionOf("fast")));
  EXPECT_FALSE(underlinedAt(positionOf("wrod")));
  // Not in the text: the characters' own format has no underline, and the
  // project file is the one written with checking off.
  QTextCursor c(article().view()->document());
  c.setPosition(article().viewPosition(positionOf("raod") + 1));
  EXPECT_EQ(c.charFormat().underlineStyle(), QTextCharFormat::NoUnderline);
  std::ostringstream checkedRtf;
  article().SaveToStream(checkedRtf);
  check().setChoice(SpellCheck::kNoChecking);
  ASSERT_NO_FATAL_FAILURE(checked());
  EXPECT_TRUE(misspelt().empty());
  EXPECT_FALSE(underlinedAt(positionOf("raod") + 1));
  std::ostringstream plainRtf;
  article().SaveToStream(plainRtf);
  EXPECT_EQ(checkedRtf.str(), plainRtf.str());
}

TEST_F(SpellCheckWindowTest, TheContextMenuCorrectsTheWordAsOneUndoStep) {
  type(QStringLiteral("a raod"));
  ASSERT_NO_FATAL_FAILURE(checked());
  std::unique_ptr<QMenu> menu =
      article().view()->createContextMenu(pointAt(positionOf("raod") + 2));
  const QList<QAction*> actions = menu->actions();
  ASSERT_FALSE(actions.isEmpty());
  EXPECT_EQ(actions.first()->text(), QStringLiteral("road"));
  bool add = false;
  bool cut = false;
  for (QAction* a : actions) {
    add = add || a->text() == QStringLiteral("Add to dictionary");
    cut = cut || a->text() == QStringLiteral("Cu&t");
  }
  EXPECT_TRUE(add);
  EXPECT_TRUE(cut);  // the editing commands stay
  actions.first()->trigger();
  EXPECT_EQ(article().Text(), "a road");
  ASSERT_NO_FATAL_FAILURE(checked());
  EXPECT_TRUE(misspelt().empty());
  QTest::keyClick(article().view(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(article().Text(), "a raod");

  // A correct word gets no spelling entries.
  menu = article().view()->createContextMenu(pointAt(positionOf("a")));
  EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("Cu&t"));
}

TEST_F(SpellCheckWindowTest, F7GoesRoundTheMisspeltWords) {
  type(QStringLiteral("raod dog quik"));
  ASSERT_NO_FATAL_FAILURE(checked());
  article().SetSelStart(0);
  article().SetSelLength(0);
  for (const char* expected : {"raod", "quik", "raod"}) {
    QTest::keyClick(article().view(), Qt::Key_F7);
    EXPECT_EQ(article().SelText(), expected);
  }
}

TEST_F(SpellCheckWindowTest, UnderlinesFollowEditsUntilTheNextCheck) {
  type(QStringLiteral("a raod dog quik"));
  ASSERT_NO_FATAL_FAILURE(checked());
  // Typed before both words: they move with the edit, still underlined.
  article().SetSelStart(0);
  type(QStringLiteral("the "));
  ASSERT_EQ(misspelt(), (std::vector<std::string>{"raod", "quik"}));
  EXPECT_TRUE(underlinedAt(positionOf("quik")));
  EXPECT_FALSE(underlinedAt(positionOf("dog")));
  // Typed into one: its underline goes at once, until the check says again.
  article().SetSelStart(positionOf("quik") + 4);
  type(QStringLiteral("x"));
  EXPECT_EQ(misspelt(), (std::vector<std::string>{"raod"}));
  EXPECT_FALSE(underlinedAt(positionOf("quik")));
  EXPECT_TRUE(underlinedAt(positionOf("raod")));
  ASSERT_NO_FATAL_FAILURE(checked());
  EXPECT_EQ(misspelt(), (std::vector<std::string>{"raod", "quikx"}));
  EXPECT_TRUE(underlinedAt(positionOf("quik")));
}

// A long article: the underlines are drawn wherever the view scrolls, none
// of them by the view's extra selections, and typing moves those after the
// caret.
TEST_F(SpellCheckWindowTest, TheUnderlinesShowWhereverTheViewScrolls) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "the raod dog\r\n";
  text += "the dog wrod";
  article().SetText(text);
  ASSERT_NO_FATAL_FAILURE(checked());
  ASSERT_EQ(check().misspelt().size(), 3001u);
  EXPECT_TRUE(article().view()->extraSelections().isEmpty());
  EXPECT_TRUE(underlinedAt(positionOf("raod")));
  QScrollBar* bar = article().view()->verticalScrollBar();
  bar->setValue(bar->maximum());
  QCoreApplication::processEvents();
  const int last = positionOf("wrod");
  EXPECT_TRUE(underlinedAt(last));
  EXPECT_FALSE(underlinedAt(last - 4));  // "dog"

  article().SetSelStart(positionOf(" raod"));
  type(QStringLiteral(" a"));
  ASSERT_EQ(article().Text().substr(0, 11), "the a raod ");
  EXPECT_TRUE(underlinedAt(positionOf("raod")));
  EXPECT_FALSE(underlinedAt(positionOf("raod") - 2));  // "a"
  EXPECT_EQ(check().misspelt().back().start, last + 2);
  EXPECT_EQ(check().misspelt().size(), 3001u);
}

TEST_F(SpellCheckWindowTest, AddedWordsAreKeptAcrossARestart) {
  type(QStringLiteral("Brakvel walks raod"));
  ASSERT_NO_FATAL_FAILURE(checked());
  ASSERT_EQ(misspelt(), (std::vector<std::string>{"Brakvel", "raod"}));
  std::unique_ptr<QMenu> menu = article().view()->createContextMenu(pointAt(2));
  QAction* add = menu->findChild<QAction*>(QStringLiteral("addToDictionary"));
  ASSERT_NE(add, nullptr);
  add->trigger();
  EXPECT_EQ(misspelt(), (std::vector<std::string>{"raod"}));  // at once
  EXPECT_TRUE(QFile::exists(
      dir_.filePath(QStringLiteral("share/brakvel-rewriter/personal-dictionary.txt"))));

  menu.reset();  // a child of the view
  window_.reset();
  ASSERT_NO_FATAL_FAILURE(open());
  type(QStringLiteral("Brakvel walks raod"));
  ASSERT_NO_FATAL_FAILURE(checked());
  EXPECT_EQ(misspelt(), (std::vector<std::string>{"raod"}));
}

// The dictionary chosen in Options comes back in the next window, unless
// it is no longer installed; --reset-settings goes back to the thesaurus'
// language.
TEST_F(SpellCheckWindowTest, TheChoiceOfDictionaryIsKeptBetweenRuns) {
  struct Case {
    const char* chosen;
    const char* kept;
  };
  for (const Case& c : {Case{"xx_SP", "xx_SP"}, Case{SpellCheck::kNoChecking, "-"},
                        Case{SpellCheck::kFollowThesaurus, ""}}) {
    SCOPED_TRACE(c.chosen);
    const int index = spellingBox().findData(QString::fromLatin1(c.chosen));
    ASSERT_GE(index, 0);
    spellingBox().setCurrentIndex(index);
    emit spellingBox().activated(index);  // as the writer's choice
    ASSERT_EQ(check().choice(), c.chosen);
    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_EQ(check().choice(), c.kept);
    EXPECT_EQ(spellingBox().currentData().toString(), QString::fromLatin1(c.kept));
  }
  // The kept dictionary is the one the next window checks with.
  check().setChoice("xx_SP");
  ASSERT_NO_FATAL_FAILURE(restart());
  type(QStringLiteral("a raod"));
  ASSERT_NO_FATAL_FAILURE(checked());
  EXPECT_EQ(check().dictionaryName(), QStringLiteral("xx_SP"));
  EXPECT_EQ(misspelt(), (std::vector<std::string>{"raod"}));
  EXPECT_EQ(spellingBox().currentData().toString(), QStringLiteral("xx_SP"));

  // A dictionary taken away since: the thesaurus' language.
  window_.reset();
  QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("brakvel-rewriter"),
            QStringLiteral("brakvel-rewriter"))
      .setValue(QStringLiteral("spelling/dictionary"), QStringLiteral("zz_ZZ"));
  ASSERT_NO_FATAL_FAILURE(open(false));
  EXPECT_EQ(check().choice(), SpellCheck::kFollowThesaurus);

  check().setChoice(SpellCheck::kNoChecking);
  ASSERT_NO_FATAL_FAILURE(restart());
  ASSERT_EQ(check().choice(), SpellCheck::kNoChecking);
  window_.reset();
  MainWindow::resetSettings();
  ASSERT_NO_FATAL_FAILURE(open(false));
  EXPECT_EQ(check().choice(), SpellCheck::kFollowThesaurus);
}

TEST_F(SpellCheckWindowTest, TheSaveOfCopiesCountsTheMisspeltOnes) {
  // Before any check has run: the save opens the dictionary itself.
  type(QStringLiteral("The raod <dog~car> <walks~strolls>."));
  QTemporaryDir out;
  app::SavedCopies saved = window_->workspace().SaveCopies(out.path().toStdString(), "c", 4);
  ASSERT_EQ(saved.saved, 4);
  EXPECT_EQ(saved.misspelt, 4);
  EXPECT_EQ(app::SavedLine(saved).substr(app::SavedLine(saved).rfind(';')),
            "; all hold a misspelt word");

  article().SelectAll();
  type(QStringLiteral("The <dog~car> <walks~strolls>."));
  saved = window_->workspace().SaveCopies(out.path().toStdString(), "d", 4);
  EXPECT_EQ(saved.misspelt, 0);
  EXPECT_EQ(app::SavedLine(saved).find("misspelt"), std::string::npos);
}

}  // namespace
}  // namespace brakvel::qt
