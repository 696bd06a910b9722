// The conformance suite of the editor contract (rich_editor.h).
//
// Every implementation of RichEditor runs these tests unchanged, so the
// headless editor and the desktop adapter cannot drift apart. A test program
// instantiates the suite with a factory of fresh, empty editors:
//
//   INSTANTIATE_TEST_SUITE_P(Memory, RichEditorConformance,
//                            ::testing::Values(RichEditorFactory{"Memory", [] {
//                              return std::make_unique<MemoryEditor>(); }}));
//
// The tests use the program's side of the contract only.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/rich_editor.h"
#include "spin/utf8.h"

namespace app {

// One implementation under test. The name labels it in test output and becomes part of a folder
// name in FilesSaveAndLoad, so it must be valid in a path.
struct RichEditorFactory {
  std::string name;
  // Hands over ownership of a new editor at each call. SetUp calls it once per test, and the save
  // and load tests call it again for a second, independent editor.
  std::function<std::unique_ptr<RichEditor>()> make;
};

// GoogleTest prints a test's parameter through this operator, so a failure shows the
// implementation's name instead of the raw bytes of the struct.
inline std::ostream& operator<<(std::ostream& os, const RichEditorFactory& f) {
  return os << f.name;
}

// A clipboard held in memory. It keeps the text exactly as given, without touching line breaks, so
// any conversion seen after a paste was made by the editor.
class TestClipboard : public Clipboard {
 public:
  std::string Text() const override { return text_; }
  void SetText(const std::string& text) override { text_ = text; }

 private:
  std::string text_;
};

// Gives each test its own editor, so formats, handlers and protection cannot carry over. The
// editor is a member and outlives the locals of a test body, which is why tests detach a local
// clipboard, and handlers that capture locals, before they end.
class RichEditorConformance : public ::testing::TestWithParam<RichEditorFactory> {
 protected:
  void SetUp() override { editor_ = GetParam().make(); }
  RichEditor& ed() { return *editor_; }

  // The format of the single character at `pos`.
  static CharFormat FormatAt(RichEditor& e, int pos) {
    // This moves the editor's selection and leaves the character selected, so a test must select
    // again before its next edit. On the LF of a break the start moves before the CR, so the CR's
    // format is reported. At the end of the text the selection is empty and the typing format is
    // returned instead.
    e.Select(pos, 1);
    return e.SelFormat();
  }

