// What a user must be able to do in the real window, driven through its
// widgets (clicks and keys) on the offscreen platform. Only the file and
// folder dialogs are answered by the test; the save prompt is the real one.
#include "app/qt/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "app/memory_editor.h"
#include "app/qt/article_status_bar.h"
#include "app/qt/chrome_widgets.h"
#include "app/qt/labels.h"
#include "app/qt/qt_rich_editor.h"
#include "app/qt/save_prompt.h"
#include "app/qt/sel_button.h"
#include "app/recovery_slot.h"
#include "brakvel/version.h"
#include "talcdb/dataset/dataset_test_files.h"
#include "thesaurus/talc_thesaurus.h"

namespace brakvel::qt {
namespace {

// Runs the main window from start to close: each test builds it over a temporary folder, sends
// clicks and keys to widgets found by object name, and checks editor text, colours, status
// messages and files. The dialog callbacks return answers that a test stores in the fixture before
// it clicks, while the save prompt is answered by a timer armed before the action that may raise
// it. Text is read from the editor object, but colours come from the Qt document, which is why
// flush() often precedes a colour check. Binary file access keeps "\r\n" comparable byte for byte.
std::string readFile(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the
// window can open the complete file right after the call.
void writeFile(const QString& path, const std::string& bytes) {
  std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    QDir(dir_.path()).mkpath(QStringLiteral("launch"));
    QDir(dir_.path()).mkpath(QStringLiteral("out"));
  }
  // Destroys the window while the answers and counters its callbacks refer to, and the temporary
  // folder, still exist.
  void TearDown() override { window_.reset(); }

  QString path(const QString& name) const { return dir_.filePath(name); }

  MainWindow& open() {
    app::WorkspaceFolders folders;
    folders.program = dir_.path().toStdString();
    folders.state = path(QStringLiteral("data")).toStdString();
    folders.launch = path(QStringLiteral("launch")).toStdString();
    folders.old_drafts = {folders.program};
    window_ = std::make_unique<MainWindow>(folders);
    window_->platform().fileDialog = [this](const app::FileDialogOptions&, bool save) {
      ++(save ? saveDialogs_ : openDialogs_);
      std::optional<QString> answer = fileAnswer_;
      return answer;
    };
    window_->platform().folderDialog = [this] { return folderAnswer_; };
    window_->platform().restoreOffer = [this](const QString& question) {
      restoreQuestions_ << question;
      return restoreAnswer_;
    };
    window_->platform().restoredWindowOpener = [this](const QString& recoveryFile) {
      restoredWindows_ << recoveryFile;
    };
    window_->show();
    window_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    QCoreApplication::processEvents();
    return *window_;
  }

  template <typename T = QWidget>
  T* child(const QString& name) {
    T* w = window_->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  void click(const QString& name) {
    QWidget* w = child(name);
    if (w) QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::processEvents();
  }
  EditorView* articleView() { return window_->articleEditor().view(); }
  EditorView* resultView() { return window_->resultView().view(); }
  void typeIntoArticle(const QString& text) {
    articleView()->setFocus();
    QTest::keyClicks(articleView(), text);
  }
  // The prompt, when it shows, is answered with `answer`; returns a flag
  // that tells whether it showed.
  std::shared_ptr<bool> answerPrompt(SavePrompt::Answer answer) {
    auto shown = std::make_shared<bool>(false);
    QTimer::singleShot(0, window_.get(), [this, answer, shown] {
      SavePrompt& p = window_->savePrompt();
      if (!p.isVisible()) return;
      *shown = true;
      QTest::mouseClick(p.button(answer), Qt::LeftButton);
    });
    return shown;
  }
  // Background colour of the view's character at a view position.
  static QColor background(EditorView* view, int position) {
    QTextCursor c(view->document());
    c.setPosition(position + 1);
    return c.charFormat().background().style() == Qt::NoBrush ? QColor()
                                                              : c.charFormat().background().color();
  }
  static QColor foreground(EditorView* view, int position) {
    QTextCursor c(view->document());
    c.setPosition(position + 1);
    return c.charFormat().foreground().color();
  }

  QTemporaryDir dir_;
  std::unique_ptr<MainWindow> window_;
  std::optional<QString> fileAnswer_;
  std::optional<QString> folderAnswer_;
  app::RestoreAnswer restoreAnswer_ = app::RestoreAnswer::kKeep;
  QStringList restoreQuestions_;
  QStringList restoredWindows_;  // recovery files the window asked to open apart
  int saveDialogs_ = 0;
  int openDialogs_ = 0;
};

const QStringList kOptionControls = {QStringLiteral("Switch Thesaurus"),
                                     QStringLiteral("thesaurusBox"),
                                     QStringLiteral("markerStyleBox"),
                                     QStringLiteral("show synonyms as a list"),
                                     QStringLiteral("show nearest word"),
                                     QStringLiteral("show selection"),
                                     QStringLiteral("hold CTRL to select sentence"),
                                     QStringLiteral("hold ALT   to select till comma")};

TEST_F(MainWindowTest, StartsOnTheEditPageAndOptionsTogglesTheOptionPanel) {
  MainWindow& w = open();
  // The size it was made for, or the screen's work area where that is smaller.
  EXPECT_EQ(w.size(), MainWindow::kDefaultSize.boundedTo(w.screen()->availableGeometry().size()));
  EXPECT_TRUE(w.screen()->availableGeometry().contains(w.frameGeometry()));
  EXPECT_TRUE(child(QStringLiteral("editPage"))->isVisible());
  EXPECT_TRUE(child<PageLabel>(QStringLiteral("Edit Article"))->isActive());
  EXPECT_EQ(w.articleEditor().Text(), "");
  EXPECT_TRUE(articleView()->hasFocus());
  auto optionsVisible = [&](bool expected) {
    for (const QString& name : kOptionControls) {
      EXPECT_EQ(child(name)->isVisible(), expected) << name.toStdString();
    }
  };
  optionsVisible(false);
  click(QStringLiteral("Options"));
  optionsVisible(true);
  EXPECT_FALSE(child<PageLabel>(QStringLiteral("Options"))->isActive());
  click(QStringLiteral("Options"));
  optionsVisible(false);
  // From the Rewrite page, "Options" comes back to the Edit page and shows them.
  click(QStringLiteral("Rewrite Article"));
  EXPECT_TRUE(child(QStringLiteral("rewritePage"))->isVisible());
  EXPECT_TRUE(child<PageLabel>(QStringLiteral("Rewrite Article"))->isActive());
  click(QStringLiteral("Options"));
  EXPECT_TRUE(child(QStringLiteral("editPage"))->isVisible());
  optionsVisible(true);
  click(QStringLiteral("About"));
  EXPECT_TRUE(child(QStringLiteral("aboutPage"))->isVisible());
}

// The first start explains itself: the empty article shows a grey hint, which
// is painted only while the article holds no text at all.
TEST_F(MainWindowTest, EmptyArticleShowsAHintUntilItHoldsText) {
  open();
  EditorView* view = articleView();
  EXPECT_EQ(view->placeholderText().toStdString(), MainWindow::kArticleHint);
  for (const char* step : {"paste", "click a word", "Rewrite article"}) {
    EXPECT_NE(view->placeholderText().toLower().indexOf(QString::fromLatin1(step).toLower()), -1)
        << step;
  }
  view->setCursorWidth(0);  // a blinking caret would make pictures differ
  // Whether the hint is painted shows only in the pixels, so the viewport is kept as a picture.
  // With a blank typed the picture must differ, and after Backspace it must be identical again.
  const QImage hinted = view->viewport()->grab().toImage();
  EXPECT_TRUE(view->document()->isEmpty());

  typeIntoArticle(QStringLiteral(" "));  // a blank is text too
  EXPECT_FALSE(view->document()->isEmpty());
  EXPECT_NE(view->viewport()->grab().toImage(), hinted);

  QTest::keyClick(view, Qt::Key_Backspace);
  QCoreApplication::processEvents();
  EXPECT_TRUE(view->document()->isEmpty());
  EXPECT_EQ(view->viewport()->grab().toImage(), hinted);
}

TEST_F(MainWindowTest, AboutPageShowsTheCopyright) {
  open();
  click(QStringLiteral("About"));
  auto* label = child<QLabel>(QStringLiteral("copyrightLabel"));
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->isVisible());
  std::ifstream license(std::string(BRAKVEL_SOURCE_DIR) + "/LICENSE");
  std::string copyright;
  std::getline(license, copyright);
  EXPECT_EQ(label->text().toStdString(), copyright);

  // The release of CHANGES's newest entry, and the licences as
  // debian/copyright gives them.
  std::ifstream changes(std::string(BRAKVEL_SOURCE_DIR) + "/CHANGES");
  std::string line, trailer;
  while (std::getline(changes, line) && trailer.empty())
    if (line.rfind(" -- ", 0) == 0) trailer = line;
  const std::string title = child<QLabel>(QStringLiteral("aboutTitle"))->text().toStdString();
  const std::string day = trailer.substr(trailer.find(", ") + 2, 11);  // "15 Dec 2026"
  EXPECT_NE(title.find(day.substr(0, day.find(' '))), std::string::npos) << title;
  EXPECT_NE(title.find(day.substr(day.size() - 4)), std::string::npos) << title;
  EXPECT_NE(title.find(std::string("Version ") + brakvel::kVersion), std::string::npos) << title;
  const QString licence = child<QLabel>(QStringLiteral("licenceLabel"))->text();
  EXPECT_TRUE(licence.contains(QStringLiteral("MIT"))) << licence.toStdString();
  EXPECT_TRUE(licence.contains(QStringLiteral("talcdb list-thesauri"))) << licence.toStdString();
  EXPECT_TRUE(licence.contains(QStringLiteral("copyright"))) << licence.toStdString();
}

TEST_F(MainWindowTest, SwitchingTheMarkerStyleRewritesTheMarkers) {
  MainWindow& w = open();
  typeIntoArticle(QStringLiteral("<big~large> dog - <old~aged>"));
  click(QStringLiteral("Options"));
  auto* styles = child<QComboBox>(QStringLiteral("markerStyleBox"));
  ASSERT_EQ(styles->count(), 5);
  const struct {
    int index;
    const char* article;
  } cases[] = {
      {2, "{big|large} dog - {old|aged}"},
      {3, "[big|large] dog - [old|aged]"},
      {4, "[big-large] dog - [old-aged]"},
      {0, "<big~large> dog - <old~aged>"},  // the hyphen outside the groups stays
  };
  // The cases form a chain over one article: each starts from the markers the previous one left.
  // The step from 4 back to 0 is the hard one, as the hyphen is then both separator and ordinary
  // text, and " - " between the groups must not become a tilde.
  for (const auto& c : cases) {
    // setCurrentIndex() alone does not raise activated(), which Qt keeps for choices by the user,
    // so the signal is sent by hand.
    styles->setCurrentIndex(c.index);
    emit styles->activated(c.index);  // what a choice in the drop-down raises
    EXPECT_EQ(w.articleEditor().Text(), c.article) << c.index;
  }
}

// The status line reads the article again after a style change, also when
// the change replaced no character but the new markers form groups.
TEST_F(MainWindowTest, TheStatusLineFollowsTheMarkerStyle) {
  MainWindow& w = open();
  typeIntoArticle(QStringLiteral("{big|large|huge} dog {a"));
  // The line is read after a pause instead of at once, which gives a delayed re-read of the
  // article time to run.
  QTest::qWait(400);
  // With style 0 in force braces and bars are ordinary characters, so neither a group nor the
  // unclosed brace is reported yet.
  EXPECT_EQ(w.articleStatus().articleText(), QStringLiteral("no groups"));
  EXPECT_EQ(w.articleStatus().problemsText(), QString());
  click(QStringLiteral("Options"));
  auto* styles = child<QComboBox>(QStringLiteral("markerStyleBox"));
  styles->setCurrentIndex(2);
  emit styles->activated(2);
  QTest::qWait(400);
  EXPECT_EQ(w.articleEditor().Text(), "{big|large|huge} dog {a");  // nothing to replace
  // The same characters now count as markup: three options in one group give 3 copies, and the
  // "{a" that is never closed is the one problem.
  EXPECT_EQ(w.articleStatus().articleText(), QStringLiteral("1 group, 3 copies"));
  EXPECT_EQ(w.articleStatus().problemsText(), QStringLiteral("1 markup problem"));
}

// The writer's hyphens and bars stay, a switch and the opposite switch give
// the text back exactly, and one Ctrl+Z takes back the whole switch with its
// style (Ctrl+Y and Ctrl+Shift+Z bring it again).
TEST_F(MainWindowTest, AMarkerSwitchIsExactAndOneUndoStep) {
  MainWindow& w = open();
  // Holds the awkward cases together: hyphens in words, a bar between the groups, a hyphen inside
  // an option, and the option "a|b" with a bar of its own. Once bars separate options, "x-ray|a|b"
  // looks like three of them, so the text alone does not tell that the way back must yield two.
  const std::string article = "A well-known co-op <fast~quick> | <x-ray~a|b>.";
  typeIntoArticle(QString::fromStdString(article));
  click(QStringLiteral("Options"));
  auto* styles = child<QComboBox>(QStringLiteral("markerStyleBox"));
  auto choose = [&](int index) {
    styles->setCurrentIndex(index);
    emit styles->activated(index);
    QCoreApplication::processEvents();
  };
  // Each style is entered from style 0 and left to it again. The check in between makes sure the
  // switch did change the text, since a switch that did nothing would pass the comparison after
  // it.
  for (int other : {1, 2, 3, 4}) {
    choose(other);
    EXPECT_NE(w.articleEditor().Text(), article) << other;
    choose(0);
    EXPECT_EQ(w.articleEditor().Text(), article) << other;
  }
  choose(3);
  const std::string bracketed = "A well-known co-op [fast|quick] | [x-ray|a|b].";
  ASSERT_EQ(w.articleEditor().Text(), bracketed);
  auto key = [&](Qt::Key k, Qt::KeyboardModifiers m) {
    articleView()->setFocus();
    QTest::keyClick(articleView(), k, m);
    QCoreApplication::processEvents();
  };
  // Undo and redo alternate, so each step starts from the state the one before left. The table
  // refers to the two strings by reference; both are declared above it and outlive it.
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const std::string& text;
    int style;
  } steps[] = {
      {Qt::Key_Z, Qt::ControlModifier, article, 0},
      {Qt::Key_Y, Qt::ControlModifier, bracketed, 3},
      {Qt::Key_Z, Qt::ControlModifier, article, 0},
      {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, bracketed, 3},
  };
  for (const auto& s : steps) {
    key(s.key, s.modifiers);
    EXPECT_EQ(w.articleEditor().Text(), s.text);
    // Text and style have to move together, in the box as well as in the workspace. Markers taken
    // back under a style that stayed behind would no longer be recognised as groups.
    EXPECT_EQ(styles->currentIndex(), s.style);
    EXPECT_EQ(w.workspace().View().marker_style, s.style);
  }
  // The restored style is the one in force: switching on converts the groups.
  choose(2);
  EXPECT_EQ(w.articleEditor().Text(), "A well-known co-op {fast|quick} | {x-ray|a|b}.");
}

TEST_F(MainWindowTest, RewriteArticleShowsAFreshCopyWithTheChosenTextBlue) {
  MainWindow& w = open();
  typeIntoArticle(QStringLiteral("The <quick~slow> fox."));
  click(QStringLiteral("Rewrite Article"));
  std::set<std::string> seen;
  // The choice is random, so the test draws until both variants have turned up and gives up after
  // 60. If both are equally likely, 60 equal draws in a row are practically impossible.
  for (int i = 0; i < 60 && seen.size() < 2; ++i) {
    click(QStringLiteral("Rewrite article"));
    const std::string copy = w.resultView().Text();
    ASSERT_TRUE(copy == "The quick fox." || copy == "The slow fox.") << copy;
    seen.insert(copy);
    // The colours below are read from the Qt document, so the editor's pending changes have to
    // reach it first.
    w.resultView().flush();
    // In both variants the option starts at position 4, after "The ". Position 0 and the full stop
    // at the end lie outside it and must keep their colour.
    EXPECT_EQ(foreground(resultView(), 4), QColor(0, 0, 255)) << copy;
    EXPECT_NE(foreground(resultView(), 0), QColor(0, 0, 255)) << copy;
    EXPECT_NE(foreground(resultView(), static_cast<int>(copy.size()) - 1), QColor(0, 0, 255));
  }
  EXPECT_EQ(seen.size(), 2u);  // pressing again draws again
  EXPECT_EQ(w.articleEditor().Text(), "The <quick~slow> fox.");
}

TEST_F(MainWindowTest, CopyToClipboardAndSaveRewrittenArticles) {
  MainWindow& w = open();
  typeIntoArticle(QStringLiteral("plain article"));
  w.resultView().SetText("first copy\r\nsecond line");
  click(QStringLiteral("Rewrite Article"));
  QGuiApplication::clipboard()->clear();
  click(QStringLiteral("Copy to clipboard"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("first copy\r\nsecond line"));
  w.resultView().Select(0, 5);
  click(QStringLiteral("Copy to clipboard"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("first"));
  EXPECT_EQ(w.resultView().SelLength(), 5);

  QWidget* panel = child(QStringLiteral("savePanel"));
  EXPECT_FALSE(panel->isVisible());
  click(QStringLiteral("Save rewritten articles"));
  EXPECT_TRUE(panel->isVisible());
  auto* link = child<QLabel>(QStringLiteral("saveLink"));
  EXPECT_EQ(link->text(), QStringLiteral("Browse for folder and save"));
  auto* count = child<QSpinBox>(QStringLiteral("countBox"));
  EXPECT_EQ(count->value(), 20);
  EXPECT_EQ(count->minimum(), 1);
  EXPECT_EQ(count->maximum(), 100000);
  count->setFocus();
  count->selectAll();
  QTest::keyClicks(count, QStringLiteral("2000"));  // four digits, no longer cut to three
  EXPECT_EQ(count->value(), 2000);
  EXPECT_EQ(w.workspace().View().count_box, "2000");
  count->selectAll();
  QTest::keyClicks(count, QStringLiteral("x0y3z"));  // letters are ignored
  EXPECT_EQ(count->value(), 3);
  folderAnswer_ = path(QStringLiteral("out"));
  QTest::mouseClick(link, Qt::LeftButton);
  EXPECT_EQ(link->text(), QStringLiteral("Saved 3 copies; the closest two differ by 0\u00a0%"));
  // The title stays the project's, never the copies' folder.
  EXPECT_EQ(w.windowTitle(), QStringLiteral("*Untitled \u2013 Brakvel Article Rewriter"));
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(readFile(path(QStringLiteral("out/Article_%1.txt").arg(i))), "plain article\r\n");
  }
  EXPECT_FALSE(QFile::exists(path(QStringLiteral("out/Article_4.txt"))));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !panel->isVisible(); }, 3000));
}

