// The Qt adapter answers the same conformance suite as the headless editor,
// and turns the user's typing, deleting, pasting and undo into contract
// edits with positions counted as the contract counts them.
#include "app/qt/qt_rich_editor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTextBlock>

#include "app/rich_editor_conformance.h"
#include "app/rich_text.h"
#include "app/rtf_writer.h"

namespace brakvel::qt {

// A fresh editor whose view is on screen, so it lays out and scrolls.
std::unique_ptr<QtRichEditor> shownEditor() {
  auto editor = std::make_unique<QtRichEditor>();
  editor->view()->resize(320, 200);
  editor->view()->show();
  return editor;
}

}  // namespace brakvel::qt

namespace app {
INSTANTIATE_TEST_SUITE_P(Qt, RichEditorConformance,
                         ::testing::Values(RichEditorFactory{
                             "QTextEdit", [] {
                               return std::unique_ptr<RichEditor>(
                                   brakvel::qt::shownEditor().release());
                             }}));
}  // namespace app

namespace brakvel::qt {
namespace {

// The user's side of the adapter: keys and clicks on the view become
// contract edits, counted in contract positions.
class QtEditorInput : public ::testing::Test {
 protected:
  void SetUp() override {
    editor_ = shownEditor();
    editor_->view()->activateWindow();
    editor_->view()->setFocus();
  }
  EditorView* view() { return editor_->view(); }
  void type(const QString& text) { QTest::keyClicks(view(), text); }
  void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(view(), k, m); }
  std::unique_ptr<QtRichEditor> editor_;
  app::TestClipboard platformClipboard_;
};

TEST_F(QtEditorInput, TypingAndLineBreaksCountAsTheContractCounts) {
  type(QStringLiteral("ab"));
  key(Qt::Key_Return);
  type(QStringLiteral("cd"));
  EXPECT_EQ(editor_->Text(), "ab\r\ncd");
  EXPECT_EQ(editor_->SelStart(), 6);
  editor_->flush();
  EXPECT_EQ(view()->toPlainText(), QStringLiteral("ab\ncd"));
  // Backspace at the start of a line removes the whole break.
  editor_->Select(4, 0);
  editor_->flush();
  key(Qt::Key_Backspace);
  EXPECT_EQ(editor_->Text(), "abcd");
  EXPECT_EQ(editor_->SelStart(), 2);
  key(Qt::Key_Delete);
  EXPECT_EQ(editor_->Text(), "abd");
}

TEST_F(QtEditorInput, CaretMovesInTheViewReachTheContract) {
  editor_->SetText("one\r\ntwo\r\nthree");
  editor_->flush();
  int events = 0;
  editor_->OnSelectionChange = [&] { ++events; };
  key(Qt::Key_Down);  // to the start of line 1
  EXPECT_EQ(editor_->SelStart(), 5);
  key(Qt::Key_End, Qt::ShiftModifier);
  EXPECT_EQ(editor_->SelStart(), 5);
  EXPECT_EQ(editor_->SelLength(), 3);
  EXPECT_EQ(editor_->SelText(), "two");
  EXPECT_EQ(events, 2);
  // The program's selection shows in the view, mapped to its positions.
  editor_->Select(10, 5);
  editor_->flush();
  EXPECT_EQ(view()->textCursor().selectedText(), QStringLiteral("three"));
}

TEST_F(QtEditorInput, ProtectedTextRefusesTheUserUnlessAllowed) {
  editor_->SetText("keep this");
  editor_->Select(0, 4);
  editor_->SetSelProtected(true);
  editor_->Select(2, 0);
  editor_->flush();
  bool allow = false;
  int asked = 0;
  editor_->OnProtectChange = [&](int, int) {
    ++asked;
    return allow;
  };
  type(QStringLiteral("x"));
  key(Qt::Key_Backspace);
  EXPECT_EQ(editor_->Text(), "keep this");
  EXPECT_EQ(editor_->SelStart(), 2);
  EXPECT_EQ(editor_->SelLength(), 0);
  EXPECT_EQ(asked, 2);
  allow = true;
  type(QStringLiteral("x"));
  EXPECT_EQ(editor_->Text(), "kexep this");
}

TEST_F(QtEditorInput, ReadOnlyStopsTypingButNotCopy) {
  platformClipboard_.SetText("");
  editor_->SetClipboard(&platformClipboard_);
  editor_->SetText("fixed");
  editor_->SetReadOnly(true);
  editor_->SelectAll();
  editor_->flush();
  type(QStringLiteral("z"));
  key(Qt::Key_Delete);
  key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(editor_->Text(), "fixed");
  EXPECT_EQ(platformClipboard_.Text(), "fixed");
}

TEST_F(QtEditorInput, UndoRestoresTextAndFormatsStepByStep) {
  editor_->setUndoEnabled(true);
  editor_->SetText("red");
  editor_->SelectAll();
  editor_->SetSelColor(app::Rgb(255, 0, 0));
  editor_->Select(3, 0);
  editor_->flush();
  type(QStringLiteral(" words"));  // one typing run, one undo step
  key(Qt::Key_Return);
  EXPECT_EQ(editor_->Text(), "red words\r\n");
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(editor_->Text(), "red words");
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(editor_->Text(), "red");
  editor_->Select(0, 1);
  EXPECT_EQ(editor_->SelColor(), app::Rgb(255, 0, 0));
}

TEST_F(QtEditorInput, ViewShowsFormatsAndTextOfEveryScript) {
  editor_->SetText("\U0001F600caf\u00E9 \u20AC5 \u041F");
  editor_->Select(1, 4);
  editor_->SetSelHighlight(app::Rgb(0, 255, 0));
  editor_->SetSelColor(app::Rgb(0, 0, 255));
  editor_->flush();
  EXPECT_EQ(view()->toPlainText(), QString::fromUtf8("\U0001F600caf\u00E9 \u20AC5 \u041F"));
  // The view counts the emoji as two units: "c" is at view position 2.
  QTextCursor c(view()->document());
  c.setPosition(3);
  EXPECT_EQ(c.charFormat().background().color(), QColor(0, 255, 0));
  EXPECT_EQ(c.charFormat().foreground().color(), QColor(0, 0, 255));
  c.setPosition(7);
  EXPECT_NE(c.charFormat().foreground().color(), QColor(0, 0, 255));
  // Typed characters of any script, one beyond the Basic Multilingual Plane too.
  editor_->Select(1, 0);
  editor_->flush();
  QTest::sendKeyEvent(QTest::Click, view(), Qt::Key_unknown, QString(QChar(0x201C)), {});
  QTest::sendKeyEvent(QTest::Click, view(), Qt::Key_unknown, QString::fromUtf8("\u0416"), {});
  QTest::sendKeyEvent(QTest::Click, view(), Qt::Key_unknown, QString::fromUtf8("\U0001F601"), {});
  EXPECT_EQ(editor_->Text(), "\U0001F600\u201C\u0416\U0001F601caf\u00E9 \u20AC5 \u041F");
  EXPECT_EQ(editor_->SelStart(), 4);
  // A click in the view maps back to characters.
  editor_->flush();
  view()->setTextCursor([&] {
    QTextCursor at(view()->document());
    at.setPosition(6);  // after the second emoji: two units each
    return at;
  }());
  EXPECT_EQ(editor_->SelStart(), 4);
  key(Qt::Key_Backspace);
  EXPECT_EQ(editor_->Text(), "\U0001F600\u201C\u0416caf\u00E9 \u20AC5 \u041F");
}

TEST_F(QtEditorInput, MousePressComesBeforeTheSelectionItCauses) {
  editor_->SetText("first line\r\nsecond line");
  editor_->flush();
  std::vector<std::string> order;
  editor_->OnMouseDown = [&](const app::MouseEvent& e) {
    order.push_back("down " + std::to_string(e.position));
  };
  editor_->OnSelectionChange = [&] {
    order.push_back("sel " + std::to_string(editor_->SelStart()));
  };
  const QRect r = view()->cursorRect([&] {
    QTextCursor c(view()->document());
    c.setPosition(11 + 3);
    return c;
  }());
  QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, r.center() + QPoint(1, 0));
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[0].rfind("down ", 0), 0u);
  EXPECT_EQ(order[1], "sel " + std::to_string(12 + 3));
}

}  // namespace
}  // namespace brakvel::qt

