#include "tools/talcdb/arguments.h"

#include <fmt/format.h>

#include "tools/command_line/command_line.h"
#include "tools/command_line/usage_messages.h"
#include "tools/talcdb/tool_error.h"

namespace talcdb::tool {

namespace {

constexpr const char* kFlags[] = {"--ci",         "--partial",   "--nearest", "--list",
                                  "--no-partial", "--repair",    "--legacy",  "--all",
                                  "--header",     "--exclusive", "--help",    "--version"};

}  // namespace

TArguments ParseArguments(int argc, const char* const* argv) {
  TArguments args;
  CLI::App app;
  tool_cli::PrepareApp(app);
  for (const char* flag : kFlags) app.add_flag(flag == std::string("--help") ? "--help,-h" : flag);
  app.add_option("--password-file", args.passwordFile);
  app.add_option("--index", args.index);
  app.add_option("--where", args.where);
  app.add_option("--batch", args.batch);
  app.add_option("--collation", args.collation);
  const std::string error = tool_cli::Parse(app, std::vector<std::string>(argv + 1, argv + argc),
                                            {std::begin(kFlags), std::end(kFlags)});
  if (!error.empty()) throw TToolError(error);

  args.whereGiven = app.count("--where") > 0;
  // An empty filter accepts every record: too easy a way to change them all.
  if (args.whereGiven && args.where.find_first_not_of(" \t") == std::string::npos) {
    throw TToolError("--where needs a filter expression");
  }
  // The command and its positional arguments are the words CLI11 left.
  for (const std::string& word : app.remaining()) {
    if (word.size() > 1 && word[0] == '-' && word[1] == '-') {
      throw TToolError(fmt::format(tool_cli::kMsgUnknownOption, word));
    }
    (args.command.empty() ? args.command : args.positional.emplace_back()) = word;
  }
  for (const char* flag : kFlags) {
    if (app.count(flag) > 0) args.flags.push_back(flag);
  }
  return args;
}

void ExpectPositional(const TArguments& args, std::size_t least, std::size_t most,
                      const char* usage) {
  if (args.positional.size() < least || args.positional.size() > most) {
    throw TToolError(std::string("usage: talcdb ") + usage);
  }
}

}  // namespace talcdb::tool