// Text of every script survives the editor, the project file, reopening it,
// rewriting and the saved copies.
TEST_F(MainWindowTest, EveryCharacterSurvivesProjectsAndCopies) {
  MainWindow& w = open();
  const std::string sentence =
      "Caf\u00E9 \u201Cquoted\u201D \u2013 dash, \u041F\u0440\u0438\u0432\u0435\u0442 and "
      "\u0142\u00F3d\u017A, emoji \U0001F600 end.";
  QGuiApplication::clipboard()->setText(QString::fromStdString(sentence));
  articleView()->setFocus();
  QTest::keyClick(articleView(), Qt::Key_V, Qt::ControlModifier);
  QTest::keyClicks(articleView(), QString::fromUtf8(" <\u00DF~"));
  // Keys beyond Latin-1 arrive as text only.
  QTest::sendKeyEvent(QTest::Click, articleView(), Qt::Key_unknown, QString::fromUtf8("\u03A9"),
                      {});
  QTest::keyClicks(articleView(), QStringLiteral(">"));
  const std::string article = sentence + " <\u00DF~\u03A9>";
  ASSERT_EQ(w.articleEditor().Text(), article);
  w.articleEditor().flush();
  EXPECT_EQ(articleView()->toPlainText().toStdString(), article);
  // The caret sits after the last character, as the contract counts them.
  EXPECT_EQ(w.articleEditor().SelStart(), 57);

  const QString project = path(QStringLiteral("unicode.rew"));
  fileAnswer_ = project;
  QTest::keyClick(articleView(), Qt::Key_S, Qt::ControlModifier);
  const std::string saved = readFile(project);
  EXPECT_NE(saved.find("\\u1055?"), std::string::npos) << saved;  // the Cyrillic capital
  EXPECT_EQ(saved.find('?' + std::string("?")), std::string::npos) << "no character lost";

  auto shown = answerPrompt(SavePrompt::No);
  click(QStringLiteral("New project"));
  ASSERT_EQ(w.articleEditor().Text(), "");
  fileAnswer_ = project;
  click(QStringLiteral("Open project"));
  ASSERT_EQ(w.articleEditor().Text(), article);

  click(QStringLiteral("Rewrite Article"));
  click(QStringLiteral("Rewrite article"));
  const std::string copy = w.resultView().Text();
  EXPECT_TRUE(copy == sentence + " \u00DF" || copy == sentence + " \u03A9") << copy;
  w.resultView().flush();
  // The chosen option is blue: the view counts the emoji as two units.
  EXPECT_EQ(foreground(resultView(), 53), QColor(0, 0, 255));
  EXPECT_NE(foreground(resultView(), 52), QColor(0, 0, 255));

  click(QStringLiteral("Save rewritten articles"));
  auto* count = child<QSpinBox>(QStringLiteral("countBox"));
  count->setFocus();
  count->selectAll();
  QTest::keyClicks(count, QStringLiteral("3"));
  folderAnswer_ = path(QStringLiteral("out"));
  QTest::mouseClick(child<QLabel>(QStringLiteral("saveLink")), Qt::LeftButton);
  for (int i = 1; i <= 3; ++i) {
    const std::string file = readFile(path(QStringLiteral("out/Article_%1.txt").arg(i)));
    EXPECT_TRUE(file == sentence + " \u00DF\r\n" || file == sentence + " \u03A9\r\n") << file;
  }
  QGuiApplication::clipboard()->clear();
  click(QStringLiteral("Copy to clipboard"));
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), copy);
}