  std::unique_ptr<RichEditor> editor_;
};

TEST_P(RichEditorConformance, LineBreaksAreCrLfAndCountTwo) {
  struct Case {
    std::string in, text;
  } cases[] = {
      {"a\r\nb", "a\r\nb"},     {"a\nb", "a\r\nb"}, {"a\rb", "a\r\nb"},
      {"\r\n\r\n", "\r\n\r\n"}, {"x\n", "x\r\n"},   {"", ""},
  };
  for (const auto& c : cases) {
    ed().SetText(c.in);
    EXPECT_EQ(ed().Text(), c.text) << c.in;
  }
  // The break fills positions 2 and 3, which puts "c" at 4 for finding and selecting alike.
  ed().SetText("ab\r\ncd");
  EXPECT_EQ(ed().FindText("c", 0, -1), 4);
  ed().Select(2, 2);
  EXPECT_EQ(ed().SelText(), "\r\n");
  ed().Select(4, 2);
  EXPECT_EQ(ed().SelText(), "cd");
}

// Positions count characters: an astral character is one, a combining accent
// one more after its letter, a character of any script one.
TEST_P(RichEditorConformance, PositionsCountCharactersOfEveryScript) {
  // The positions are three Cyrillic letters at 0 to 2, a space at 3, the emoji at 4, "e" at 5,
  // its accent at 6, CR LF at 7 and 8, the Chinese character at 9, a space at 10 and two Arabic
  // letters at 11 and 12: 13 in all.
  const std::string text = "\u041F\u0440\u0438 \U0001F600e\u0301\r\n\u4E2D \u0645\u0631";
  ed().SetText(text);
  EXPECT_EQ(ed().Text(), text);
  struct Case {
    int start, length;
    std::string selected;
  } cases[] = {
      {0, 3, "\u041F\u0440\u0438"},
      {4, 1, "\U0001F600"},
      {5, 1, "e"},
      {5, 2, "e\u0301"},
      {6, 1, "\u0301"},
      {4, 3, "\U0001F600e\u0301"},
      {9, 1, "\u4E2D"},
      {11, 2, "\u0645\u0631"},
      {0, 99, text},
  };
  for (const auto& c : cases) {
    ed().Select(c.start, c.length);
    EXPECT_EQ(ed().SelText(), c.selected) << c.start << "," << c.length;
  }
  ed().SelectAll();
  EXPECT_EQ(ed().SelLength(), 13);
  EXPECT_EQ(ed().TextLength(), 13);
  struct Range {
    int start, length;
    std::string text;
  } ranges[] = {
      {3, 3, " \U0001F600e"},
      {7, 2, "\r\n"},
      {11, 9, "\u0645\u0631"},
      {-2, 4, "\u041F\u0440"},
      {13, 1, ""},
      {20, 1, ""},
      {2, -1, ""},
  };
  // TextRange cuts the range to the text instead of shifting it: from -2 with length 4 it covers
  // -2 to 2, so two characters come back, not four. A start at or past the end, or a negative
  // length, gives the empty text.
  for (const auto& r : ranges) {
    EXPECT_EQ(ed().TextRange(r.start, r.length), r.text) << r.start << "," << r.length;
  }
  EXPECT_EQ(ed().LineFromChar(9), 1);
  EXPECT_EQ(ed().Line(1), "\u4E2D \u0645\u0631");
  // Replacing an astral character by a Cyrillic one moves the text after it by none.
  ed().Select(4, 1);
  ed().SetSelText("\u0416");
  // The new letter takes position 4 alone, so the caret stands at 5, where the "e" still begins.
  // An editor counting UTF-16 units or bytes would show a shift here.
  EXPECT_EQ(ed().SelStart(), 5);
  ed().Select(5, 2);
  EXPECT_EQ(ed().SelText(), "e\u0301");
  // Formats are per character.
  ed().Select(4, 1);
  ed().SetSelBold(true);
  EXPECT_TRUE(FormatAt(ed(), 4).bold);
  EXPECT_FALSE(FormatAt(ed(), 3).bold);
  EXPECT_FALSE(FormatAt(ed(), 5).bold);
  // The clipboard carries UTF-8.
  TestClipboard clip;
  ed().SetClipboard(&clip);
  ed().Select(0, 4);
  ed().CopyToClipboard();
  EXPECT_EQ(clip.Text(), "\u041F\u0440\u0438 ");
  // Two code points, the second a precomposed letter, so pasting at 0 must leave the caret at 2.
  clip.SetText("\U0001F601\u00E9");
  ed().Select(0, 0);
  ed().PasteFromClipboard();
  EXPECT_EQ(ed().SelStart(), 2);
  // The clipboard is a local and the editor lives longer, so it must let go of the pointer first.
  ed().SetClipboard(nullptr);
}

// Old projects (Windows-1252 escapes, the code page named or not) open as
// they always did; \uN with its fallback and \ucN are read, surrogate pairs
// included; a file in another code page reads by it.
TEST_P(RichEditorConformance, RtfReadsEveryFormOfCharacter) {
  struct Case {
    std::string rtf, text;
  } cases[] = {
      {"{\\rtf1\\ansi\\ansicpg1252 caf\\'e9 \\'93q\\'94 \\'80}", "caf\u00E9 \u201Cq\u201D \u20AC"},
      {"{\\rtf1\\ansi caf\\'e9}", "caf\u00E9"},
      {"{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}", "\u041F\u0440\u0438"},
      {"{\\rtf1 \\u1055?\\u1088?x}", "\u041F\u0440x"},
      {"{\\rtf1 \\uc2\\u1055??x}", "\u041Fx"},
      {"{\\rtf1 \\uc0\\u1055 x}", "\u041Fx"},
      {"{\\rtf1 \\u-10179?\\u-8704?!}", "\U0001F600!"},
      {"{\\rtf1 {\\uc1\\u8220\\'93}q}", "\u201Cq"},
  };
  for (const auto& c : cases) {
    ed().LoadFromString(c.rtf);
    EXPECT_EQ(ed().Text(), c.text) << c.rtf;
  }
}

// Select clamps the start first and then measures the length from the clamped start: (-2, 1) on
// "abc" becomes (0, 1), not an empty range. In "a", CR LF, "b", the range (0, 2) would end inside
// the break, so its end moves to 3 and the length reads as 3.
TEST_P(RichEditorConformance, SelectionSetsReadsAndClamps) {
  struct Case {
    std::string text;
    int start, length;
    int want_start, want_length;
    std::string want_text;
  } cases[] = {
      {"abc", 1, 1, 1, 1, "b"},
      {"abc", 0, 3, 0, 3, "abc"},
      {"abc", 5, 1, 3, 0, ""},
      {"abc", 1, 10, 1, 2, "bc"},
      {"abc", -2, 1, 0, 1, "a"},
      {"", 0, 5, 0, 0, ""},
      {"a\r\nb", 3, 1, 3, 1, "b"},
      {"a\r\nb", 1, 3, 1, 3, "\r\nb"},
      // A position between CR and LF moves before the break when it starts
      // a selection and after it when it ends one.
      {"a\r\nb", 2, 0, 1, 0, ""},
      {"a\r\nb", 0, 2, 0, 3, "a\r\n"},
  };
  for (const auto& c : cases) {
    ed().SetText(c.text);
    ed().Select(c.start, c.length);
    EXPECT_EQ(ed().SelStart(), c.want_start) << c.text << " " << c.start << "," << c.length;
    EXPECT_EQ(ed().SelLength(), c.want_length) << c.text << " " << c.start << "," << c.length;
    EXPECT_EQ(ed().SelText(), c.want_text) << c.text << " " << c.start << "," << c.length;
  }
}

TEST_P(RichEditorConformance, EditingTheSelection) {
  ed().SetText("one two three");
  ed().Select(4, 3);
  // The lone LF grows to CR LF, so three characters handed in take four positions: the caret lands
  // at 4 + 4 = 8 and the text is 13 - 3 + 4 = 14 long.
  ed().SetSelText("2\n2");
  EXPECT_EQ(ed().Text(), "one 2\r\n2 three");
  EXPECT_EQ(ed().SelStart(), 8);  // caret after the new text
  EXPECT_EQ(ed().SelLength(), 0);

  ed().SelectAll();
  EXPECT_EQ(ed().SelStart(), 0);
  EXPECT_EQ(ed().SelLength(), 14);
  ed().Select(0, 4);
  ed().ClearSelection();
  EXPECT_EQ(ed().Text(), "2\r\n2 three");

  ed().Clear();
  EXPECT_EQ(ed().Text(), "");
  // An empty control has no lines at all, not one empty line.
  EXPECT_EQ(ed().LineCount(), 0);
}

TEST_P(RichEditorConformance, ClipboardCutCopyPaste) {
  TestClipboard clipboard;
  ed().SetClipboard(&clipboard);
  ed().SetText("alpha beta");
  ed().Select(0, 5);
  ed().CopyToClipboard();
  EXPECT_EQ(clipboard.Text(), "alpha");
  EXPECT_EQ(ed().Text(), "alpha beta");
  // The steps build on each other: the cut removes the five characters from position 5, and the
  // paste that follows puts them in front of what is left.
  ed().Select(5, 5);
  ed().CutToClipboard();
  EXPECT_EQ(clipboard.Text(), " beta");
  EXPECT_EQ(ed().Text(), "alpha");
  ed().SetSelStart(0);
  ed().PasteFromClipboard();
  EXPECT_EQ(ed().Text(), " betaalpha");
  // The clipboard may hold a lone LF from elsewhere; the editor must bring it to CR LF on the way
  // in, as it does for SetText.
  clipboard.SetText("x\ny");
  ed().SelectAll();
  ed().PasteFromClipboard();
  EXPECT_EQ(ed().Text(), "x\r\ny");
  ed().SetClipboard(nullptr);
}

TEST_P(RichEditorConformance, LinesOfTheText) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\r\n", {"one"}},
      {"one\r\ntwo", {"one", "two"}},
      {"one\r\n\r\ntwo\r\n", {"one", "", "two"}},
      {"\r\n", {""}},
  };
  for (const auto& c : cases) {
    ed().SetText(c.text);
    // Must stop the test on a mismatch: the loop runs to the editor's own count and would read
    // past the expected lines if that count were larger.
    ASSERT_EQ(ed().LineCount(), static_cast<int>(c.lines.size())) << c.text;
    std::string all;
    for (int i = 0; i < ed().LineCount(); ++i) {
      EXPECT_EQ(ed().Line(i), c.lines[i]) << c.text << " line " << i;
      // LinesText ends the last line with a break even when the text does not, so "one" is
      // expected back as "one" CR LF.
      all += c.lines[i] + "\r\n";
    }
    EXPECT_EQ(ed().LinesText(), all) << c.text;
    EXPECT_EQ(ed().Line(static_cast<int>(c.lines.size())), "") << c.text;
  }
  ed().Clear();
  EXPECT_EQ(ed().Line(0), "");  // line 0 of an empty control
}

