/*
 * Checks the line-break conversion against a table of inputs and exact outputs.
 */
#include "spin/line_breaks.h"

#include <gtest/gtest.h>

namespace spin {
namespace {

TEST(LineBreaks, EveryLineEndsWithCrLf) {
  // The zero-byte case gives its lengths, 3 and 5, since a plain literal would end at the zero.
  struct Case {
    std::string text, expected;
  } cases[] = {
      {"", ""},
      {"one", "one\r\n"},
      {"one\r\ntwo", "one\r\ntwo\r\n"},
      {"one\r\n", "one\r\n"},
      {"one\ntwo\rthree\r\n\r\n", "one\r\ntwo\r\nthree\r\n\r\n"},
      {"\n", "\r\n"},
      {"\r\r\n", "\r\n\r\n"},
      {std::string("a\0b", 3), std::string("a\0b\r\n", 5)},
  };
  for (const Case& c : cases) EXPECT_EQ(WithCrLfLines(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace spin