TEST_F(MainWindowTest, SearchHighlightsBothViewsAndFontSizeLabels) {
  MainWindow& w = open();
  typeIntoArticle(QStringLiteral("cat Cat category"));
  w.resultView().SetText("a cat");
  auto* search = child<QLineEdit>(QStringLiteral("searchBox"));
  search->setFocus();
  QTest::keyClicks(search, QStringLiteral("cat"));
  QCoreApplication::processEvents();
  const QColor green(0, 255, 0);
  // Matching ignores case and word boundaries at first: "cat" at 0, "Cat" at 4 and the start of
  // "category" at 8.
  for (int at : {0, 4, 8}) EXPECT_EQ(background(articleView(), at), green) << at;
  EXPECT_EQ(background(articleView(), 3), QColor());
  EXPECT_EQ(background(resultView(), 2), green);
  click(QStringLiteral("whole word"));
  EXPECT_EQ(background(articleView(), 4), green);
  // With whole words asked for, "category" loses its highlight while "Cat" keeps it.
  EXPECT_EQ(background(articleView(), 8), QColor());
  // F3 runs the search again, here over new text.
  typeIntoArticle(QStringLiteral(" cat"));
  // The old text is 16 characters long, so the added " cat" puts its match at 17. It is
  // highlighted by the F3 press, not by a change of the search box.
  QTest::keyClick(articleView(), Qt::Key_F3);
  QCoreApplication::processEvents();
  EXPECT_EQ(background(articleView(), 17), green);
  // A short selection of the result view goes into the search box.
  click(QStringLiteral("Rewrite Article"));
  w.resultView().Select(0, 1);
  QCoreApplication::processEvents();
  // The selection was made by code; the press and release on the viewport supply the mouse action
  // after which the selected text is taken over.
  QTest::mousePress(resultView()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseRelease(resultView()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(search->text(), QStringLiteral("a"));
  // "+" and "_" change the size of the shown page's editor.
  auto sizeAt = [](QtRichEditor& e, int pos) {
    // SelSize() reports on the selection, so the helper has to select the character it measures.
    // It puts the former selection back, so that measuring does not alter the state under test.
    const int start = e.SelStart(), length = e.SelLength();
    e.Select(pos, 1);
    const int size = e.SelSize();
    e.Select(start, length);
    return size;
  };
  const int result = sizeAt(w.resultView(), 0);
  const int article = sizeAt(w.articleEditor(), 0);
  // The press alone has to change the size; no release is sent. The Rewrite page is showing, so
  // the result view grows by one and the article must stay as it is.
  QTest::mousePress(child(QStringLiteral("+")), Qt::LeftButton);
  EXPECT_EQ(sizeAt(w.resultView(), 0), result + 1);
  EXPECT_EQ(sizeAt(w.articleEditor(), 0), article);
  click(QStringLiteral("Edit Article"));
  QTest::mousePress(child(QStringLiteral("_")), Qt::LeftButton);
  EXPECT_EQ(sizeAt(w.articleEditor(), 4), article - 1);
}

TEST_F(MainWindowTest, RedoBringsBackWhatUndoTookBack) {
  MainWindow& w = open();
  typeIntoArticle(QStringLiteral("one"));
  QTest::keyClick(articleView(), Qt::Key_End);  // a caret key ends the typing step
  typeIntoArticle(QStringLiteral(" two"));
  // Walks back over both typing steps and forward again. The redo at the end of the history has to
  // leave "one two" alone, and the last undo leaves a step open to redo, which the edit after the
  // loop must discard.
  const struct {
    QKeyCombination key;
    const char* text;
  } steps[] = {
      {Qt::CTRL | Qt::Key_Z, "one"},     {Qt::CTRL | Qt::Key_Z, ""},
      {Qt::CTRL | Qt::Key_Y, "one"},     {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, "one two"},
      {Qt::CTRL | Qt::Key_Y, "one two"},  // nothing more to redo
      {Qt::CTRL | Qt::Key_Z, "one"},
  };
  for (const auto& s : steps) {
    QTest::keyClick(articleView(), s.key.key(), s.key.keyboardModifiers());
    EXPECT_EQ(w.articleEditor().Text(), s.text);
  }
  // A new edit ends the way forward.
  typeIntoArticle(QStringLiteral("!"));
  // " two" could have been redone until the "!" was typed. Now the redo finds nothing, and the
  // text stays "one!".
  QTest::keyClick(articleView(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(w.articleEditor().Text(), "one!");
}

TEST_F(MainWindowTest, F3AndShiftF3MoveThroughTheMatchesAndCountThem) {
  MainWindow& w = open();
  typeIntoArticle(QStringLiteral("cat, Cat and a cat"));
  auto* search = child<QLineEdit>(QStringLiteral("searchBox"));
  auto* count = child<QLabel>(QStringLiteral("searchCount"));
  search->setFocus();
  QTest::keyClicks(search, QStringLiteral("cat"));
  EXPECT_EQ(count->text(), QStringLiteral("3 matches"));
  // Puts the caret on the first match without selecting it. F3 looks for a match after the caret,
  // so it goes on to the second one at 5 instead of stopping at 0.
  w.articleEditor().Select(0, 0);
  const struct {
    Qt::KeyboardModifiers modifiers;
    int start;
    const char* shown;
  } steps[] = {{Qt::NoModifier, 5, "2 of 3"},
               {Qt::NoModifier, 15, "3 of 3"},
               {Qt::NoModifier, 0, "1 of 3"},
               {Qt::ShiftModifier, 15, "3 of 3"}};
  for (const auto& s : steps) {
    QTest::keyClick(search, Qt::Key_F3, s.modifiers);  // the search box keeps the focus
    EXPECT_EQ(w.articleEditor().SelStart(), s.start);
    EXPECT_EQ(w.articleEditor().SelLength(), 3);
    EXPECT_EQ(count->text(), QString::fromLatin1(s.shown));
    EXPECT_TRUE(search->hasFocus());
  }
  // The search box now holds "cats", which occurs nowhere in the article.
  QTest::keyClicks(search, QStringLiteral("s"));
  EXPECT_EQ(count->text(), QStringLiteral("no match"));
}

TEST_F(MainWindowTest, CommandsHaveKeysShownInTooltips) {
  MainWindow& w = open();
  typeIntoArticle(QStringLiteral("The <quick~quick> fox."));
  const struct {
    QKeyCombination key;
    const char* control;
    const char* page;
  } keys[] = {
      {Qt::CTRL | Qt::Key_2, "Rewrite Article", "rewritePage"},
      {Qt::CTRL | Qt::Key_1, "Edit Article", "editPage"},
      {Qt::CTRL | Qt::Key_4, "About", "aboutPage"},
      {Qt::CTRL | Qt::Key_R, "Rewrite article", "rewritePage"},
      {Qt::CTRL | Qt::Key_1, "Edit Article", "editPage"},
      {Qt::CTRL | Qt::SHIFT | Qt::Key_C, "Copy to clipboard", "rewritePage"},
      {Qt::CTRL | Qt::Key_1, "Edit Article", "editPage"},
      {Qt::CTRL | Qt::SHIFT | Qt::Key_E, "Save rewritten articles", "rewritePage"},
  };
  QGuiApplication::clipboard()->clear();
  for (const auto& k : keys) {
    QTest::keyClick(QApplication::focusWidget(), k.key.key(), k.key.keyboardModifiers());
    QCoreApplication::processEvents();
    EXPECT_TRUE(child(QString::fromLatin1(k.page))->isVisible()) << k.control;
    const QString shown = QKeySequence(k.key).toString(QKeySequence::NativeText);
    EXPECT_TRUE(child(QString::fromLatin1(k.control))->toolTip().contains(shown)) << k.control;
  }
  EXPECT_EQ(w.resultView().Text(), "The quick fox.");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("The quick fox."));
  EXPECT_TRUE(child(QStringLiteral("savePanel"))->isVisible());
  click(QStringLiteral("Options"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_3, Qt::ControlModifier);
  EXPECT_FALSE(child(QStringLiteral("markerStyleBox"))->isVisible());

  // Every button, link and option of the window explains itself.
  QList<QWidget*> controls;
  for (QWidget* c : w.findChildren<ClickLabel*>()) controls << c;
  for (QWidget* c : w.findChildren<SelButton*>()) controls << c;
  for (QWidget* c : w.findChildren<QCheckBox*>()) controls << c;
  for (QWidget* c : w.findChildren<QComboBox*>()) controls << c;
  ASSERT_GE(controls.size(), 20);
  for (QWidget* c : controls) {
    if (c->window() != &w) continue;  // the save prompt is a window of its own
    EXPECT_FALSE(c->toolTip().isEmpty())
        << c->objectName().toStdString() << " " << c->metaObject()->className();
  }
}

// Failures say what went wrong in the status line, and nothing else changes.
TEST_F(MainWindowTest, FailuresGetAShortPlainMessage) {
  MainWindow& w = open();
  auto* status = child<QLabel>(QStringLiteral("statusLine"));
  EXPECT_EQ(status->text(), QString());
  // A project written in another marker style rewrites to itself: say why.
  typeIntoArticle(QStringLiteral("The {quick|slow} fox."));
  click(QStringLiteral("Rewrite Article"));
  click(QStringLiteral("Rewrite article"));
  EXPECT_EQ(w.resultView().Text(), "The {quick|slow} fox.");
  EXPECT_TRUE(status->text().contains(QStringLiteral("{ | }"))) << status->text().toStdString();
  w.articleEditor().SetText("The <quick~quick> fox.");
  click(QStringLiteral("Rewrite article"));
  EXPECT_EQ(w.resultView().Text(), "The quick fox.");
  EXPECT_EQ(status->text(), QString());
  // Saving into a folder that cannot be written: a message, no title change.
  writeFile(path(QStringLiteral("not-a-folder")), "x");
  click(QStringLiteral("Save rewritten articles"));
  folderAnswer_ = path(QStringLiteral("not-a-folder"));
  QTest::mouseClick(child<QLabel>(QStringLiteral("saveLink")), Qt::LeftButton);
  EXPECT_TRUE(status->text().startsWith(QStringLiteral("The rewritten articles were not saved")))
      << status->text().toStdString();
  EXPECT_TRUE(status->text().contains(path(QStringLiteral("not-a-folder"))));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("*Untitled \u2013 Brakvel Article Rewriter"));
  EXPECT_EQ(child<QLabel>(QStringLiteral("saveLink"))->text(),
            QStringLiteral("Browse for folder and save"));
  EXPECT_TRUE(child(QStringLiteral("savePanel"))->isVisible());
  // A good folder afterwards saves, and the line says what was saved instead.
  folderAnswer_ = path(QStringLiteral("out"));
  QTest::mouseClick(child<QLabel>(QStringLiteral("saveLink")), Qt::LeftButton);
  EXPECT_TRUE(QFile::exists(path(QStringLiteral("out/Article_1.txt"))));
  EXPECT_EQ(status->text(), QStringLiteral("Saved 20 copies; the closest two differ by 0\u00a0%"));
}

TEST_F(MainWindowTest, AMissingDefaultThesaurusIsSaidOnce) {
  app::WorkspaceFolders folders;
  folders.program = dir_.path().toStdString();  // holds no default.tdb
  folders.state = path(QStringLiteral("data")).toStdString();
  folders.launch = path(QStringLiteral("launch")).toStdString();
  window_ = std::make_unique<MainWindow>(folders, std::make_unique<thesaurus::TalcThesaurus>());
  window_->show();
  // The default thesaurus opens once the window is painted.
  auto* status = child<QLabel>(QStringLiteral("statusLine"));
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return status->text().contains(QStringLiteral("default.tdb")); }, 5000))
      << status->text().toStdString();
  // Caret moves look up silently; the hint stays the one message.
  const QString hint = status->text();
  typeIntoArticle(QStringLiteral("big dog"));
  QTest::keyClick(articleView(), Qt::Key_Left);
  QCoreApplication::processEvents();
  EXPECT_EQ(status->text(), hint);
  EXPECT_EQ(window_->synonymView().Text(), "");
}