namespace brakvel::qt {
namespace {

TEST_F(QtEditorInput, KeysTheContractCannotExpressLeaveTheTextAlone) {
  editor_->SetText("two words");
  editor_->Select(9, 0);
  editor_->flush();
  for (QKeySequence::StandardKey k : {QKeySequence::DeleteStartOfWord, QKeySequence::Redo}) {
    const QKeySequence seq(k);
    if (seq.isEmpty()) continue;
    QTest::keySequence(view(), seq);
  }
  EXPECT_EQ(editor_->Text(), "two words");
  // An edit of the view's document that bypasses the editor is drawn over.
  QTextCursor(view()->document()).insertText(QStringLiteral("stray "));
  QCoreApplication::processEvents();
  EXPECT_EQ(view()->toPlainText(), QStringLiteral("two words"));
  EXPECT_EQ(editor_->Text(), "two words");
}

}  // namespace
}  // namespace brakvel::qt

namespace brakvel::qt {
namespace {

// What the view shows, character by character: text and the visible formats.
std::vector<std::string> shown(EditorView* view) {
  std::vector<std::string> out;
  QTextCursor c(view->document());
  const QString text = view->toPlainText();
  for (int i = 0; i < text.size(); ++i) {
    c.setPosition(i + 1);
    const QTextCharFormat f = c.charFormat();
    out.push_back(QString(text[i]).toStdString() + " " +
                  f.foreground().color().name().toStdString() + " " +
                  f.background().color().name().toStdString() + " " +
                  std::to_string(f.fontWeight()) + std::to_string(f.fontItalic()) +
                  std::to_string(f.fontUnderline()) + " " + std::to_string(f.fontPointSize()));
  }
  return out;
}

// Edits of every kind, patched into the view one burst at a time, leave it
// showing what a fresh drawing of the same document shows.
TEST_F(QtEditorInput, PatchedViewShowsWhatAFreshDrawingShows) {
  editor_->setUndoEnabled(true);
  editor_->SetText("first line\r\nsecond \U0001F600 line\r\n\r\nthird");
  editor_->flush();
  unsigned seed = 7;
  auto next = [&](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % n);
  };
  const char* pieces[] = {"x", "\r\n", "\U0001F601", "\u0416\u0436", "", "ab\r\ncd"};
  for (int round = 0; round < 60; ++round) {
    for (int burst = next(3) + 1; burst > 0; --burst) {
      const int size = editor_->TextLength();
      editor_->Select(next(static_cast<unsigned>(size) + 1), next(4));
      switch (next(5)) {
        case 0:
          editor_->SetSelText(pieces[next(6)]);
          break;
        case 1:
          editor_->SetSelColor(app::Rgb(next(256), 0, 200));
          break;
        case 2:
          editor_->SetSelBold(next(2) == 1);
          break;
        case 3:
          editor_->SetSelHighlight(next(2) ? app::Rgb(0, 255, 0) : app::kNoHighlight);
          break;
        default:
          editor_->flush();
          key(next(2) ? Qt::Key_Backspace : Qt::Key_Delete);
          break;
      }
    }
    if (round % 10 == 9) key(Qt::Key_Z, Qt::ControlModifier);
    editor_->flush();
    auto fresh = shownEditor();
    fresh->LoadFromString(editor_->SaveToString());
    fresh->flush();
    ASSERT_EQ(shown(view()), shown(fresh->view())) << "round " << round;
    const int end = editor_->TextLength();
    EXPECT_EQ(editor_->viewPosition(end), view()->document()->characterCount() - 1);
  }
}

// A document of many runs (drawn as one text, the runs then formatted by
// ranges) shows every character in its own format, across line breaks and
// characters beyond the Basic Multilingual Plane, as one of few runs does.
TEST_F(QtEditorInput, ManyRunsShowTheirFormatsAsFewRunsDo) {
  const char* words[] = {"plain ", "\U0001F600 ", "line\r\n", "\u0416\u0436 "};
  std::string text;
  for (int i = 0; i < 300; ++i) text += words[i % 4];
  auto many = shownEditor();
  many->SetText(text);
  // Colours and weights that change every few characters: hundreds of runs.
  for (int at = 0, i = 0; at < many->TextLength(); at += 3 + i % 5, ++i) {
    many->Select(at, 2 + i % 3);
    if (i % 3 == 0) many->SetSelColor(app::Rgb(200, 0, (i * 7) % 256));
    if (i % 2 == 0) many->SetSelBold(true);
  }
  many->flush();
  auto loaded = shownEditor();
  loaded->LoadFromString(many->SaveToString());
  loaded->flush();
  const std::vector<std::string> view = shown(loaded->view());
  // Drawn a run at a time: the same text, each character then given its
  // format by an edit of its own.
  auto pieces = shownEditor();
  pieces->SetText(text);
  pieces->flush();
  const int size = many->TextLength();
  ASSERT_EQ(pieces->Text(), loaded->Text());
  for (int at = 0; at < size; ++at) {
    many->Select(at, 1);
    pieces->Select(at, 1);
    pieces->SetSelFormat(many->SelFormat());
    pieces->flush();
  }
  EXPECT_EQ(view, shown(pieces->view()));
  EXPECT_EQ(loaded->viewPosition(size), loaded->view()->document()->characterCount() - 1);
}

// The foreground colour of every character the view shows (line breaks,
// which read as their blocks' formats, aside) against the model's: "" when
// they agree, else the first view position that differs.
std::string colourMismatch(QtRichEditor& editor, const app::RichText& doc) {
  QTextCursor c(editor.view()->document());
  for (std::size_t at = 0; at < doc.Size(); ++at) {
    if (doc.At(at) == U'\r' || doc.At(at) == U'\n') continue;
    const int view = editor.viewPosition(static_cast<int>(at));
    c.setPosition(view + 1);
    const app::Color want = doc.FormatAt(at).color;
    if (c.charFormat().foreground().color() !=
        QColor(app::RedOf(want), app::GreenOf(want), app::BlueOf(want)))
      return "view position " + std::to_string(view);
  }
  return "";
}

// A large document of many formats paints with the formats of its start;
// the others follow from the event loop in slices, and a change of the text
// before they are all given finds them all in place first.
TEST_F(QtEditorInput, ManyFormatsOfALargeDocumentFollowInSlices) {
  app::RichText doc;
  app::CharFormat red;
  red.color = app::Rgb(200, 0, 0);
  for (int i = 0; i < 12000; ++i)
    doc.Append(i % 9 == 8 ? "word\r\n" : "word ", i % 2 ? red : app::CharFormat());
  const std::string rtf = app::WriteRtf(doc);
  for (const bool editFirst : {false, true}) {
    SCOPED_TRACE(editFirst ? "an edit before the formats are all given" : "left to the slices");
    auto loaded = shownEditor();
    loaded->LoadFromString(rtf);
    bool deferred = false;
    for (int i = 0; i < 100 && !deferred; ++i) {
      QCoreApplication::processEvents();
      deferred = loaded->formatsPending();
    }
    ASSERT_TRUE(deferred);
    app::RichText expected = doc;
    if (editFirst) {
      // At the start: every deferred format's place moves.
      loaded->Select(0, 0);
      loaded->SetSelText("new ");
      expected.Replace(0, 0, U"new ", doc.FormatAt(0));
      EXPECT_FALSE(loaded->formatsPending());
      loaded->flush();
    } else {
      for (int i = 0; i < 10000 && loaded->formatsPending(); ++i) QCoreApplication::processEvents();
      EXPECT_FALSE(loaded->formatsPending());
    }
    EXPECT_EQ(colourMismatch(*loaded, expected), "");
  }
}

// Undo and redo go over user and program steps exactly, in both directions,
// also when the program changes the text between an undo and a redo.
TEST_F(QtEditorInput, UndoAndRedoWalkTheHistoryExactly) {
  editor_->setUndoEnabled(true);
  app::TestClipboard clip;
  editor_->SetClipboard(&clip);
  editor_->SetText("one two three");
  std::vector<std::string> states{editor_->SaveToString()};
  auto step = [&](const std::function<void()>& edit) {
    edit();
    editor_->flush();
    states.push_back(editor_->SaveToString());
  };
  step([&] {
    editor_->Select(3, 0);
    editor_->flush();
    type(QStringLiteral(" and"));
  });
  step([&] { key(Qt::Key_Backspace); });
  step([&] {
    editor_->BeginUndoStep(nullptr, nullptr);  // a program step: several edits, one undo
    editor_->Select(0, 3);
    editor_->SetSelBold(true);
    editor_->Select(4, 3);
    editor_->SetSelText("<an~a>");
  });
  step([&] {
    clip.SetText("pasted\r\n");
    editor_->Select(0, 0);
    editor_->flush();
    key(Qt::Key_V, Qt::ControlModifier);
  });
  step([&] {
    editor_->BeginUndoStep(nullptr, nullptr);
    editor_->SetText("all new");
  });
  for (std::size_t i = states.size() - 1; i > 0; --i) {
    editor_->undo();
    ASSERT_EQ(editor_->SaveToString(), states[i - 1]) << "undo to " << i - 1;
  }
  for (std::size_t i = 1; i < states.size(); ++i) {
    editor_->redo();
    ASSERT_EQ(editor_->SaveToString(), states[i]) << "redo to " << i;
  }
  // The program edits after an undo: the redo still brings the undone state
  // back, and an undo after it returns to the program's text.
  editor_->undo();
  editor_->undo();
  editor_->Select(0, 0);
  editor_->SetSelText("program ");
  const std::string programs = editor_->SaveToString();
  editor_->redo();
  EXPECT_EQ(editor_->SaveToString(), states[states.size() - 2]);
  editor_->undo();
  EXPECT_EQ(editor_->SaveToString(), programs);
  editor_->undo();
  EXPECT_EQ(editor_->SaveToString(), states[states.size() - 4]);
  editor_->SetClipboard(nullptr);
}

// Paragraphs that wrap over several lines of the view: scrolling by
// paragraphs lands on each paragraph's first line, counted as the contract
// counts lines, and typing keeps the place.
TEST_F(QtEditorInput, ScrollingOverWrappedParagraphs) {
  std::string text;
  for (int i = 0; i < 40; ++i) {
    for (int w = 0; w < 30; ++w) text += "word" + std::to_string(i) + " ";
    text += "\r\n";
  }
  editor_->SetText(text);
  editor_->flush();
  ASSERT_GT(view()->document()->lastBlock().firstLineNumber(), 40);  // the paragraphs wrap
  for (auto [by, at] : {std::pair{5, 5}, {-2, 3}, {20, 23}, {-30, 0}, {7, 7}}) {
    editor_->ScrollLines(by);
    EXPECT_EQ(editor_->FirstVisibleLine(), at) << by;
  }
  editor_->Select(static_cast<int>(text.find("word8 ")), 0);
  type(QStringLiteral("x"));
  EXPECT_EQ(editor_->FirstVisibleLine(), 7);
}

// The context menu: its editing commands follow the selection and the
// read-only state, and hooks added by other code put their actions after
// them, told where the click was.
TEST_F(QtEditorInput, ContextMenuTakesActionsOfHooks) {
  editor_->SetText("one two");
  editor_->Select(0, 3);
  editor_->flush();
  QPoint seen(-1, -1);
  bool triggered = false;
  view()->addContextMenuHook([&](QMenu& menu, const QPoint& at) {
    seen = at;
    menu.addAction(QStringLiteral("Hooked"), [&] { triggered = true; });
  });
  auto enabled = [](QMenu& menu) {
    QStringList names;
    for (QAction* a : menu.actions()) {
      if (!a->isSeparator() && a->isEnabled()) names << a->text().remove(QLatin1Char('&'));
    }
    return names.join(QLatin1Char(','));
  };
  std::unique_ptr<QMenu> menu = view()->createContextMenu(QPoint(5, 6));
  ASSERT_TRUE(menu);
  EXPECT_EQ(seen, QPoint(5, 6));
  EXPECT_EQ(enabled(*menu), QStringLiteral("Cut,Copy,Paste,Delete,Select all,Hooked"));
  menu->actions().last()->trigger();
  EXPECT_TRUE(triggered);
  editor_->Select(1, 0);
  editor_->SetReadOnly(true);
  EXPECT_EQ(enabled(*view()->createContextMenu(QPoint())), QStringLiteral("Select all,Hooked"));
}

}  // namespace
}  // namespace brakvel::qt
