// The tools' rules over CLI11: the words it leaves, in order, values that
// look like options, empty values after "=", flags given a value, and the
// messages in the tools' words.
#include "tools/command_line/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tool_cli {
namespace {

struct TLine {
  std::string error;
  std::string value;  // --value's text
  bool flag = false;  // --flag given
  std::vector<std::string> words;
};

TLine ParseLine(const std::vector<std::string>& args) {
  CLI::App app;
  PrepareApp(app);
  TLine line;
  app.add_flag("--flag,-f");
  app.add_option("--value", line.value);
  line.error = Parse(app, args, {"--flag"});
  line.flag = app.count("--flag") > 0;
  line.words = app.remaining();
  return line;
}

TEST(CommandLine, ReadsWordsUnderTheToolsRules) {
  using Words = std::vector<std::string>;
  const struct {
    Words args;
    std::string value;
    bool flag;
    Words words;
  } cases[] = {
      {{"a", "--value", "v", "b", "-f"}, "v", true, {"a", "b"}},
      {{"--value=x=y", "--flag"}, "x=y", true, {}},
      {{"--value=", "a"}, "", false, {"a"}},         // empty, not the next word
      {{"--value", "-1", "-"}, "-1", false, {"-"}},  // a value may look like an option
      {{"--value", "--flag"}, "--flag", false, {}},
      {{"--value", "1", "--value", "2"}, "2", false, {}},  // the last one counts
      {{"-5", "-abc", "--other", "x"}, "", false, {"-5", "-abc", "--other", "x"}},
  };
  for (const auto& c : cases) {
    const TLine line = ParseLine(c.args);
    EXPECT_EQ(line.error, "") << c.args[0];
    EXPECT_EQ(line.value, c.value) << c.args[0];
    EXPECT_EQ(line.flag, c.flag) << c.args[0];
    EXPECT_EQ(line.words, c.words) << c.args[0];
  }
}

TEST(CommandLine, SaysWhatIsWrongInTheToolsWords) {
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"a", "--value"}, "--value needs a value"},
      {{"--flag=yes"}, "unknown option '--flag=yes'"},
      {{"--flag=1"}, "unknown option '--flag=1'"},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseLine(c.args).error, c.error) << c.args.back();
}

}  // namespace
}  // namespace tool_cli