// A default thesaurus in the old encryption opens, and the window's status
// line (not only standard error) says that the encryption does not protect it.
TEST_F(MainWindowTest, TheOldEncryptionOfTheThesaurusIsSaidInTheWindow) {
  const std::string thesaurus = path(QStringLiteral("default.tdb")).toStdString();
  talcdb::testing::TThesaurusShape shape;
  shape.options = talcdb::testing::EncryptedOptions("Blowfish", 1, "secret", false);
  shape.password = "secret";
  talcdb::testing::WriteThesaurus(thesaurus, {{"big", "large"}}, shape);
  talcdb::testing::TScriptedLogin login({"secret"});
  app::WorkspaceFolders folders;
  folders.program = dir_.path().toStdString();
  folders.state = path(QStringLiteral("data")).toStdString();
  folders.launch = path(QStringLiteral("launch")).toStdString();
  window_ = std::make_unique<MainWindow>(folders, std::make_unique<thesaurus::TalcThesaurus>());
  window_->show();
  auto* status = child<QLabel>(QStringLiteral("statusLine"));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return status->text().contains(QStringLiteral("uses the old encryption")); }, 5000))
      << status->text().toStdString();
  EXPECT_TRUE(status->text().contains(QString::fromStdString(thesaurus)));
  EXPECT_EQ(login.asked, std::vector<std::string>{thesaurus});
  typeIntoArticle(QStringLiteral("big"));
  QTest::keyClick(articleView(), Qt::Key_Left);
  QCoreApplication::processEvents();
  EXPECT_EQ(window_->synonymView().Text(), "big\r\nlarge");
}

