// The Qt adapter answers the same conformance suite as the headless editor,
// and turns the user's typing, deleting, pasting and undo into contract
// edits with positions counted as the contract counts them.
#include "app/qt/qt_rich_editor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTextBlock>

#include "app/rich_editor_conformance.h"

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
                         ::testing::Values(RichEditorFactory{"QTextEdit", [] {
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
  QTextEdit* view() { return editor_->view(); }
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
  editor_->OnSelectionChange = [&] { order.push_back("sel " + std::to_string(editor_->SelStart())); };
  const QRect r = view()->cursorRect(
      [&] { QTextCursor c(view()->document()); c.setPosition(11 + 3); return c; }());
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