// Appending keeps the way the text ended: after "a" the break goes before the new line and none
// follows, while "a" CR LF stays a text with a final break. Inserting at 0 puts the break after
// the new line.
TEST_P(RichEditorConformance, AppendAndInsertLines) {
  struct Case {
    std::string text;
    bool append;
    std::string line, result;
  } cases[] = {
      {"", true, "x", "x"},  {"a", true, "x", "a\r\nx"},  {"a\r\n", true, "x", "a\r\nx\r\n"},
      {"", false, "x", "x"}, {"a", false, "x", "x\r\na"}, {"a\r\nb", false, "x", "x\r\na\r\nb"},
  };
  for (const auto& c : cases) {
    ed().SetText(c.text);
    if (c.append) {
      ed().AppendLine(c.line);
    } else {
      ed().InsertLine(0, c.line);
    }
    const std::string result = ed().Text();
    // An insertion into an empty control may or may not end with a break.
    if (!c.append && c.text.empty()) {
      EXPECT_TRUE(result == "x" || result == "x\r\n") << result;
    } else {
      EXPECT_EQ(result, c.result) << (c.append ? "append to " : "insert into ") << c.text;
    }
    // Read back by index, which holds whether or not a break follows the line. This is the check
    // that covers the insertion into an empty control in full.
    EXPECT_EQ(ed().Line(c.append ? ed().LineCount() - 1 : 0), c.line);
  }
  // Indexes outside the lines insert at the nearest end.
  ed().Clear();
  // A negative index acts as 0 and one past the last line appends. The second call must not join
  // "last" to "first", whether or not the first insertion ended with a break.
  ed().InsertLine(-3, "first");
  ed().InsertLine(99, "last");
  EXPECT_EQ(ed().Line(0), "first");
  EXPECT_EQ(ed().Line(1), "last");
  EXPECT_EQ(ed().LineCount(), 2);
}