TEST_F(MainWindowTest, ProjectsSaveOpenAndAskBeforeLosingChanges) {
  MainWindow& w = open();
  // A fresh, empty article: nothing to ask.
  auto shown = answerPrompt(SavePrompt::Cancel);
  click(QStringLiteral("New project"));
  QCoreApplication::processEvents();
  EXPECT_FALSE(*shown);

  // A project whose groups carry their colours.
  {
    app::MemoryEditor coloured;
    coloured.SetText("group colours");
    coloured.Select(0, 5);
    coloured.SetSelColor(app::Rgb(0, 0, 255));
    coloured.Select(6, 7);
    coloured.SetSelColor(app::Rgb(128, 0, 128));
    coloured.SaveToFile(path(QStringLiteral("colours.rew")).toStdString());
  }
  fileAnswer_ = path(QStringLiteral("colours.rew"));
  click(QStringLiteral("Open project"));
  ASSERT_EQ(w.articleEditor().Text(), "group colours");
  auto* search = child<QLineEdit>(QStringLiteral("searchBox"));
  search->setFocus();
  QTest::keyClicks(search, QStringLiteral("col"));  // highlighting is never saved
  w.articleEditor().flush();
  EXPECT_EQ(background(articleView(), 6), QColor(0, 255, 0));
  articleView()->setFocus();

  const QString project = path(QStringLiteral("story.rew"));
  fileAnswer_ = project;
  // Ctrl+Shift+S: "Save project as" asks where.
  QTest::keyClick(articleView(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(saveDialogs_, 1);
  const std::string saved = readFile(project);
  EXPECT_EQ(saved.rfind("{\\rtf", 0), 0u);
  EXPECT_FALSE(std::regex_search(saved, std::regex(R"(\\highlight[1-9])"))) << saved;

  // The same with the focus left in the search box, highlighting again.
  search->setFocus();
  QTest::keyClicks(search, QStringLiteral("o"));
  w.articleEditor().flush();
  EXPECT_EQ(background(articleView(), 6), QColor(0, 255, 0));
  // Ctrl+S saves in place now that the project has its file.
  QTest::keyClick(search, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(saveDialogs_, 1);
  const std::string savedFromSearch = readFile(project);
  EXPECT_EQ(savedFromSearch.rfind("{\\rtf", 0), 0u);
  EXPECT_FALSE(std::regex_search(savedFromSearch, std::regex(R"(\\highlight[1-9])")))
      << savedFromSearch;

  // Unchanged since the save: "New project" clears without asking.
  shown = answerPrompt(SavePrompt::Cancel);
  click(QStringLiteral("New project"));
  EXPECT_FALSE(*shown);
  EXPECT_EQ(w.articleEditor().Text(), "");

  // Changed: "Open project" asks; Cancel keeps everything, No goes on.
  typeIntoArticle(QStringLiteral("draft"));
  const int openDialogsBefore = openDialogs_;
  shown = answerPrompt(SavePrompt::Cancel);
  click(QStringLiteral("Open project"));
  EXPECT_TRUE(*shown);
  EXPECT_EQ(openDialogs_, openDialogsBefore);
  EXPECT_EQ(w.articleEditor().Text(), "draft");
  shown = answerPrompt(SavePrompt::No);
  click(QStringLiteral("Open project"));
  EXPECT_TRUE(*shown);
  EXPECT_EQ(w.articleEditor().Text(), "group colours");
  w.articleEditor().flush();
  EXPECT_EQ(foreground(articleView(), 0), QColor(0, 0, 255));
  EXPECT_EQ(foreground(articleView(), 6), QColor(128, 0, 128));
  // No highlighting came from the file; the search box ("colo") marks its
  // matches in the article now open, and nothing else.
  EXPECT_EQ(background(articleView(), 6), QColor(0, 255, 0));
  EXPECT_EQ(background(articleView(), 0), QColor());

  // A plain text file opens as plain text.
  writeFile(path(QStringLiteral("notes.txt")), "just text\r\nline two");
  fileAnswer_ = path(QStringLiteral("notes.txt"));
  click(QStringLiteral("Open project"));
  EXPECT_EQ(w.articleEditor().Text(), "just text\r\nline two");

  // The close zone asks too: Cancel stays open, No closes.
  typeIntoArticle(QStringLiteral("!"));
  auto* buttons = child(QStringLiteral("windowButtons"));
  shown = answerPrompt(SavePrompt::Cancel);
  QTest::mouseClick(buttons, Qt::LeftButton, {}, QPoint(60, 7));
  QCoreApplication::processEvents();
  EXPECT_TRUE(*shown);
  EXPECT_TRUE(w.isVisible());
  shown = answerPrompt(SavePrompt::No);
  QTest::mouseClick(buttons, Qt::LeftButton, {}, QPoint(60, 7));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 2000));
  EXPECT_TRUE(*shown);
}

TEST_F(MainWindowTest, OpenAndSaveDialogsStartInTheFolderLastUsed) {
  MainWindow& w = open();
  std::vector<QString> startedIn;  // the start folder of each file dialog shown
  w.platform().fileDialog = [&](const app::FileDialogOptions&, bool) {
    startedIn.push_back(w.platform().fileDialogFolder());
    return fileAnswer_;
  };
  QDir(dir_.path()).mkpath(QStringLiteral("drafts"));
  QDir(dir_.path()).mkpath(QStringLiteral("final"));
  writeFile(path(QStringLiteral("drafts/one.txt")), "first draft");
  const QString drafts = QFileInfo(path(QStringLiteral("drafts"))).absoluteFilePath();
  const QString finalFolder = QFileInfo(path(QStringLiteral("final"))).absoluteFilePath();

  fileAnswer_ = path(QStringLiteral("drafts/one.txt"));
  click(QStringLiteral("Open project"));
  ASSERT_EQ(w.articleEditor().Text(), "first draft");
  fileAnswer_ = path(QStringLiteral("final/story.rew"));
  click(QStringLiteral("Save project"));
  ASSERT_TRUE(QFileInfo::exists(*fileAnswer_));
  fileAnswer_.reset();  // a cancelled dialog changes nothing
  w.action(QStringLiteral("saveProjectAs"))->trigger();
  click(QStringLiteral("Open project"));

  ASSERT_EQ(startedIn.size(), 4u);
  EXPECT_EQ(startedIn[0], QString());    // nothing used yet: the home folder
  EXPECT_EQ(startedIn[1], drafts);       // the save starts where the open was
  EXPECT_EQ(startedIn[2], finalFolder);  // and the open where the save was
  EXPECT_EQ(startedIn[3], finalFolder);
}

TEST_F(MainWindowTest, AnEndedWindowsArticleIsOfferedBackAtTheNextStart) {
  MainWindow& first = open();
  typeIntoArticle(QStringLiteral("unsaved <work~words>"));
  first.workspace().OnTimer(app::TimerId::kAutoSave);  // what the timer does every 10 s
  const QString recovery = QString::fromStdString(first.workspace().AutoSavePath().string());
  ASSERT_TRUE(QFile::exists(recovery));
  EXPECT_TRUE(recovery.startsWith(path(QStringLiteral("data/untitled-"))))
      << recovery.toStdString();
  EXPECT_TRUE(restoreQuestions_.isEmpty());
  // A window that goes without closing (a killed session) leaves it behind.
  window_.reset();
  ASSERT_TRUE(QFile::exists(recovery));

  restoreAnswer_ = app::RestoreAnswer::kRestore;
  MainWindow& second = open();
  ASSERT_EQ(restoreQuestions_.size(), 1);
  EXPECT_TRUE(
      restoreQuestions_[0].startsWith(QStringLiteral("Restore the article you were writing at ")))
      << restoreQuestions_[0].toStdString();
  EXPECT_EQ(second.articleEditor().Text(), "unsaved <work~words>");
  second.articleEditor().flush();
  EXPECT_EQ(articleView()->toPlainText(), QStringLiteral("unsaved <work~words>"));
  // A restored article counts as changed: the close zone asks.
  auto shown = answerPrompt(SavePrompt::Cancel);
  QTest::mouseClick(child(QStringLiteral("windowButtons")), Qt::LeftButton, {}, QPoint(60, 7));
  QCoreApplication::processEvents();
  EXPECT_TRUE(*shown);
  EXPECT_TRUE(second.isVisible());
}

// Every way of closing asks the one question: "Cancel" (or Escape) keeps the
// window and its recovery file, "No" closes and lets the file go.
TEST_F(MainWindowTest, EveryWayOfClosingAsksAndCancelKeepsTheWork) {
  enum How { kWindowManager, kCloseZone, kCtrlQ, kAltF4, kSessionEnd };
  const struct {
    const char* name;
    How how;
  } ways[] = {{"window manager", kWindowManager},
              {"close zone", kCloseZone},
              {"Ctrl+Q", kCtrlQ},
              {"Alt+F4", kAltF4},
              {"session end", kSessionEnd}};
  for (const auto& way : ways) {
    for (SavePrompt::Answer answer : {SavePrompt::Cancel, SavePrompt::No}) {
      SCOPED_TRACE(std::string(way.name) + (answer == SavePrompt::No ? " / No" : " / Cancel"));
      MainWindow& w = open();
      typeIntoArticle(QStringLiteral("unsaved words"));
      w.workspace().OnTimer(app::TimerId::kAutoSave);
      const QString recovery = QString::fromStdString(w.workspace().AutoSavePath().string());
      ASSERT_TRUE(QFile::exists(recovery));
      auto shown = answerPrompt(answer);
      bool sessionGoesOn = true;
      switch (way.how) {
        case kWindowManager: {
          // What the window manager's close button and its Alt+F4 send.
          QCloseEvent request;
          QCoreApplication::sendEvent(w.windowHandle(), &request);
          break;
        }
        case kCloseZone:
          QTest::mouseClick(child(QStringLiteral("windowButtons")), Qt::LeftButton, {},
                            QPoint(60, 7));
          break;
        case kCtrlQ:
          QTest::keyClick(articleView(), Qt::Key_Q, Qt::ControlModifier);
          break;
        case kAltF4:
          QTest::keyClick(articleView(), Qt::Key_F4, Qt::AltModifier);
          break;
        case kSessionEnd:
          sessionGoesOn = w.commitSession(true);
          if (sessionGoesOn) w.close();  // the session then closes the windows
          break;
      }
      QCoreApplication::processEvents();
      QCoreApplication::processEvents();
      EXPECT_TRUE(*shown);
      EXPECT_EQ(w.isVisible(), answer == SavePrompt::Cancel);
      EXPECT_EQ(QFile::exists(recovery), answer == SavePrompt::Cancel);
      if (way.how == kSessionEnd) {
        EXPECT_EQ(sessionGoesOn, answer == SavePrompt::No);
      }
      window_.reset();
      QDir(path(QStringLiteral("data"))).removeRecursively();
    }
  }
}

// A session that ends without letting the program ask keeps the article
// for the next start, written at that moment.
TEST_F(MainWindowTest, ASessionEndWithoutAskingKeepsTheLatestText) {
  MainWindow& w = open();
  typeIntoArticle(QStringLiteral("latest"));
  auto shown = answerPrompt(SavePrompt::No);
  EXPECT_TRUE(w.commitSession(false));
  QCoreApplication::processEvents();
  EXPECT_FALSE(*shown);
  const QString recovery = QString::fromStdString(w.workspace().AutoSavePath().string());
  app::MemoryEditor kept;
  kept.LoadFromString(readFile(recovery));
  EXPECT_EQ(kept.Text(), "latest");
}

// The temp.rew an earlier version left in the program's folder comes back
// in the window, offered like any recovery file, and leaves that folder.
TEST_F(MainWindowTest, AnEarlierVersionsDraftIsOfferedInTheWindow) {
  app::MemoryEditor draft;
  draft.SetText("written before the upgrade");
  const QString old = path(QStringLiteral("temp.rew"));
  {
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(draft.SaveToString()));
  }
  restoreAnswer_ = app::RestoreAnswer::kRestore;
  MainWindow& w = open();
  ASSERT_EQ(restoreQuestions_.size(), 1);
  EXPECT_TRUE(
      restoreQuestions_[0].startsWith(QStringLiteral("Restore the article you were writing at ")))
      << restoreQuestions_[0].toStdString();
  EXPECT_EQ(w.articleEditor().Text(), "written before the upgrade");
  EXPECT_FALSE(QFile::exists(old));
  app::MemoryEditor kept;
  kept.LoadFromString(readFile(QString::fromStdString(w.workspace().AutoSavePath().string())));
  EXPECT_EQ(kept.Text(), "written before the upgrade");
}

