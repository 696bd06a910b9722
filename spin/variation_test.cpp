#include "spin/variation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace spin {
namespace {

TEST(BuildGroup, JoinsTheNonEmptyOptionsInTheCaseOfTheSource) {
  struct Case {
    std::vector<std::string> options;
    bool capital;
    int style;
    std::string group;
  } cases[] = {
      {{"big", "large", "great"}, false, 0, "<big~large~great>"},
      {{"Big", "large", "Great"}, true, 0, "<Big~Large~Great>"},
      {{"big", "Huge"}, false, 0, "<big~huge>"},
      {{"big", "", "large", ""}, false, 0, "<big~large>"},
      {{"big", "large"}, false, 2, "{big|large}"},
      {{"big", "large"}, false, 4, "[big-large]"},
      // Not trimmed: a leading blank stays, and has no case.
      {{"big", " large"}, false, 0, "<big~ large>"},
      {{"\u00E9t\u00E9", "\u00C9t\u00E9"}, true, 0, "<\u00C9t\u00E9~\u00C9t\u00E9>"},
      {{"Rain is\r\nfalling."}, false, 0, "<rain is\r\nfalling.>"},
      {{}, false, 0, "<>"},
      {{"", ""}, true, 1, "<>"},
      {{"one"}, true, 0, "<One>"},
      // Unicode case: Cyrillic, Polish, Greek, Turkish dotless i; no case in
      // Chinese, Arabic and emoji; the code page's letters as they always were.
      {{"\u043F\u0440\u0438\u0432\u0435\u0442",
        "\u0437\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439"},
       true,
       0,
       "<\u041F\u0440\u0438\u0432\u0435\u0442~"
       "\u0417\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439>"},
      {{"\u0141\u00F3d\u017A", "\u00D3sma"}, false, 0, "<\u0142\u00F3d\u017A~\u00F3sma>"},
      {{"\u03C3\u03BF\u03C6\u03CC\u03C2"}, true, 0, "<\u03A3\u03BF\u03C6\u03CC\u03C2>"},
      {{"\u0131s\u0131k", "\u0130stanbul"}, false, 0, "<\u0131s\u0131k~istanbul>"},
      {{"\u0131s\u0131k"}, true, 0, "<Is\u0131k>"},
      {{"\u4E2D\u6587", "\U0001F600x", "\u0645\u0631"},
       true,
       0,
       "<\u4E2D\u6587~\U0001F600x~\u0645\u0631>"},
      {{"\u00DFig", "\u00B5m", "\u0192x"}, true, 0, "<\u00DFig~\u00B5m~\u0192x>"},
      {{"\u00FFes"}, true, 0, "<\u0178es>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    EXPECT_EQ(BuildGroup(c.options, c.capital, MarkerStyle(c.style)), c.group);
  }
}

TEST(StartsWithCapital, LooksAtTheFirstCharacterOnly) {
  struct Case {
    std::string text;
    bool capital;
  } cases[] = {{"Big", true},
               {"big", false},
               {"", false},
               {"1Big", false},
               {"\u00C9t\u00E9", true},
               {"\u00E9t\u00E9", false},
               {" Big", false},
               {"\u0160", true},
               {"\u041F\u0440\u0438", true},
               {"\u043F\u0440\u0438", false},
               {"\u03A3", true},
               {"\u0130x", true},
               {"\u0131x", false},
               {"\u4E2D", false},
               {"\U0001F600", false},
               {"\U00010400", true},
               {"e\u0301", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StartsWithCapital(c.text), c.capital);
  }
}

TEST(NestingColour, CyclesBlueRedGreenPurple) {
  struct Case {
    TColour around, group;
  } cases[] = {
      {0x00000000, kNestBlue},   {kNestBlue, kNestRed},    {kNestRed, kNestGreen},
      {kNestGreen, kNestPurple}, {kNestPurple, kNestBlue}, {0x00123456, kNestBlue},
      {0x0000FF00, kNestBlue},  // bright green is not the nesting green
  };
  for (const Case& c : cases) EXPECT_EQ(NestingColour(c.around), c.group) << std::hex << c.around;
  // The constants are the colours the editor reads back, red in the low byte.
  EXPECT_EQ(kNestRed & 0xFF, 255u);
  EXPECT_EQ(kNestBlue >> 16, 255u);
  EXPECT_EQ(kNestGreen, 128u << 8);
}

TEST(SplitMultilineOptions, CutsAtTemplateLinesAndTrims) {
  const std::string tpl = "Insert a Variation Below This Line";
  struct Case {
    std::string panel;
    std::vector<std::string> options;
  } cases[] = {
      {"It rains.\r\n" + tpl + "\r\nRain is\r\nfalling.", {"It rains.", "Rain is\r\nfalling."}},
      {"It rains.\r\n" + tpl + "\r\n\r\n  Pours \r\n" + tpl + "\r\nWet\r\n",
       {"It rains.", "Pours", "Wet"}},
      // An empty option between two template lines is kept as an empty entry.
      {"a\r\n" + tpl + "\r\n \r\n" + tpl + "\r\nb", {"a", "", "b"}},
      // A template line spelt in another case is ordinary text.
      {"a\r\ninsert a variation bellow this line", {"a\r\ninsert a variation bellow this line"}},
      // A separator typed in the panel cuts too.
      {"a~b", {"a", "b"}},
      // Nothing before the first template line gives no entry.
      {tpl + "\r\nonly", {"only"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    EXPECT_EQ(SplitMultilineOptions(c.panel, tpl, '~'), c.options);
  }
}

}  // namespace
}  // namespace spin