// The whole match must fit the range: "sat" takes 8 to 11, so a range of 0 to 10 misses it while
// start 8 with length 3 just holds it. The start itself counts, as "at" from 5 is found at 5 and
// from 6 only at 9. The Greek case needs real folding, since the final and the ordinary small
// sigma must both match the capital.
TEST_P(RichEditorConformance, FindIgnoresCaseWithinTheRange) {
  struct Case {
    std::string text, find;
    int start, length, want;
  } cases[] = {
      {"The cat sat", "CAT", 0, -1, 4},
      {"The cat sat", "cat", 5, -1, -1},
      {"The cat sat", "at", 5, -1, 5},
      {"The cat sat", "at", 6, -1, 9},
      {"The cat sat", "at", 0, 11, 5},
      {"The cat sat", "sat", 0, 10, -1},  // would end past the range
      {"The cat sat", "sat", 8, 3, 8},
      {"The cat sat", "", 0, -1, -1},
      {"The cat sat", "dog", 0, -1, -1},
      {"a\r\nb", "B", 0, -1, 3},
      {"caf\u00C9 au lait", "caf\u00E9", 0, -1, 0},
      // Unicode case folding; positions count characters.
      {"\U0001F600 \u041F\u0420\u0418\u0412\u0415\u0422", "\u043F\u0440\u0438\u0432\u0435\u0442", 0,
       -1, 2},
      {"x\u03A3\u039F\u03A6\u039F\u03A3", "\u03C3\u03BF\u03C6\u03BF\u03C2", 0, -1, 1},
      {"\u0141\u00F3d\u017A \u0142\u00D3D\u0179", "\u0142\u00F3d\u017A", 1, -1, 5},
      {"abc", "c", 7, -1, -1},
  };
  for (const auto& c : cases) {
    ed().SetText(c.text);
    EXPECT_EQ(ed().FindText(c.find, c.start, c.length), c.want)
        << c.text << " / " << c.find << " @" << c.start << "+" << c.length;
  }
}

TEST_P(RichEditorConformance, LineFromPosition) {
  ed().SetText("ab\r\ncd\r\n\r\ne");
  struct Case {
    int position, line;
  } cases[] = {{0, 0}, {2, 0}, {3, 0}, {4, 1}, {6, 1}, {8, 2}, {10, 3}, {11, 3}, {99, 3}};
  for (const auto& c : cases) {
    EXPECT_EQ(ed().LineFromChar(c.position), c.line) << c.position;
  }
}

TEST_P(RichEditorConformance, FormatsOfARange) {
  ed().SetText("abcdef");
  // Read from the editor instead of assumed, so the comparison holds whatever default format an
  // implementation has.
  const CharFormat plain = FormatAt(ed(), 0);
  ed().Select(1, 2);
  // The setters run one after another on the same selection, so each must leave the selection in
  // place and change only its own field. A setter that rebuilt the format would lose what the
  // earlier ones set.
  ed().SetSelColor(Rgb(255, 0, 0));
  ed().SetSelSize(14);
  ed().SetSelBold(true);
  ed().SetSelItalic(true);
  ed().SetSelUnderline(true);
  ed().SetSelHighlight(Rgb(0, 255, 0));
  ed().SetSelFontName("Courier New");
  ed().SetSelProtected(true);

  CharFormat want = plain;
  want.color = Rgb(255, 0, 0);
  want.size = 14;
  want.bold = want.italic = want.underline = want.protect = true;
  want.highlight = Rgb(0, 255, 0);
  want.fontName = "Courier New";
  for (int pos : {1, 2}) EXPECT_EQ(FormatAt(ed(), pos), want) << pos;
  for (int pos : {0, 3, 5}) EXPECT_EQ(FormatAt(ed(), pos), plain) << pos;

  // Reading a mixed selection reports its first character.
  ed().Select(2, 3);
  EXPECT_EQ(ed().SelColor(), Rgb(255, 0, 0));
  EXPECT_EQ(ed().SelSize(), 14);

  // Switching off, and assigning a whole format.
  ed().Select(1, 1);
  ed().SetSelBold(false);
  ed().SetSelHighlight(kNoHighlight);
  EXPECT_FALSE(FormatAt(ed(), 1).bold);
  EXPECT_EQ(FormatAt(ed(), 1).highlight, kNoHighlight);
  EXPECT_TRUE(FormatAt(ed(), 2).bold);
  ed().Select(0, 6);
  // Assigning a whole format also lifts the protection, and no handler is needed for it because
  // format changes never ask.
  ed().SetSelFormat(plain);
  for (int pos = 0; pos < 6; ++pos) EXPECT_EQ(FormatAt(ed(), pos), plain) << pos;
}