// Every recovery file is offered at one start: the first restored fills this
// window, each further one a window of its own, as several files on the
// command line open several windows.
TEST_F(MainWindowTest, EveryRecoveryFileIsOfferedAtOneStart) {
  const std::filesystem::path state = path(QStringLiteral("data")).toStdString();
  std::vector<QString> left;
  for (const char* text : {"first draft", "second draft", "third draft"}) {
    app::RecoverySlot slot;
    slot.Claim(state);
    app::MemoryEditor draft;
    draft.SetText(text);
    slot.Write(draft.SaveToString());
    left.push_back(QString::fromStdString(slot.Path().string()));
    std::filesystem::last_write_time(slot.Path(),
                                     std::filesystem::file_time_type::clock::now() -
                                         std::chrono::minutes(10 - static_cast<int>(left.size())));
    slot.Release(false);
  }
  restoreAnswer_ = app::RestoreAnswer::kRestore;
  MainWindow& first = open();
  EXPECT_EQ(restoreQuestions_.size(), 3);
  EXPECT_EQ(first.articleEditor().Text(), "first draft");
  EXPECT_FALSE(QFile::exists(left[0]));
  ASSERT_EQ(restoredWindows_, (QStringList{left[1], left[2]}));
  app::WorkspaceFolders folders;
  folders.program = dir_.path().toStdString();
  folders.state = state;
  folders.launch = path(QStringLiteral("launch")).toStdString();
  for (int i : {1, 2}) {
    MainWindow other(folders);
    int offers = 0;
    other.platform().restoreOffer = [&](const QString&) {
      ++offers;
      return app::RestoreAnswer::kKeep;
    };
    other.restoreOnShow(restoredWindows_[i - 1]);
    other.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(offers, 0);
    EXPECT_EQ(other.articleEditor().Text(), i == 1 ? "second draft" : "third draft");
    EXPECT_FALSE(QFile::exists(left[static_cast<std::size_t>(i)]));
    app::MemoryEditor kept;
    kept.LoadFromString(
        readFile(QString::fromStdString(other.workspace().AutoSavePath().string())));
    EXPECT_EQ(kept.Text(), other.articleEditor().Text());
  }
}

