// The window's commands in the real window on the offscreen platform: the
// menu with every command and its keys, settings that survive a restart,
// find and replace from the keyboard, the Rewrite page of a project left
// behind, Select all, and a group built and copies saved without the mouse.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>
#include <memory>

#include "app/qt/labels.h"
#include "app/qt/main_window.h"
#include "app/qt/message_line.h"
#include "app/qt/qt_rich_editor.h"
#include "app/qt/save_prompt.h"
#include "app/qt/testing/test_window.h"
#include "talcdb/dataset/dataset_test_files.h"
#include "thesaurus/talc_thesaurus.h"

namespace brakvel::qt {
namespace {

// Forty synonyms: "large01" ... "large40".
std::string ManySynonyms() {
  std::string list;
  for (int i = 1; i <= 40; ++i) {
    // The separator goes between entries and not after the last, so the list does not end in an
    // empty synonym.
    if (i > 1) list += "\r\n";
    // Padding to two digits gives every word the same length, so no word is the beginning of
    // another: 1 becomes "large01", not "large1", which "large10" would also contain.
    list += QStringLiteral("large%1").arg(i, 2, 10, QLatin1Char('0')).toStdString();
  }
  return list;
}

// Each test gets its own folder and starts without a window. open() may be called again within a
// test to stand for a restart. The helpers below work on the newest window, so references taken
// from an earlier one dangle after the next open() or window_.reset().
class CommandsTest : public ::testing::Test {
 protected:
  // A failed ASSERT here makes the test framework skip the test body. The thesaurus is written
  // before any window is built, and "out" is created because the tests save into it.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    talcdb::testing::WriteThesaurus(
        dir_.filePath(QStringLiteral("default.tdb")).toStdString(),
        {{"happy", "glad\r\nmerry"}, {"dog", "hound"}, {"big", ManySynonyms()}});
    QDir(dir_.path()).mkpath(QStringLiteral("out"));
  }
  // The window goes first, while the folder and the two dialog answers that its callbacks read
  // still exist.
  void TearDown() override { window_.reset(); }

  MainWindow& open() {
    // The new window is constructed before the assignment destroys the old one. A restart test
    // must therefore close the old window first, or the new one is built before the old one has
    // kept its settings.
    window_ = std::make_unique<MainWindow>(gui_test::FoldersIn(dir_),
                                           std::make_unique<thesaurus::TalcThesaurus>());
    // The dialogs are replaced by functions that read the answer at the moment of the call, so a
    // test can set or change it after open(). Until then they hand back an empty optional.
    window_->platform().fileDialog = [this](const app::FileDialogOptions&, bool) {
      return fileAnswer_;
    };
    window_->platform().folderDialog = [this] { return folderAnswer_; };
    gui_test::ShowAndActivate(*window_);
    // Events still pending from showing and activating are handled here, so that focus is settled
    // before a test sends keys.
    QCoreApplication::processEvents();
    return *window_;
  }
  template <typename T = QWidget>
  T* child(const QString& name) {
    T* w = window_->findChild<T*>(name);
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. A missing
    // child is reported here, but the caller still gets the null pointer.
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  QtRichEditor& article() { return window_->articleEditor(); }
  // Sends the key to whatever has the focus, or to the window if nothing has. The events it causes
  // are handled before returning, so a test can check the result on the next line.
  void key(QKeyCombination k) {
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : window_.get(), k.key(), k.keyboardModifiers());
    QCoreApplication::processEvents();
  }
  // Unlike key(), this has no fallback to the window: some widget must have the focus before text
  // is typed.
  void type(const QString& text) {
    QTest::keyClicks(QApplication::focusWidget(), text);
    QCoreApplication::processEvents();
  }

  QTemporaryDir dir_;
  std::unique_ptr<MainWindow> window_;
  std::optional<QString> fileAnswer_;
  std::optional<QString> folderAnswer_;
};

