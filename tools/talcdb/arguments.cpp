/*
 * Turns the arguments of the program into a TArguments, or throws TUsageError with a message for
 * the user. One table of commands and their options drives the work twice: it declares them to
 * TCommandLine before the parse, and afterwards tells which flags to copy out. TCommandLine splits
 * the line and leaves over the words it could not place; these are then sorted here into a
 * command, positional arguments and errors. ExpectPositional is a separate check on the finished
 * result, since the parse itself sets no limit on the number of positional arguments.
 */
#include "tools/talcdb/arguments.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "tools/command_line/command_line.h"
#include "tools/command_line/usage_messages.h"
#include "tools/talcdb/messages.h"
#include "tools/talcdb/tool_error.h"

namespace talcdb::tool {

namespace {

constexpr TCommandOption kPasswordFile{"--password-file", true};
constexpr TCommandOption kExclusive{"--exclusive", false};
constexpr TCommandOption kCollation{"--collation", true};

// The options of the tool itself, before or after the command.
constexpr const char* kToolFlags[] = {"--help", "--version"};

}  // namespace

// Built on the first call and kept until the program ends. A new flag needs only its entry here to
// reach TArguments::flags; an option with a value also needs a line in ParseArguments that reads
// it.
const std::vector<TCommandOptions>& CommandOptions() {
  static const std::vector<TCommandOptions> commands = {
      {"create", {kPasswordFile, {"--legacy-encryption", false}}},
      {"import", {{"--header", false}, kPasswordFile}},
      {"import-mythes", {kCollation, {"--legacy", false}}},
      {"dump", {{"--index", true}, {"--header", false}, kPasswordFile}},
      {"info", {kPasswordFile}},
      {"check", {{"--repair", false}, kPasswordFile}},
      {"recover", {kPasswordFile}},
      {"reindex", {kCollation, kPasswordFile}},
      {"find", {{"--ci", false}, {"--partial", false}, {"--all", false}, kPasswordFile}},
      {"lookup",
       {{"--nearest", false},
        {"--list", false},
        {"--senses", false},
        {"--batch", true},
        kExclusive,
        kPasswordFile}},
      {"filter",
       {{"--ci", false}, {"--no-partial", false}, {"--index", true}, kExclusive, kPasswordFile}},
      {"delete", {{"--where", true}, kPasswordFile}},
      {"list-thesauri", {}},
      {"update", {{"--where", true}, kPasswordFile}},
      {"rekey", {kPasswordFile, {"--new-password-file", true}, {"--legacy-encryption", false}}},
      {"help", {}},
  };
  return commands;
}

TArguments ParseArguments(int argc, const char* const* argv) {
  tool_cli::TCommandLine line;
  // The tool's flags, then each command with its own options: a flag of the
  // tool that refuses a value makes "--help=x" unknown.
  for (const char* flag : kToolFlags) line.AddFlag(flag);
  for (const TCommandOptions& command : CommandOptions()) {
    // The command must exist before its options, which are added to the subcommand looked up by
    // name.
    line.AddCommand(command.command);
    for (const TCommandOption& option : command.options) {
      if (option.takesValue) {
        line.AddOption(option.name, command.command);
      } else {
        line.AddFlag(option.name, true, command.command);
      }
    }
  }
  // argc must be at least 1, because argv[0] is skipped.
  const std::string error = line.Parse(std::vector<std::string>(argv + 1, argv + argc));
  if (!error.empty()) throw TUsageError(error);

  TArguments args;
  args.command = line.Command();
  std::vector<std::string> words = line.Words();
  // One dash is not enough: "-5" and "-" stay positional.
  const auto isOption = [](const std::string& word) {
    return word.size() > 1 && word[0] == '-' && word[1] == '-';
  };
  if (args.command.empty() && !words.empty() && !isOption(words.front())) {
    args.command = words.front();  // not a command of ours: RunCommand names it
    words.erase(words.begin());
  }
  for (const std::string& word : words) {
    if (!isOption(word)) {
      args.positional.push_back(word);
      continue;
    }
    const std::string name = word.substr(0, word.find('='));
    const std::vector<std::string> owners = line.Owners(name);
    if (owners.empty()) throw TUsageError(fmt::format(tool_cli::kMsgUnknownOption, word));
    if (line.Command().empty()) throw TUsageError(fmt::format(kMsgOptionBeforeCommand, word));
    // For "check f --index i" the owners are joined as "dump, filter".
    throw TUsageError(
        fmt::format(kMsgOtherCommandsOption, name, args.command, fmt::join(owners, ", ")));
  }
  // Added without the option test, so "--index" after "--" is positional.
  for (const std::string& word : line.LiteralWords()) args.positional.push_back(word);

  // Value gives an empty text when this command does not own the option, but raises for a name
  // that no table entry has.
  args.passwordFile = line.Value("--password-file");
  args.newPasswordFile = line.Value("--new-password-file");
  args.index = line.Value("--index");
  args.where = line.Value("--where");
  args.batch = line.Value("--batch");
  args.collation = line.Value("--collation");
  args.whereGiven = line.Given("--where");
  // An empty filter accepts every record: too easy a way to change them all.
  if (args.whereGiven && args.where.find_first_not_of(" \t") == std::string::npos) {
    // Both "--where=" and a filter of blanks and tabs end here.
    throw TUsageError(kMsgWhereNeedsFilter);
  }
  for (const char* flag : kToolFlags) {
    if (line.Given(flag)) args.flags.emplace_back(flag);
  }
  for (const TCommandOptions& command : CommandOptions()) {
    if (command.command != args.command) continue;
    for (const TCommandOption& option : command.options) {
      // Flags follow the table's order, once each: "find --all --ci" gives --ci, then --all.
      if (!option.takesValue && line.Given(option.name)) args.flags.emplace_back(option.name);
    }
  }
  return args;
}

void ExpectPositional(const TArguments& args, std::size_t least, std::size_t most,
                      const char* usage) {
  // Both bounds are inclusive; equal bounds ask for an exact count.
  if (args.positional.size() < least || args.positional.size() > most) {
    throw TUsageError(fmt::format(kMsgUsage, usage));
  }
}

}  // namespace talcdb::tool