// Two windows side by side write two files and never offer each other's.
TEST_F(MainWindowTest, TwoWindowsKeepSeparateRecoveryFiles) {
  MainWindow& first = open();
  typeIntoArticle(QStringLiteral("first"));
  first.workspace().OnTimer(app::TimerId::kAutoSave);
  app::WorkspaceFolders folders;
  folders.program = dir_.path().toStdString();
  folders.state = path(QStringLiteral("data")).toStdString();
  folders.launch = path(QStringLiteral("launch")).toStdString();
  MainWindow second(folders);
  int offers = 0;
  second.platform().restoreOffer = [&](const QString&) {
    ++offers;
    return app::RestoreAnswer::kRestore;
  };
  second.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(offers, 0);
  EXPECT_EQ(second.articleEditor().Text(), "");
  second.articleEditor().SetText("second");
  second.workspace().OnTimer(app::TimerId::kAutoSave);
  const QString a = QString::fromStdString(first.workspace().AutoSavePath().string());
  const QString b = QString::fromStdString(second.workspace().AutoSavePath().string());
  EXPECT_NE(a, b);
  app::MemoryEditor kept;
  kept.LoadFromString(readFile(a));
  EXPECT_EQ(kept.Text(), "first");
  kept.LoadFromString(readFile(b));
  EXPECT_EQ(kept.Text(), "second");
}