// All actions of a menu and its submenus.
void collect(QMenu* menu, QList<QAction*>& into) {
  // Goes down into submenus and lists their commands in menu order. The action that opens a
  // submenu is not listed itself, so an empty submenu adds nothing.
  for (QAction* a : menu->actions()) {
    if (a->menu()) {
      collect(a->menu(), into);
    } else if (!a->isSeparator()) {
      into << a;
    }
  }
}

TEST_F(CommandsTest, TheMenuListsEveryCommandWithItsKeys) {
  MainWindow& w = open();
  auto* button = child<QToolButton>(QStringLiteral("menuButton"));
  EXPECT_EQ(button->menu(), w.mainMenu());
  QList<QAction*> listed;
  collect(w.mainMenu(), listed);
  QStringList names;
  for (QAction* a : listed) names << a->objectName();
  // Each name must be present, but further commands in the menu do not fail the test. The names
  // are object names, independent of the visible captions.
  for (const char* name : {"newProject",
                           "openProject",
                           "saveProject",
                           "saveProjectAs",
                           "quit",
                           "undo",
                           "redo",
                           "cut",
                           "copy",
                           "paste",
                           "selectAll",
                           "selectSentence",
                           "selectClause",
                           "autoSpin",
                           "applyToAll",
                           "insertMultiline",
                           "switchThesaurus",
                           "rewriteArticle",
                           "copyToClipboard",
                           "saveCopies",
                           "find",
                           "findNext",
                           "findPrevious",
                           "replace",
                           "editPage",
                           "rewritePage",
                           "options",
                           "about",
                           "zoomIn",
                           "zoomOut",
                           "zoomReset",
                           "largerText",
                           "smallerText"}) {
    EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
  }
  // The lists are compared whole, so an extra key fails as much as a missing one. Order counts
  // too: redo must have Ctrl+Shift+Z first and Ctrl+Y second.
  const struct {
    const char* name;
    QList<QKeySequence> keys;
  } keys[] = {
      {"undo", {QKeySequence(Qt::CTRL | Qt::Key_Z)}},
      {"redo",
       {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}},
      {"saveProject", {QKeySequence(Qt::CTRL | Qt::Key_S)}},
      {"saveProjectAs", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}},
      {"quit", {QKeySequence(Qt::CTRL | Qt::Key_Q)}},
      {"find", {QKeySequence(Qt::CTRL | Qt::Key_F)}},
      {"findNext", {QKeySequence(Qt::Key_F3)}},
      {"findPrevious", {QKeySequence(Qt::SHIFT | Qt::Key_F3)}},
      {"replace", {QKeySequence(Qt::CTRL | Qt::Key_H)}},
      {"zoomReset", {QKeySequence(Qt::CTRL | Qt::Key_0)}},
  };
  for (const auto& k : keys) {
    EXPECT_EQ(w.action(QString::fromLatin1(k.name))->shortcuts(), k.keys) << k.name;
  }
  // Undo is offered once there is something to undo.
  w.mainMenu()->actions();  // the Edit menu updates as it opens
  article().view()->setFocus();
  type(QStringLiteral("words"));
  // The submenu is found by its caption, and the ampersand that marks the mnemonic is part of that
  // text.
  QMenu* edit = nullptr;
  for (QAction* a : w.mainMenu()->actions())
    if (a->menu() && a->text() == QStringLiteral("&Edit")) edit = a->menu();
  ASSERT_NE(edit, nullptr);
  // The signal is emitted by hand, which runs the update connected to it without popping up a menu
  // that would take the keyboard.
  emit edit->aboutToShow();
  EXPECT_TRUE(w.action(QStringLiteral("undo"))->isEnabled());
  EXPECT_FALSE(w.action(QStringLiteral("redo"))->isEnabled());
}