TEST_P(RichEditorConformance, NewTextTakesTheFormatOfTheSelectionStart) {
  ed().SetText("abcd");
  ed().Select(1, 2);
  ed().SetSelColor(Rgb(0, 0, 255));
  // The replaced range is blue at 1 and 2 and black at 3; both new letters must come out blue,
  // since only the first character counts.
  ed().Select(1, 3);  // starts blue, ends black
  ed().SetSelText("XY");
  EXPECT_EQ(ed().Text(), "aXY");
  EXPECT_EQ(FormatAt(ed(), 1).color, Rgb(0, 0, 255));
  EXPECT_EQ(FormatAt(ed(), 2).color, Rgb(0, 0, 255));
  EXPECT_EQ(FormatAt(ed(), 0).color, kBlack);

  // A format given to the caret applies to the text put in there.
  ed().SetSelStart(1);
  // Nothing is selected, so these two calls change the caret's typing format and no character. It
  // lasts until the caret moves, so no selection call may come between them and SetSelText.
  ed().SetSelColor(Rgb(128, 0, 128));
  ed().SetSelBold(true);
  ed().SetSelText("z");
  EXPECT_EQ(ed().Text(), "azXY");
  EXPECT_EQ(FormatAt(ed(), 1).color, Rgb(128, 0, 128));
  EXPECT_TRUE(FormatAt(ed(), 1).bold);
  EXPECT_FALSE(FormatAt(ed(), 0).bold);
}

TEST_P(RichEditorConformance, DefaultFormatForAnEmptyControl) {
  CharFormat def;
  def.fontName = "Times New Roman";
  def.size = 12;
  def.color = Rgb(0, 0, 128);
  def.italic = true;
  ed().SetDefaultFormat(def);
  EXPECT_EQ(ed().DefaultFormat(), def);

  // Typing into an empty control, even after coloured text was removed.
  ed().SetText("old");
  ed().SelectAll();
  ed().SetSelColor(Rgb(255, 0, 0));
  ed().ClearSelection();
  ed().SetSelText("new");
  EXPECT_EQ(FormatAt(ed(), 0), def);
  EXPECT_EQ(FormatAt(ed(), 2), def);

  ed().SetText("set");
  EXPECT_EQ(FormatAt(ed(), 1), def);
}