TEST_F(MainWindowTest, WindowButtonsMinimiseMaximiseIntoTheWorkAreaAndRestore) {
  MainWindow& w = open();
  const QRect normal = w.geometry();
  auto* buttons = child(QStringLiteral("windowButtons"));
  // These positions lie outside the active zones of the strip, so a press there must change
  // neither the geometry nor the visibility.
  for (int x : {0, 23, 48}) {
    QTest::mouseClick(buttons, Qt::LeftButton, {}, QPoint(x, 7));
    EXPECT_EQ(w.geometry(), normal) << x;
    EXPECT_TRUE(w.isVisible());
  }
  // Twice over: the window manager (here the platform) keeps the normal
  // geometry, and every press maximises or restores, never moves.
  for (int round = 0; round < 2; ++round) {
    // Adds the round to failure messages, which tells a fault in the first maximise from one that
    // appears after a restore.
    SCOPED_TRACE(round);
    QTest::mouseClick(buttons, Qt::LeftButton, {}, QPoint(30, 7));
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isMaximisedToWorkArea());
    // The work area (a window manager may keep the window's minimum width
    // on a screen narrower than that).
    const QRect area = w.screen()->availableGeometry();
    EXPECT_EQ(w.geometry().topLeft(), area.topLeft());
    EXPECT_EQ(w.height(), area.height());
    EXPECT_TRUE(w.width() == area.width() || w.width() == w.minimumWidth()) << w.width();
    // The resize grip does nothing while the window is maximised.
    QWidget* grip = child(QStringLiteral("resizeGrip"));
    const QRect maximised = w.geometry();
    // Drags the grip 45 pixels left and 35 up, which would shrink a window in its normal state.
    QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(grip, QPoint(-40, -30));
    QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(-40, -30));
    EXPECT_EQ(w.geometry(), maximised);
    QTest::mouseClick(buttons, Qt::LeftButton, {}, QPoint(30, 7));
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.isMaximisedToWorkArea());
    EXPECT_EQ(w.geometry(), normal);
  }
  // Looked up again because the pointer in the loop is local to it. From here on the window is
  // back in its normal geometry.
  QWidget* grip = child(QStringLiteral("resizeGrip"));
  // In the normal state it resizes from the bottom-right corner.
  EXPECT_EQ(grip->geometry().bottomRight(), w.rect().bottomRight());
  QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(5, 5));
  // The pointer moves from (5, 5) to (25, 15), so the window has to grow by 20 by 10. Taking the
  // start point into account keeps the corner from jumping when the grip is seized off its edge.
  QTest::mouseMove(grip, QPoint(25, 15));
  QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(25, 15));
  EXPECT_EQ(w.size(), normal.size() + QSize(20, 10));
}

}  // namespace
}  // namespace brakvel::qt

namespace brakvel::qt {
namespace {

TEST_F(MainWindowTest, KeyStateComesFromTheKeysHeldAndQueuedKeysArriveLater) {
  MainWindow& w = open();
  DesktopPlatform& platform = w.platform();
  articleView()->setFocus();
  // Pairs Qt's keys with the codes that the application asks the platform for, so the translation
  // between the two is tested as well.
  const struct {
    Qt::Key qt;
    int code;
  } keys[] = {{Qt::Key_Control, app::keys::kControl},
              {Qt::Key_Alt, app::keys::kMenu},
              {Qt::Key_Left, app::keys::kLeft}};
  for (const auto& k : keys) {
    // Checked before the press, while the key is held and after the release, so neither a state
    // stuck from an earlier key nor a missed release goes unnoticed.
    EXPECT_FALSE(platform.IsKeyDown(k.code)) << k.code;
    QTest::keyPress(articleView(), k.qt);
    EXPECT_TRUE(platform.IsKeyDown(k.code)) << k.code;
    QTest::keyRelease(articleView(), k.qt);
    EXPECT_FALSE(platform.IsKeyDown(k.code)) << k.code;
  }
  typeIntoArticle(QStringLiteral("line"));
  // The press is only queued, so code that calls this can finish first; the key reaches the
  // article once events are processed and adds one line break, "\r\n".
  platform.QueueKeyPress(app::keys::kReturn);
  EXPECT_EQ(w.articleEditor().Text(), "line");  // not yet: it waits in the queue
  QCoreApplication::processEvents();
  EXPECT_EQ(w.articleEditor().Text(), "line\r\n");
}

}  // namespace
}  // namespace brakvel::qt