// The writer's choices come back in the next window; --reset-settings
// forgets them.
TEST_F(CommandsTest, SettingsSurviveARestart) {
  {
    MainWindow& w = open();
    auto* style = child<QComboBox>(QStringLiteral("markerStyleBox"));
    // Qt sends activated() when a user picks an entry, not when code sets the index, so the pick
    // is imitated by emitting it. This does not move the box's own index; the 2 seen after the
    // restart has to come from the stored settings.
    emit style->activated(2);
    child<QCheckBox>(QStringLiteral("show nearest word"))->click();
    w.move(w.pos() + QPoint(0, 0));
    // The new project has no file yet, so Save takes its path from this answer.
    fileAnswer_ = dir_.filePath(QStringLiteral("out/story.rew"));
    article().SetText("kept");
    w.saveProject();
    ASSERT_TRUE(QFileInfo::exists(*fileAnswer_));
    w.close();  // saved: closes without asking, and keeps the settings
    // A window that refused to close would still be visible, and the restart below would prove
    // nothing.
    ASSERT_FALSE(w.isVisible());
  }
  MainWindow& again = open();
  EXPECT_EQ(child<QComboBox>(QStringLiteral("markerStyleBox"))->currentIndex(), 2);
  EXPECT_EQ(again.workspace().View().marker_style, 2);
  EXPECT_TRUE(child<QCheckBox>(QStringLiteral("show nearest word"))->isChecked());
  // The path comes back absolute, and saving once gives exactly one entry.
  EXPECT_EQ(
      again.recentFiles(),
      QStringList{QFileInfo(dir_.filePath(QStringLiteral("out/story.rew"))).absoluteFilePath()});
  EXPECT_EQ(again.platform().fileDialogFolder(),
            QFileInfo(dir_.filePath(QStringLiteral("out"))).absoluteFilePath());
  // The recent file opens from the menu.
  QMenu* recent = again.findChild<QMenu*>(QStringLiteral("recentMenu"));
  ASSERT_NE(recent, nullptr);
  // The menu that holds the recent files submenu is looked up and told it is about to open, so its
  // entries are up to date before they are counted.
  for (QAction* a : again.mainMenu()->actions())
    if (a->menu() && a->menu()->actions().contains(recent->menuAction()))
      emit a->menu()->aboutToShow();
  ASSERT_EQ(recent->actions().size(), 1);
  recent->actions().first()->trigger();
  EXPECT_EQ(article().Text(), "kept");
  EXPECT_EQ(again.windowTitle(), QStringLiteral("story.rew \u2013 Brakvel Article Rewriter"));
  // The old window is gone before the settings are reset, so it cannot have a part in what the
  // next one reads. The references "again" and "recent" are invalid from here on.
  window_.reset();

  MainWindow::resetSettings();
  MainWindow& fresh = open();
  EXPECT_EQ(fresh.workspace().View().marker_style, 0);
  EXPECT_FALSE(child<QCheckBox>(QStringLiteral("show nearest word"))->isChecked());
  EXPECT_TRUE(fresh.recentFiles().isEmpty());
}

// The point size the article's view shows at a character.
double shownSize(QtRichEditor& editor, int viewPosition) {
  // Changes still waiting in the editor are brought into the view's document before it is read. A
  // cursor's charFormat() describes the character before its position, so position 1 reads the
  // first character.
  editor.flush();
  QTextCursor c(editor.view()->document());
  c.setPosition(viewPosition);
  return c.charFormat().fontPointSize();
}

