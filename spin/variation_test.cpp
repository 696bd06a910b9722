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
      {{"\xE9t\xE9", "\xC9t\xE9"}, true, 0, "<\xC9t\xE9~\xC9t\xE9>"},
      {{"Rain is\r\nfalling."}, false, 0, "<rain is\r\nfalling.>"},
      {{}, false, 0, "<>"},
      {{"", ""}, true, 1, "<>"},
      {{"one"}, true, 0, "<One>"},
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
  } cases[] = {{"Big", true}, {"big", false}, {"", false},       {"1Big", false},
               {"\xC9t\xE9", true}, {"\xE9t\xE9", false}, {" Big", false}, {"\x8A", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StartsWithCapital(c.text), c.capital);
  }
}

TEST(NestingColour, CyclesBlueRedGreenPurple) {
  struct Case {
    TColour around, group;
  } cases[] = {
      {0x00000000, kNestBlue},  {kNestBlue, kNestRed},     {kNestRed, kNestGreen},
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
  const std::string tpl = "Insert a Variation Bellow This Line";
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
