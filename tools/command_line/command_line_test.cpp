// The tools' rules over CLI11: the words it leaves, in order, values that
// look like options, empty values after "=", "-h" alone, flags given a
// value, and the messages in the tools' words.
#include "tools/command_line/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tool_cli {
namespace {

using Words = std::vector<std::string>;

struct TLine {
  std::string error;
  Words values;       // --value's, in order
  bool flag = false;  // --flag given
  bool help = false;
  Words words;
};

TLine ParseLine(const Words& args) {
  TCommandLine line;
  line.AddFlag("--flag");
  line.AddFlag("--help", false);
  line.AddOption("--value");
  TLine read;
  read.error = line.Parse(args);
  read.values = line.Values("--value");
  read.flag = line.Given("--flag");
  read.help = line.Given("--help");
  read.words = line.Words();
  return read;
}

TEST(CommandLine, ReadsWordsUnderTheToolsRules) {
  const struct {
    Words args;
    Words values;
    bool flag;
    Words words;
  } cases[] = {
      {{"a", "--value", "v", "b", "--flag"}, {"v"}, true, {"a", "b"}},
      {{"--value=x=y", "--flag"}, {"x=y"}, true, {}},
      {{"--value=", "a"}, {""}, false, {"a"}},         // empty, not the next word
      {{"--value", "-1", "-"}, {"-1"}, false, {"-"}},  // a value may look like an option
      {{"--value", "--flag"}, {"--flag"}, false, {}},
      {{"--value", "1", "--value", "2", "3"}, {"1", "2"}, false, {"3"}},
      {{"-5", "-abc", "--other", "x", "--"}, {}, false, {"-5", "-abc", "--other", "x", "--"}},
      {{"-hx", "--value", "-h"}, {"-h"}, false, {"-hx"}},  // neither is --help
  };
  for (const auto& c : cases) {
    const TLine line = ParseLine(c.args);
    EXPECT_EQ(line.error, "") << c.args[0];
    EXPECT_EQ(line.values, c.values) << c.args[0];
    EXPECT_EQ(line.flag, c.flag) << c.args[0];
    EXPECT_EQ(line.words, c.words) << c.args[0];
    EXPECT_FALSE(line.help) << c.args[0];
  }
  EXPECT_TRUE(ParseLine({"x", "-h"}).help);
  EXPECT_TRUE(ParseLine({"--help=any"}).help);  // a flag that does not refuse a value
}

TEST(CommandLine, SaysWhatIsWrongInTheToolsWords) {
  const struct {
    Words args;
    std::string error;
  } cases[] = {
      {{"a", "--value"}, "--value needs a value"},
      {{"--flag=yes"}, "unknown option '--flag=yes'"},
      {{"--flag="}, "unknown option '--flag='"},
      {{"--flag=true"}, "unknown option '--flag=true'"},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseLine(c.args).error, c.error) << c.args.back();
}

// A tool with commands: each command's options are its own, the tool's
// hold after the command too, and "--" ends the options.
TEST(CommandLine, CommandsOwnTheirOptions) {
  const struct {
    Words args;
    std::string command;
    Words index;  // dump's --index values
    bool repair;  // check's --repair
    bool help;    // the tool's --help
    Words words;
    Words literal;
  } cases[] = {
      {{"dump", "f", "--index", "i", "t"}, "dump", {"i"}, false, false, {"f", "t"}, {}},
      {{"check", "f", "--repair"}, "check", {}, true, false, {"f"}, {}},
      // Another command's option is a word of its own for the tool to refuse.
      {{"check", "f", "--index", "i"}, "check", {}, false, false, {"f", "--index", "i"}, {}},
      {{"dump", "--help"}, "dump", {}, false, true, {}, {}},
      {{"--help", "dump"}, "dump", {}, false, true, {}, {}},
      {{"dump", "-h"}, "dump", {}, false, true, {}, {}},
      {{"dump", "f", "--", "--index", "-h", "check"},
       "dump",
       {},
       false,
       false,
       {"f"},
       {"--index", "-h", "check"}},
      // A command's name after the command is a plain word.
      {{"check", "dump"}, "check", {}, false, false, {"dump"}, {}},
      {{"frob", "x"}, "", {}, false, false, {"frob", "x"}, {}},
  };
  for (const auto& c : cases) {
    TCommandLine line;
    line.AddFlag("--help", false);
    for (const char* command : {"dump", "check"}) line.AddCommand(command);
    line.AddOption("--index", "dump");
    line.AddFlag("--repair", true, "check");
    ASSERT_EQ(line.Parse(c.args), "") << c.args[0];
    EXPECT_EQ(line.Command(), c.command) << c.args[0];
    EXPECT_EQ(line.Values("--index"), c.index) << c.args[0];
    EXPECT_EQ(line.Given("--repair"), c.repair) << c.args[0];
    EXPECT_EQ(line.Given("--help"), c.help) << c.args[0];
    EXPECT_EQ(line.Words(), c.words) << c.args[0];
    EXPECT_EQ(line.LiteralWords(), c.literal) << c.args[0];
    EXPECT_EQ(line.Owners("--index"), Words{"dump"});
    EXPECT_EQ(line.Owners("--help"), Words{});
  }
}

}  // namespace
}  // namespace tool_cli