// Ctrl+plus, Ctrl+wheel and Ctrl+minus zoom the views only: the project saved
// zoomed is byte for byte the one saved before, the zoom comes back in the
// next window (over the article opened there too), and --reset-settings
// forgets it.
TEST_F(CommandsTest, ZoomIsAViewScaleKeptBetweenRuns) {
  const QString plain = dir_.filePath(QStringLiteral("out/plain.rew"));
  const QString zoomed = dir_.filePath(QStringLiteral("out/zoomed.rew"));
  {
    MainWindow& w = open();
    article().SetText("Some words");
    const double normal = shownSize(article(), 1);
    fileAnswer_ = plain;
    w.saveProjectAs();
    article().view()->setFocus();
    // Three steps in and one step out follow: plus, equal, one wheel notch, then minus. From 100
    // that is 110, 120, 130 and back to 120. Equal is tried as well because many keyboards have
    // plus as its shifted form.
    key(Qt::CTRL | Qt::Key_Plus);
    key(Qt::CTRL | Qt::Key_Equal);
    // An angle delta of 120 is one notch of an ordinary wheel. The event goes to the viewport,
    // where a scroll area receives its wheel events.
    QWheelEvent wheel(QPointF(5, 5), article().view()->viewport()->mapToGlobal(QPointF(5, 5)),
                      QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(article().view()->viewport(), &wheel);
    key(Qt::CTRL | Qt::Key_Minus);
    EXPECT_EQ(w.zoom(), 120);
    EXPECT_DOUBLE_EQ(shownSize(article(), 1), normal * 1.2);
    article().Select(1, 1);
    EXPECT_EQ(article().SelSize(), static_cast<int>(normal));  // the document's own size
    fileAnswer_ = zoomed;
    w.saveProjectAs();
    // Any trace of the zoom in the saved project, such as a scaled font size, would make the two
    // files differ.
    QFile a(plain), b(zoomed);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
    w.close();
    ASSERT_FALSE(w.isVisible());
  }
  {
    MainWindow& w = open();
    EXPECT_EQ(w.zoom(), 120);
    w.openFile(plain);
    article().Select(1, 1);
    // The selection reports the unscaled size, so it serves as the measure for the view: a size of
    // 10 must be shown as 12 at 120 percent.
    const int size = article().SelSize();
    EXPECT_DOUBLE_EQ(shownSize(article(), 1), size * 1.2);
    key(Qt::CTRL | Qt::Key_0);
    EXPECT_DOUBLE_EQ(shownSize(article(), 1), size);
    // Leaves the zoom off its normal value when the window closes. Otherwise the last check would
    // find 100 even if resetting did nothing.
    key(Qt::CTRL | Qt::Key_Plus);
    w.close();
  }
  MainWindow::resetSettings();
  EXPECT_EQ(open().zoom(), 100);
}

// Ctrl+F, Enter, F3, Shift+F3 and Ctrl+H with Replace all, which one Ctrl+Z
// takes back.
TEST_F(CommandsTest, FindAndReplaceFromTheKeyboard) {
  open();
  article().view()->setFocus();
  type(QStringLiteral("cat and Cat and cat"));
  // Typing left the caret at the end. It is put back to the start so that the search below has all
  // three words, at 0, 8 and 16, ahead of it.
  article().Select(0, 0);
  article().flush();
  key(Qt::CTRL | Qt::Key_F);
  auto* search = child<QLineEdit>(QStringLiteral("searchBox"));
  EXPECT_TRUE(search->hasFocus());
  type(QStringLiteral("cat"));
  key(Qt::Key_Return);
  // The match at 0 starts at the caret itself and is passed over. The one at 8 is "Cat", so case
  // is ignored until the box is ticked.
  EXPECT_EQ(article().SelStart(), 8);  // the next after the caret
  key(Qt::Key_F3);
  EXPECT_EQ(article().SelStart(), 16);
  key(Qt::SHIFT | Qt::Key_F3);
  EXPECT_EQ(article().SelStart(), 8);
  key(Qt::SHIFT | Qt::Key_F3);
  EXPECT_EQ(article().SelStart(), 0);
  child<QCheckBox>(QStringLiteral("match case"))->click();
  // With case respected "Cat" at 8 drops out, which leaves the matches at 0 and 16.
  EXPECT_EQ(child<QLabel>(QStringLiteral("searchCount"))->text(), QStringLiteral("2 matches"));

  key(Qt::CTRL | Qt::Key_H);
  EXPECT_TRUE(child(QStringLiteral("replaceRow"))->isVisible());
  auto* replace = child<QLineEdit>(QStringLiteral("replaceBox"));
  EXPECT_TRUE(replace->hasFocus());
  // The search text "cat" and the ticked case option still apply, so Replace all changes the first
  // and last word and leaves "Cat" alone.
  type(QStringLiteral("dog"));
  QTest::mouseClick(child<QPushButton>(QStringLiteral("replaceAllButton")), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(article().Text(), "dog and Cat and dog");
  // A line edit has an undo of its own for Ctrl+Z. The article needs the focus for the key to undo
  // the replacement.
  article().view()->setFocus();
  key(Qt::CTRL | Qt::Key_Z);
  EXPECT_EQ(article().Text(), "cat and Cat and cat");
}

// New and Open leave nothing of the project before on the Rewrite page.
TEST_F(CommandsTest, NewAndOpenClearTheRewritePage) {
  MainWindow& w = open();
  article().view()->setFocus();
  type(QStringLiteral("first <project~article>"));
  key(Qt::CTRL | Qt::Key_R);
  ASSERT_FALSE(w.resultView().Text().empty());
  // The answer is queued before newProject() is called, so that it can arrive while the call waits
  // on the prompt about the unsaved text.
  QTimer::singleShot(0, &w, [&w] { QTest::mouseClick(w.savePrompt().noButton(), Qt::LeftButton); });
  w.newProject();
  QCoreApplication::processEvents();
  EXPECT_EQ(w.resultView().Text(), "");
  // A known text goes onto the clipboard first. If the copy command still ran with an empty or
  // leftover result, this text would be replaced.
  QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
  key(Qt::CTRL | Qt::SHIFT | Qt::Key_C);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));
}