TEST_P(RichEditorConformance, ProtectedTextAsksBeforeAnEdit) {
  std::vector<std::pair<int, int>> asked;
  bool allow = false;
  // Puts the editor back to the same start for every case. The first handler allows everything,
  // because SetText would otherwise be refused over the protected text of the round before. The
  // brackets are part of the protected run, positions 2 to 7. The second handler reads the
  // variable "allow" at the time of the question, so it can be changed after setup.
  auto setup = [&] {
    ed().OnProtectChange = [](int, int) { return true; };
    ed().SetText("ab[PROT]cd");
    ed().Select(2, 6);
    ed().SetSelProtected(true);
    asked.clear();
    ed().OnProtectChange = [&](int start, int end) {
      asked.emplace_back(start, end);
      return allow;
    };
  };
  struct Case {
    const char* what;
    int start, length;
    std::string text;
    bool asks;
    std::string changed;  // the text after an allowed edit
  } cases[] = {
      {"replace inside", 3, 2, "x", true, "ab[xOT]cd"},
      {"overlap the start", 1, 2, "", true, "aPROT]cd"},
      {"insert between two protected", 5, 0, "x", true, "ab[PRxOT]cd"},
      {"insert before the run", 2, 0, "x", false, "abx[PROT]cd"},
      {"insert after the run", 8, 0, "x", false, "ab[PROT]xcd"},
      {"edit elsewhere", 8, 2, "", false, "ab[PROT]"},
  };
  // Each case runs with a refusing and an allowing handler. An edit that touches no protected text
  // must go through both times without a question.
  for (const auto& c : cases) {
    for (bool a : {false, true}) {
      allow = a;
      setup();
      ed().Select(c.start, c.length);
      ed().SetSelText(c.text);
      const bool applied = !c.asks || allow;
      EXPECT_EQ(ed().Text(), applied ? c.changed : "ab[PROT]cd") << c.what << " allow=" << a;
      EXPECT_EQ(asked.empty(), !c.asks) << c.what;
      // The emptiness test guards the index below when the expectation above has already failed.
      // Only the first question is compared, with an exclusive end: replacing two characters at 3
      // asks for (3, 5), an insertion at 5 for (5, 5).
      if (c.asks && !asked.empty()) {
        EXPECT_EQ(asked[0], std::make_pair(c.start, c.start + c.length)) << c.what;
      }
    }
  }

  // Without a handler the edit is refused; the program's SetText asks too.
  setup();
  ed().OnProtectChange = nullptr;
  ed().SelectAll();
  ed().ClearSelection();
  EXPECT_EQ(ed().Text(), "ab[PROT]cd");
  ed().SetText("gone");
  EXPECT_EQ(ed().Text(), "ab[PROT]cd");
  allow = true;
  setup();
  ed().Clear();
  EXPECT_EQ(ed().Text(), "");
  EXPECT_FALSE(asked.empty());

  // Text added after protected text is not protected.
  setup();
  // The handler still allows edits here, and this one empties the control, so that the protected
  // flag can be given to a caret with no text around it.
  ed().SetText("");
  EXPECT_EQ(ed().Text(), "");
  ed().SetSelProtected(true);
  ed().SetSelText("P");
  // The caret now follows a protected character with nothing after it. That is not between two
  // protected ones, so the insertion asks nothing, and the new text takes over the format without
  // the flag.
  ed().SetSelStart(1);
  ed().SetSelText("free");
  EXPECT_TRUE(FormatAt(ed(), 0).protect);
  EXPECT_FALSE(FormatAt(ed(), 1).protect);
  // The handler refers to locals of this test, and the editor outlives them.
  ed().OnProtectChange = nullptr;
}

TEST_P(RichEditorConformance, RtfRoundTripKeepsTextAndFormats) {
  // A format change to apply to a range before saving. Spans run in order and later ones override:
  // in the nested case blue covers 0 to 10, red 3 to 7 and green 4, so the file must return to red
  // at 5 and to blue at 8.
  struct Span {
    int start, length;
    std::function<void(RichEditor&)> apply;
  };
  struct Case {
    const char* name;
    std::string text;
    std::vector<Span> spans;
  } cases[] = {
      {"empty", "", {}},
      {"plain", "Hello world", {}},
      {"lines", "one\r\ntwo\r\n\r\nthree", {}},
      {"trailing break", "one\r\n", {}},
      {"only breaks", "\r\n\r\n", {}},
      {"specials", "a\\b{c}d\te \u00E9\u00FC\u20AC \u201Cq\u201D", {}},
      {"every script",
       "Caf\u00E9 \u201Cquoted\u201D \u2013 dash, \u041F\u0440\u0438\u0432\u0435\u0442 and "
       "\u0142\u00F3d\u017A, "
       "emoji \U0001F600 end.\r\n\u00DF \u03C3\u03BF\u03C6\u03CC\u03C2 \u0131\u0130 \u4E2D\u6587 "
       "e\u0301 "
       "\u0645\u0631\u062D\u0628\u0627 \U0001F468\u200D\U0001F469",
       {{25, 6, [](RichEditor& e) { e.SetSelColor(Rgb(0, 0, 255)); }},
        {45, 1, [](RichEditor& e) { e.SetSelBold(true); }},
        {52, 9, [](RichEditor& e) { e.SetSelFontName("\u5B8B\u4F53 \u00C9"); }}}},
      {"nested colours",
       "<a~<b~c>~d>",
       {{0, 11, [](RichEditor& e) { e.SetSelColor(Rgb(0, 0, 255)); }},
        {3, 5, [](RichEditor& e) { e.SetSelColor(Rgb(255, 0, 0)); }},
        {4, 1, [](RichEditor& e) { e.SetSelColor(Rgb(0, 128, 0)); }}}},
      {"highlight and styles",
       "cat and Cat\r\ncategory",
       {{0, 3, [](RichEditor& e) { e.SetSelHighlight(Rgb(0, 255, 0)); }},
        {8, 3, [](RichEditor& e) { e.SetSelHighlight(Rgb(0, 255, 0)); }},
        {4, 3, [](RichEditor& e) { e.SetSelBold(true); }},
        {5, 8, [](RichEditor& e) { e.SetSelItalic(true); }},
        {13, 3, [](RichEditor& e) { e.SetSelUnderline(true); }}}},
      {"fonts, sizes, protection",
       "Template\r\nnext",
       {{0, 10, [](RichEditor& e) { e.SetSelProtected(true); }},
        {0, 8, [](RichEditor& e) { e.SetSelColor(Rgb(0, 0, 128)); }},
        {10, 4, [](RichEditor& e) { e.SetSelSize(17); }},
        {11, 2, [](RichEditor& e) { e.SetSelFontName("Courier New"); }}}},
  };
  for (const auto& c : cases) {
    auto source = GetParam().make();
    source->SetText(c.text);
    for (const auto& span : c.spans) {
      source->Select(span.start, span.length);
      span.apply(*source);
    }
    const std::string rtf = source->SaveToString();
    // Searching backwards from position 0 can match only at the start, so this tests for the RTF
    // signature.
    ASSERT_EQ(rtf.rfind("{\\rtf", 0), 0u) << c.name;
    // A second editor, so a format can reach the copy only through the saved text.
    auto copy = GetParam().make();
    copy->LoadFromString(rtf);
    ASSERT_EQ(copy->Text(), c.text) << c.name;
    // Positions are characters, not bytes: the byte size of the string would run past the end for
    // text outside ASCII. The source is the reference, so every character is compared, not just
    // the ones in a span.
    for (int pos = 0; pos < static_cast<int>(spin::CharCount(c.text)); ++pos) {
      EXPECT_EQ(FormatAt(*copy, pos), FormatAt(*source, pos)) << c.name << " at " << pos;
    }
  }
}

