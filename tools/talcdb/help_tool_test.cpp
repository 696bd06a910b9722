// talcdb's help end to end: --help, help COMMAND, COMMAND --help and
// --version on standard output with status 0, the usage a wrong call prints
// being the help's own, and the manual page made from the same text.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tools/talcdb/help_text.h"
#include "tools/talcdb/tool_run_fixture.h"

namespace {

using HelpToolTest = TalcdbRunTest;

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST_F(HelpToolTest, HelpAndVersionGoToStandardOutput) {
  const TRun help = Run("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  for (const talcdb::tool::TCommandHelp& c : talcdb::tool::CommandHelps()) {
    EXPECT_NE(help.out.find("talcdb " + FirstLine(c.usage) + "\n"), std::string::npos) << c.name;
    EXPECT_NE(help.out.find(c.summary), std::string::npos) << c.name;
  }
  EXPECT_EQ(Run("-h").out, help.out);
  EXPECT_EQ(Run("help").out, help.out);

  for (const char* arguments : {"help delete", "delete --help", "delete -h"}) {
    const TRun r = Run(arguments);
    EXPECT_EQ(r.status, 0) << arguments;
    EXPECT_EQ(r.out.rfind("Usage: talcdb delete FILE TABLE FIELDS VALUES", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\n  or: talcdb delete FILE TABLE --where EXPR"), std::string::npos);
    EXPECT_NE(r.out.find("filter expression"), std::string::npos) << r.out;
  }
  const TRun unknown = Run("help frobnicate");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(FirstLine(unknown.err), "talcdb: unknown command 'frobnicate'");
  // The usage text follows, as a call without a command shows it, and a
  // command run by that name is told the same.
  const TRun bare = Run("");
  EXPECT_EQ(bare.status, 2);
  ASSERT_EQ(bare.err.rfind("talcdb: usage: talcdb ", 0), 0u) << bare.err;
  EXPECT_EQ(unknown.err, "talcdb: unknown command 'frobnicate'\n" + bare.err.substr(8));
  EXPECT_EQ(Run("frobnicate").err, unknown.err);

  std::ifstream license(std::string(BRAKVEL_SOURCE_DIR) + "/LICENSE");
  std::string copyright;
  std::getline(license, copyright);
  ASSERT_EQ(copyright.rfind("Copyright (c) ", 0), 0u);
  const TRun version = Run("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("talcdb (Brakvel Article Rewriter) ", 0), 0u) << version.out;
  EXPECT_NE(version.out.find("\n" + copyright + "\n"), std::string::npos) << version.out;
  EXPECT_NE(version.out.find("MIT"), std::string::npos);
}

// A command called without its arguments (or, when it takes none, with one)
// prints one of the usage lines of its help, so the two cannot drift apart.
TEST_F(HelpToolTest, AWrongCallPrintsTheUsageOfTheHelp) {
  for (const talcdb::tool::TCommandHelp& c : talcdb::tool::CommandHelps()) {
    const bool takesArguments = std::string(c.usage).find(' ') != std::string::npos;
    const TRun r = Run(takesArguments ? std::string(c.name) : std::string(c.name) + " extra");
    EXPECT_EQ(r.status, 2) << c.name;
    const std::string prefix = "talcdb: usage: talcdb ";
    ASSERT_EQ(r.err.rfind(prefix, 0), 0u) << c.name << ": " << r.err;
    const std::string usage = FirstLine(r.err.substr(prefix.size()));
    EXPECT_NE(std::string(c.usage).find(usage), std::string::npos)
        << c.name << ": '" << usage << "' is not in the help";
  }
}

TEST_F(HelpToolTest, TheManualPageIsMadeFromTheHelp) {
  std::ifstream in(BRAKVEL_MAN_DIR "/talcdb.1");
  ASSERT_TRUE(in) << "no manual page in " BRAKVEL_MAN_DIR;
  const std::string page(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(page.find(".TH TALCDB \"1\""), std::string::npos);
  // Each command's summary, as roff writes a hyphen.
  for (const talcdb::tool::TCommandHelp& c : talcdb::tool::CommandHelps()) {
    std::string summary;
    for (const char ch : std::string(c.summary)) {
      summary += ch == '-' ? std::string("\\-") : std::string(1, ch);
    }
    EXPECT_NE(page.find(summary), std::string::npos) << summary;
  }
  EXPECT_NE(page.find("Brakvel Article Rewriter"), std::string::npos);
}

}  // namespace