// Ctrl+A selects all and fills nothing; "Apply to all" after it changes nothing.
TEST_F(CommandsTest, SelectAllLeavesTheVariationPanelEmpty) {
  MainWindow& w = open();
  article().view()->setFocus();
  type(QStringLiteral("The big dog. The big cat."));
  key(Qt::CTRL | Qt::Key_A);
  EXPECT_EQ(article().SelLength(), article().TextLength());
  EXPECT_EQ(w.variationPanel().Text(), "");
  // The article has "The" and "big" twice, so a command that wrongly took the selection as
  // something to apply would have repeated words to change.
  w.action(QStringLiteral("applyToAll"))->trigger();
  EXPECT_EQ(article().Text(), "The big dog. The big cat.");
}

// Without the mouse: a group built from the synonym list with the keyboard,
// then copies saved through the save panel.
TEST_F(CommandsTest, AGroupAndCopiesWithoutTheMouse) {
  MainWindow& w = open();
  article().view()->setFocus();
  type(QStringLiteral("A happy day."));
  // The text has 12 characters and the caret stands at its end. Six steps left bring it to 6,
  // before the "y" of "happy", which covers 2 to 6.
  for (int i = 0; i < 6; ++i) key(Qt::Key_Left);  // into "happy"
  // The synonyms may arrive some time after the caret moves, so the test waits up to three seconds
  // for them instead of checking at once.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return w.synonymView().Text().find("glad") != std::string::npos; }, 3000))
      << w.synonymView().Text();
  key(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), w.synonymView().view());
  // Down to the synonyms' line, then Return takes the first, Space the next.
  key(Qt::Key_Down);
  key(Qt::Key_Home);
  key(Qt::Key_Return);
  // The first word taken turns the plain word into a group, with the original kept as its first
  // variant. The next one is added to that same group.
  EXPECT_EQ(article().Text(), "A <happy~glad> day.");
  // Two word moves carry the caret from "glad" to "merry".
  key(Qt::CTRL | Qt::Key_Right);
  key(Qt::CTRL | Qt::Key_Right);
  key(Qt::Key_Space);
  EXPECT_EQ(article().Text(), "A <happy~glad~merry> day.");
  // Focus has to stay in the list after a word is taken, or adding several in a row would mean
  // tabbing back each time.
  EXPECT_EQ(QApplication::focusWidget(), w.synonymView().view());

  key(Qt::CTRL | Qt::SHIFT | Qt::Key_E);  // the save panel on the Rewrite page
  EXPECT_TRUE(child(QStringLiteral("savePanel"))->isVisible());
  auto* count = child<QSpinBox>(QStringLiteral("countBox"));
  count->setFocus();
  // Selecting the old number makes the typed 4 replace it instead of being added to its digits.
  count->selectAll();
  type(QStringLiteral("4"));
  folderAnswer_ = dir_.filePath(QStringLiteral("out"));
  key(Qt::Key_Tab);  // the difference box
  key(Qt::Key_Tab);  // the save link
  // The save link is reached through the tab order, so a widget inserted between it and the count
  // box breaks this step. The message names the widget that got the focus instead.
  ASSERT_EQ(QApplication::focusWidget(), child(QStringLiteral("saveLink")))
      << QApplication::focusWidget()->objectName().toStdString() << " "
      << QApplication::focusWidget()->metaObject()->className();
  key(Qt::Key_Return);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_TRUE(QFileInfo::exists(dir_.filePath(QStringLiteral("out/Article_%1.txt").arg(i)))) << i;
  }
}