// Plain text is UTF-8 when it is valid UTF-8 (a byte-order mark dropped),
// else Windows-1252.
TEST_P(RichEditorConformance, LoadingPlainTextReadsUtf8ElseWindows1252) {
  // The lone byte E9 followed by a space is not valid UTF-8, so that whole content is read as
  // Windows-1252. The byte-order mark stands in a literal of its own because the "b" of "bom"
  // would otherwise be read as a further hex digit of the last escape.
  struct Case {
    std::string content, text;
  } cases[] = {
      {"\u041F\u0440\u0438\u0432\u0435\u0442 \U0001F600\n\u00E9",
       "\u041F\u0440\u0438\u0432\u0435\u0442 \U0001F600\r\n\u00E9"},
      {"\xEF\xBB\xBF"
       "bom",
       "bom"},
      {"caf\xE9 \x93q\x94", "caf\u00E9 \u201Cq\u201D"},
  };
  for (const auto& c : cases) {
    ed().LoadFromString(c.content);
    EXPECT_EQ(ed().Text(), c.text) << c.content;
  }
}

TEST_P(RichEditorConformance, LoadingOtherContentGivesPlainText) {
  const CharFormat def = ed().DefaultFormat();
  // RTF is recognised only by its full signature at the very start: a shortened one or a leading
  // space makes the content plain text, whose braces and backslashes stay as they are.
  for (const std::string content : {"plain {text} \\par\nnext", "", "{\\rt no", " {\\rtf1 x}"}) {
    ed().LoadFromString(content);
    // The expected text is the content with each LF turned into CR LF.
    EXPECT_EQ(ed().Text(), [&] {
      std::string want;
      for (char ch : content) want += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
      return want;
    }()) << content;
    if (!content.empty()) {
      EXPECT_EQ(FormatAt(ed(), 0).color, def.color) << content;
    }
  }
  // Plain text takes the format given to the caret of the emptied control.
  ed().Clear();
  // With the control empty this sets the typing format only, and loading plain text gives that
  // format to the whole text.
  ed().SetSelColor(Rgb(0, 0, 128));
  ed().LoadFromString("plain");
  EXPECT_EQ(FormatAt(ed(), 4).color, Rgb(0, 0, 128));
}

TEST_P(RichEditorConformance, FilesSaveAndLoad) {
  // One folder per process: several builds may run this suite at once.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("rich_editor_" + GetParam().name + "_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "doc.rew").string();
  ed().SetText("saved\r\ntext");
  ed().Select(0, 5);
  ed().SetSelColor(Rgb(255, 0, 0));
  ed().SaveToFile(path);
  // Position 4 is the last red letter and 7 the first after the break, so the two checks show
  // where the colour ends in the loaded file.
  auto copy = GetParam().make();
  copy->LoadFromFile(path);
  EXPECT_EQ(copy->Text(), "saved\r\ntext");
  EXPECT_EQ(FormatAt(*copy, 4).color, Rgb(255, 0, 0));
  EXPECT_EQ(FormatAt(*copy, 7).color, kBlack);

  const std::string missing = (dir / "missing.rew").string();
  try {
    copy->LoadFromFile(missing);
    ADD_FAILURE() << "no error";
  } catch (const EFileError& e) {
    EXPECT_STREQ(e.what(), ("Cannot open file \"" + missing + "\"").c_str());
  }
  // A failed load leaves the editor as it was, since the file is opened before the content is
  // touched.
  EXPECT_EQ(copy->Text(), "saved\r\ntext");
  // Saving creates no folders, so a path in a missing one fails.
  const std::string bad = (dir / "no_such_folder" / "x.rew").string();
  try {
    copy->SaveToFile(bad);
    ADD_FAILURE() << "no error";
  } catch (const EFileError& e) {
    EXPECT_STREQ(e.what(), ("Cannot create file \"" + bad + "\"").c_str());
  }
  std::filesystem::remove_all(dir);
}

