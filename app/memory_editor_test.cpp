/*
 * Runs the conformance suite for rich editors on MemoryEditor and then tests its user's side:
 * typing, keys, mouse, read-only, protection, focus and nested redraw suspension. EventLog hooks
 * the editor's handlers and writes each event as a word, so a test can compare the whole order of
 * events with one vector. Some tests replace single handlers to show how a handler stops or
 * redirects a key.
 */
#include "app/memory_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/rich_editor_conformance.h"

namespace app {
namespace {

INSTANTIATE_TEST_SUITE_P(Memory, RichEditorConformance,
                         ::testing::Values(RichEditorFactory{
                             "Memory", [] { return std::make_unique<MemoryEditor>(); }}));

// Records the events of an editor as short words.
struct EventLog {
  // The handlers keep a pointer to this log, so it has to stay where it is for as long as the
  // editor raises events.
  explicit EventLog(MemoryEditor& e) {
    e.OnChange = [this] { words.push_back("change"); };
    e.OnSelectionChange = [this] { words.push_back("select"); };
    e.OnKeyDown = [this](int& key, ShiftState) { words.push_back("down:" + std::to_string(key)); };
    e.OnKeyPress = [this](char32_t& key) {
      // The cast keeps a single byte, which is enough for the ASCII keys typed here.
      words.push_back(std::string("press:") + static_cast<char>(key));
    };
    e.OnKeyUp = [this](int& key, ShiftState) { words.push_back("up:" + std::to_string(key)); };
    e.OnMouseDown = [this](const MouseEvent&) { words.push_back("mousedown"); };
    e.OnMouseMove = [this](const MouseEvent&) { words.push_back("mousemove"); };
    e.OnMouseUp = [this](const MouseEvent&) { words.push_back("mouseup"); };
  }
  std::vector<std::string> words;
};

TEST(MemoryEditorUser, TypingRaisesKeyEventsAroundTheEdit) {
  MemoryEditor e;
  EventLog log(e);
  e.TypeText("a");
  // The key events carry 65, the code of the capital, while the press event carries the typed 'a'.
  // Both edit events fall between press and key up.
  EXPECT_EQ(log.words,
            (std::vector<std::string>{"down:65", "press:a", "change", "select", "up:65"}));
  EXPECT_EQ(e.Text(), "a");

  // A handler that clears the key stops the character.
  e.OnKeyPress = [](char32_t& key) {
    if (key == 'x') key = 0;
  };
  e.TypeText("xyx");
  EXPECT_EQ(e.Text(), "ay");
  e.OnKeyDown = [](int& key, ShiftState) {
    // Compared with the capital, since OnKeyDown gets key codes. The typed 'y' is stopped before
    // its press event and only 'z' arrives.
    if (key == 'Y') key = 0;
  };
  e.TypeText("yz");
  EXPECT_EQ(e.Text(), "ayz");

  // A press handler that changes the text: the key edits the new text.
  e.OnKeyDown = nullptr;
  e.OnKeyPress = [&e](char32_t&) { e.SetText("q"); };
  // The handler's SetText moves the caret from 3 to 0, so Back finds nothing before it and "q"
  // survives. Acting on the old caret would go past the new text.
  e.SetSelStart(3);
  e.PressKey(keys::kBack);
  EXPECT_EQ(e.Text(), "q");
}

TEST(MemoryEditorUser, TypingIntoAnEmptyControlUsesTheDefaultFormat) {
  MemoryEditor e;
  CharFormat def;
  def.color = Rgb(0, 0, 128);
  def.size = 15;
  e.SetDefaultFormat(def);
  e.SetText("red");
  e.SelectAll();
  e.SetSelColor(Rgb(255, 0, 0));
  e.SetSelStart(3);
  e.TypeText("s");
  EXPECT_EQ(e.Document().FormatAt(3).color, Rgb(255, 0, 0));  // continues the text before
  // The red must not outlive the characters that had it. The first new letter takes the default
  // format and the next two copy it from the letter before.
  e.SelectAll();
  e.PressKey(keys::kBack);
  EXPECT_EQ(e.Text(), "");
  e.TypeText("new");
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(e.Document().FormatAt(i), def);
}

TEST(MemoryEditorUser, KeysEditAndMoveOverWholeLineBreaks) {
  // In "ab\r\ncd" the break takes positions 2 and 3 and 'c' is at 4, so Back at 4 removes two
  // characters and leaves the caret at 2.
  struct Case {
    const char* what;
    std::string text;
    int start, length;
    std::vector<int> keys;
    std::string want_text;
    int want_caret;
  } cases[] = {
      {"backspace joins lines", "ab\r\ncd", 4, 0, {keys::kBack}, "abcd", 2},
      {"backspace a letter", "ab", 2, 0, {keys::kBack}, "a", 1},
      {"backspace at the start", "ab", 0, 0, {keys::kBack}, "ab", 0},
      {"delete a break", "ab\r\ncd", 2, 0, {keys::kDelete}, "abcd", 2},
      {"delete at the end", "ab", 2, 0, {keys::kDelete}, "ab", 2},
      {"delete the selection", "abcd", 1, 2, {keys::kDelete}, "ad", 1},
      {"return", "ab", 1, 0, {keys::kReturn}, "a\r\nb", 3},
      {"left over a break", "ab\r\ncd", 4, 0, {keys::kLeft}, "ab\r\ncd", 2},
      {"right over a break", "ab\r\ncd", 2, 0, {keys::kRight}, "ab\r\ncd", 4},
      {"left collapses a selection", "abcd", 1, 2, {keys::kLeft}, "abcd", 1},
      {"right collapses a selection", "abcd", 1, 2, {keys::kRight}, "abcd", 3},
      {"home", "ab\r\ncd", 5, 0, {keys::kHome}, "ab\r\ncd", 4},
      {"end", "ab\r\ncd\r\n", 0, 0, {keys::kEnd}, "ab\r\ncd\r\n", 2},
      {"other keys", "ab", 1, 0, {keys::kF3, 'Q'}, "ab", 1},
  };
  for (const auto& c : cases) {
    MemoryEditor e;
    e.SetText(c.text);
    e.Select(c.start, c.length);
    for (int key : c.keys) e.PressKey(key);
    EXPECT_EQ(e.Text(), c.want_text) << c.what;
    EXPECT_EQ(e.SelStart(), c.want_caret) << c.what;
    EXPECT_EQ(e.SelLength(), 0) << c.what;
  }
}

TEST(MemoryEditorUser, ReadOnlyStopsTheUsersEditsOnly) {
  MemoryEditor e;
  e.SetText("fixed");
  e.SetReadOnly(true);
  e.SetSelStart(5);
  // Tries both a letter and a line break, which reach the edit by different ways.
  e.TypeText("x\r");
  e.PressKey(keys::kBack);
  e.PressKey(keys::kLeft);
  EXPECT_EQ(e.Text(), "fixed");
  EXPECT_EQ(e.SelStart(), 4);  // moving still works
}

TEST(MemoryEditorUser, ProtectedTemplateLines) {
  // The variation panel's multi-line mode: a protected template line, then
  // the caret after it with the default typing format.
  MemoryEditor e;
  bool allow = false;
  e.OnProtectChange = [&allow](int, int) { return allow; };
  e.SetText("source");
  e.AppendLine("Template");
  // "source" ends before 6, the break is at 6 and 7 and "Template" at 8 to 15, so the protected
  // range includes the break in front of the line.
  e.Select(6, 10);
  e.SetSelBold(true);
  e.SetSelProtected(true);
  // The size counts bytes, which equals the caret position only because the text is ASCII.
  e.SetSelStart(static_cast<int>(e.Text().size()));
  // Without this the new line would continue the bold of the template; its protection would be
  // dropped in either case. The break takes the default format and "option" copies it from the
  // break.
  e.SetSelFormat(e.DefaultFormat());
  e.PressKey(keys::kReturn);
  e.TypeText("option");
  EXPECT_EQ(e.Text(), "source\r\nTemplate\r\noption");
  EXPECT_FALSE(e.Document().FormatAt(18).protect);
  EXPECT_FALSE(e.Document().FormatAt(18).bold);

  e.SetSelStart(12);  // inside "Template"
  // Position 12 lies between two protected characters, so even a plain insertion is refused.
  e.TypeText("x");
  e.PressKey(keys::kBack);
  e.PressKey(keys::kDelete);
  e.SetSelStart(8);  // start of "Template": backspace would eat its protected break
  e.PressKey(keys::kBack);
  EXPECT_EQ(e.Text(), "source\r\nTemplate\r\noption");

  // The program clears the panel with the handler allowing it.
  allow = true;
  // Clear asks about the whole text, which holds protected characters, so it depends on the
  // handler's new answer.
  e.Clear();
  EXPECT_EQ(e.Text(), "");
}

TEST(MemoryEditorUser, MousePressComesBeforeTheSelectionItCauses) {
  FocusDomain window;
  MemoryEditor article(&window), panel(&window);
  panel.SetFocus();
  article.SetText("brown fox jumps");
  EventLog log(article);
  MouseEvent press;
  press.position = 6;
  // The press sets the anchor at 6, and the two drags below select to its right and then to its
  // left.
  article.MouseDown(press);
  EXPECT_TRUE(article.Focused());
  EXPECT_FALSE(panel.Focused());
  MouseEvent drag = press;
  drag.shift = kLeftButton;
  drag.position = 9;
  article.MouseMove(drag);
  EXPECT_EQ(article.SelText(), "fox");
  drag.position = 0;
  article.MouseMove(drag);
  EXPECT_EQ(article.SelText(), "brown ");
  drag.shift = 0;
  drag.position = 3;
  article.MouseMove(drag);  // no button held: the selection stays
  article.MouseUp(drag);
  EXPECT_EQ(article.SelText(), "brown ");
  // On a press the mouse event comes before "select", on a drag after it. The move without a
  // button logs only "mousemove".
  EXPECT_EQ(log.words, (std::vector<std::string>{"mousedown", "select", "select", "mousemove",
                                                 "select", "mousemove", "mousemove", "mouseup"}));
  window.Give(nullptr);  // a neutral panel takes the focus
  EXPECT_FALSE(article.Focused());
}

TEST(MemoryEditorUser, RedrawSuspensionNests) {
  MemoryEditor e;
  e.SuspendRedraw();
  e.SuspendRedraw();
  // Two suspensions are open, so the first resume must leave redrawing off.
  e.ResumeRedraw();
  EXPECT_TRUE(e.RedrawSuspended());
  e.ResumeRedraw();
  EXPECT_FALSE(e.RedrawSuspended());
  e.ResumeRedraw();  // an extra resume does not underflow
  e.SuspendRedraw();
  EXPECT_TRUE(e.RedrawSuspended());
}

}  // namespace
}  // namespace app