// On a dark desktop palette the window keeps dark text on its light panels:
// every label, option and link stays readable.
TEST_F(CommandsTest, ADarkSystemPaletteLeavesEveryCaptionReadable) {
  // The palette belongs to the whole application and would carry over into later tests. The body
  // below uses EXPECT and not ASSERT, so a failed check does not skip the line that restores it.
  const QPalette before = QApplication::palette();
  QPalette dark;
  for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
    dark.setColor(role, QColor(40, 40, 40));
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    dark.setColor(role, QColor(230, 230, 230));
  // Set before the window is built, so that its widgets start out from the dark palette.
  QApplication::setPalette(dark);
  MainWindow& w = open();
  // Weighs the channels by how bright they look, giving 0 for black and 1 for white. A system text
  // colour of 230 left on a white panel would differ by about 0.1 and fail the limit of 0.5.
  auto luminance = [](const QColor& c) {
    return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
  };
  w.toggleOptions();
  int checked = 0;
  for (QWidget* c : w.findChildren<QWidget*>()) {
    if (!c->isVisible() || !(qobject_cast<QCheckBox*>(c) || qobject_cast<QLineEdit*>(c) ||
                             qobject_cast<QSpinBox*>(c) || qobject_cast<QComboBox*>(c)))
      continue;
    const QPalette& p = c->palette();
    // Fields that are typed into draw Text on Base, while the other controls are judged by
    // WindowText on Window. Comparing the wrong pair would say nothing about what is seen.
    const bool edit = qobject_cast<QLineEdit*>(c) || qobject_cast<QSpinBox*>(c);
    const QColor text = p.color(edit ? QPalette::Text : QPalette::WindowText);
    const QColor back = p.color(edit ? QPalette::Base : QPalette::Window);
    EXPECT_GT(std::abs(luminance(text) - luminance(back)), 0.5)
        << c->objectName().toStdString() << " " << c->metaObject()->className();
    ++checked;
  }
  // Hidden widgets are skipped above, so this lower bound keeps the test from passing with next to
  // nothing compared.
  EXPECT_GE(checked, 8);
  EXPECT_EQ(w.savePrompt().palette().color(QPalette::WindowText), QColor(Qt::black));
  window_.reset();
  QApplication::setPalette(before);
}