TEST_P(RichEditorConformance, EventsFireForTheProgramsChanges) {
  std::vector<std::string> log;
  ed().OnChange = [&] { log.push_back("change"); };
  ed().OnSelectionChange = [&] { log.push_back("select"); };
  // The cases share one editor and depend on their order: "caret where it is" needs the caret at 3
  // from the case before, and the second clear needs the control already empty. Both expect no
  // event, as nothing changes. Setting the text raises the selection event even though the caret
  // stays at 0.
  struct Case {
    const char* what;
    std::function<void(RichEditor&)> action;
    std::vector<std::string> want;
  } cases[] = {
      {"set text", [](RichEditor& e) { e.SetText("hello world"); }, {"change", "select"}},
      {"move the caret", [](RichEditor& e) { e.SetSelStart(3); }, {"select"}},
      {"caret where it is", [](RichEditor& e) { e.SetSelStart(3); }, {}},
      {"select", [](RichEditor& e) { e.SetSelLength(2); }, {"select"}},
      {"format", [](RichEditor& e) { e.SetSelColor(Rgb(0, 0, 255)); }, {}},
      {"replace", [](RichEditor& e) { e.SetSelText("XY"); }, {"change", "select"}},
      {"append a line", [](RichEditor& e) { e.AppendLine("more"); }, {"change", "select"}},
      {"select all", [](RichEditor& e) { e.SelectAll(); }, {"select"}},
      {"load", [](RichEditor& e) { e.LoadFromString("{\\rtf1 loaded}"); }, {"change", "select"}},
      {"clear", [](RichEditor& e) { e.Clear(); }, {"change", "select"}},
      {"clear an empty control", [](RichEditor& e) { e.Clear(); }, {}},
  };
  for (const auto& c : cases) {
    log.clear();
    c.action(ed());
    EXPECT_EQ(log, c.want) << c.what;
  }

  // A handler may change the editor again, as the workspace's handlers do.
  ed().OnChange = [&] {
    if (ed().Text().empty()) {
      ed().SelectAll();
      ed().SetSelLength(0);
      ed().SetSelFormat(ed().DefaultFormat());
    } else if (ed().Text() == "a") {
      ed().SetText("ab");
    }
  };
  ed().SetText("a");
  EXPECT_EQ(ed().Text(), "ab");
  ed().Clear();
  EXPECT_EQ(ed().Text(), "");
  ed().OnChange = nullptr;
  ed().OnSelectionChange = nullptr;
}

TEST_P(RichEditorConformance, ScrollingAndDisplaySwitches) {
  std::string text;
  // Enough lines to leave room to scroll, as ScrollLines stays within the text.
  for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\r\n";
  ed().SetText(text);
  EXPECT_EQ(ed().FirstVisibleLine(), 0);
  ed().ScrollLines(5);
  EXPECT_EQ(ed().FirstVisibleLine(), 5);
  ed().ScrollLines(-2);
  EXPECT_EQ(ed().FirstVisibleLine(), 3);
  ed().ScrollLines(-10);
  EXPECT_EQ(ed().FirstVisibleLine(), 0);

  for (bool on : {true, false}) {
    ed().SetReadOnly(on);
    EXPECT_EQ(ed().ReadOnly(), on);
    ed().SetHideSelection(on);
    EXPECT_EQ(ed().HideSelection(), on);
  }
  // Read-only stops the user, not the program.
  ed().SetReadOnly(true);
  ed().SetText("program");
  EXPECT_EQ(ed().Text(), "program");
  ed().SetReadOnly(false);

  for (ScrollBars bars : {ScrollBars::kBoth, ScrollBars::kVertical, ScrollBars::kNone}) {
    ed().SetScrollBars(bars);
    EXPECT_EQ(ed().GetScrollBars(), bars);
  }
  // The calls must be paired, since redrawing stays off while suspends outnumber resumes. Only
  // drawing waits: the text changes at once.
  ed().SuspendRedraw();
  ed().SetText("while suspended");
  ed().ResumeRedraw();
  EXPECT_EQ(ed().Text(), "while suspended");
  ed().SetFocus();
  EXPECT_TRUE(ed().Focused());
}

}  // namespace app
