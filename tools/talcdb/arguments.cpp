#include "tools/talcdb/arguments.h"

#include <fmt/format.h>

#include "tools/command_line/command_line.h"
#include "tools/command_line/usage_messages.h"
#include "tools/talcdb/messages.h"
#include "tools/talcdb/tool_error.h"

namespace talcdb::tool {

namespace {

constexpr const char* kFlags[] = {"--ci",     "--partial", "--nearest", "--list",   "--no-partial",
                                  "--repair", "--legacy",  "--all",     "--header", "--exclusive",
                                  "--help",   "--version", "--senses"};

}  // namespace

TArguments ParseArguments(int argc, const char* const* argv) {
  tool_cli::TCommandLine line;
  for (const char* flag : kFlags) line.AddFlag(flag);
  for (const char* option : {"--password-file", "--index", "--where", "--batch", "--collation"}) {
    line.AddOption(option);
  }
  const std::string error = line.Parse(std::vector<std::string>(argv + 1, argv + argc));
  if (!error.empty()) throw TUsageError(error);

  TArguments args;
  args.passwordFile = line.Value("--password-file");
  args.index = line.Value("--index");
  args.where = line.Value("--where");
  args.batch = line.Value("--batch");
  args.collation = line.Value("--collation");
  args.whereGiven = line.Given("--where");
  // An empty filter accepts every record: too easy a way to change them all.
  if (args.whereGiven && args.where.find_first_not_of(" \t") == std::string::npos) {
    throw TUsageError(kMsgWhereNeedsFilter);
  }
  // The command and its positional arguments are the words of no option.
  for (const std::string& word : line.Words()) {
    if (word.size() > 1 && word[0] == '-' && word[1] == '-') {
      throw TUsageError(fmt::format(tool_cli::kMsgUnknownOption, word));
    }
    (args.command.empty() ? args.command : args.positional.emplace_back()) = word;
  }
  for (const char* flag : kFlags) {
    if (line.Given(flag)) args.flags.emplace_back(flag);
  }
  return args;
}

void ExpectPositional(const TArguments& args, std::size_t least, std::size_t most,
                      const char* usage) {
  if (args.positional.size() < least || args.positional.size() > most) {
    throw TUsageError(fmt::format(kMsgUsage, usage));
  }
}

}  // namespace talcdb::tool