// Saving many copies runs on a worker and shows its progress, the window
// keeps repainting, and Cancel stops after a whole copy: files 1..k, each
// complete, nothing more.
TEST_F(CommandsTest, ALongSaveShowsProgressRepaintsAndCancelsBetweenCopies) {
  MainWindow& w = open();
  // Four groups of three give 81 different texts. The fixed words at the end show later whether a
  // file was written to its end.
  article().SetText("<a~b~c> <d~e~f> <g~h~i> <j~k~l> words and more words");
  // Counts the window's paint events and returns false, so that each event still reaches the
  // window.
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++paints;
      return false;
    }
  } counter;
  w.installEventFilter(&counter);
  QTimer repaint;
  // update() merely schedules a paint. The count therefore grows during the save only if the event
  // loop keeps running.
  QObject::connect(&repaint, &QTimer::timeout, &w, [&w] { w.update(); });
  repaint.start(5);
  // The value -1 means not cancelled yet. It also keeps the timer from cancelling twice.
  int paintsAtCancel = -1;
  bool onWorker = false;  // the copies are written away from the window's thread
  QTimer cancel;
  QObject::connect(&cancel, &QTimer::timeout, &w, [&] {
    // Polled each millisecond, because the dialog exists only for part of the save and the pointer
    // can be null before and after. The paint count and the worker state are taken before
    // cancel(), while the work is still going on.
    QProgressDialog* p = w.platform().progressDialog();
    if (p && p->value() >= 50 && paintsAtCancel < 0) {
      paintsAtCancel = counter.paints;
      onWorker = w.platform().longWorkRunning();
      p->cancel();
    }
  });
  cancel.start(1);
  w.showRewritePage();
  w.toggleSavePanel();
  auto* count = child<QSpinBox>(QStringLiteral("countBox"));
  count->setValue(1000);
  folderAnswer_ = dir_.filePath(QStringLiteral("out"));
  w.saveRewrittenArticles();
  // Both timers are stopped once the save has returned, so nothing more is counted or cancelled
  // during the checks.
  repaint.stop();
  cancel.stop();
  const QStringList files = QDir(dir_.filePath(QStringLiteral("out"))).entryList(QDir::Files);
  ASSERT_GE(files.size(), 50);
  // Fewer than 1000 files shows that the cancel took effect before the work was done.
  ASSERT_LT(files.size(), 1000);
  // Counting up to the number of files also proves there are no gaps: with 60 files, Article_1 to
  // Article_60 must each open.
  for (int i = 1; i <= files.size(); ++i) {
    QFile f(dir_.filePath(QStringLiteral("out/Article_%1.txt").arg(i)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << i;
    EXPECT_TRUE(f.readAll().endsWith("words and more words\r\n")) << i;
  }
  EXPECT_GT(paintsAtCancel, 0);  // the window painted while the copies were written
  EXPECT_TRUE(onWorker);
  EXPECT_TRUE(
      child<QLabel>(QStringLiteral("statusLine"))
          ->text()
          .startsWith(QStringLiteral("Saving stopped: %1 of 1000 copies").arg(files.size())));
}

// A failed save says why in plain words; at the window's narrowest the line
// is cut, and Details shows it whole; New clears it.
TEST_F(CommandsTest, APageBarMessageIsPlainReachableWholeAndClearedOnNew) {
  MainWindow& w = open();
  w.resize(MainWindow::kMinimumSize);
  article().SetText("<a~b> words");
  w.showRewritePage();
  w.toggleSavePanel();
  // On Linux /proc is kept by the kernel and takes no new folders, even from root, so the save
  // fails whatever rights the test runs with. The long name helps make the message too wide for
  // the line.
  const QString folder = QStringLiteral("/proc/a folder of the spring campaign's drafts");
  folderAnswer_ = folder;
  w.saveRewrittenArticles();
  auto* line = child<MessageLine>(QStringLiteral("statusLine"));
  const QString message = line->text();
  EXPECT_TRUE(message.startsWith(QStringLiteral("The rewritten articles were not saved into \"") +
                                 folder + QStringLiteral("\": ")))
      << message.toStdString();
  // These two checks catch the raw text of a C++ filesystem exception, which can begin with
  // "filesystem error" and put paths in square brackets.
  EXPECT_FALSE(message.contains(QStringLiteral("filesystem error"))) << message.toStdString();
  EXPECT_FALSE(message.contains(QLatin1Char('['))) << message.toStdString();
  // The line is painted at its present width before the test asks whether its text is cut. The
  // same is done again after New, before the link is checked.
  line->repaint();
  QCoreApplication::processEvents();
  ASSERT_TRUE(line->isCut()) << line->width();
  ASSERT_TRUE(line->detailsLink()->isVisible());
  line->detailsLink()->setFocus();
  // Details is opened with the focus and Space, so the full message can be reached without a
  // mouse.
  key(QKeyCombination(Qt::Key_Space));
  ASSERT_NE(line->detailsPanel(), nullptr);
  // The panel must hold the same text that text() returned, which is whole even while the line
  // shows it cut.
  EXPECT_EQ(line->detailsPanel()->findChild<QLabel*>()->text(), message);
  line->detailsPanel()->hide();

  QTimer::singleShot(0, &w, [&w] {
    SavePrompt& p = w.savePrompt();
    // The click depends on the prompt being shown, so the test also works if New does not ask.
    if (p.isVisible()) QTest::mouseClick(p.button(SavePrompt::No), Qt::LeftButton);
  });
  w.action(QStringLiteral("newProject"))->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(line->text(), QString());
  line->repaint();
  QCoreApplication::processEvents();
  EXPECT_FALSE(line->detailsLink()->isVisible());
}

// A click in a scrolled synonym list takes the word under the pointer, not
// the one where the caret was.
TEST_F(CommandsTest, AClickInAScrolledSynonymListTakesTheWordUnderThePointer) {
  MainWindow& w = open();
  child<QCheckBox>(QStringLiteral("show synonyms as a list"))->click();
  article().view()->setFocus();
  type(QStringLiteral("A big dog."));
  // Six steps left from the end at 10 put the caret at 4, inside "big", which covers 2 to 4.
  key(Qt::Key_Left);
  key(Qt::Key_Left);
  key(Qt::Key_Left);
  key(Qt::Key_Left);
  key(Qt::Key_Left);
  key(Qt::Key_Left);
  QtRichEditor& list = w.synonymView();
  // "large40" is the last synonym, so once it is there the whole list has arrived and the scroll
  // range can be trusted.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return list.Text().find("large40") != std::string::npos; }, 3000))
      << list.Text();
  list.flush();
  EditorView* view = list.view();
  // Moving the scroll bar leaves the text caret where it was, so caret and pointer are now at
  // different words.
  view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
  QCoreApplication::processEvents();
  ASSERT_GT(view->verticalScrollBar()->value(), 0);  // the list scrolled
  // The word in the middle of the viewport.
  const QTextCursor at = view->cursorForPosition(QPoint(10, view->viewport()->height() / 2));
  // The word is selected on a copy. "at" keeps the plain position, from which the place to click
  // is worked out below.
  QTextCursor word(at);
  word.select(QTextCursor::WordUnderCursor);
  const QString expected = word.selectedText();
  ASSERT_TRUE(expected.startsWith(QStringLiteral("large"))) << expected.toStdString();
  // The first word is ruled out as a target, because a click that wrongly took the top of the list
  // would then look right.
  ASSERT_NE(expected, QStringLiteral("large01"));
  // cursorRect() and the click both use viewport coordinates, so the scroll offset needs no
  // correction. If the middle word is "large33", the article must read "A <big~large33> dog."
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->cursorRect(at).center());
  QCoreApplication::processEvents();
  EXPECT_EQ(article().Text(), "A <big~" + expected.toStdString() + "> dog.");
}

}  // namespace
}  // namespace brakvel::qt
