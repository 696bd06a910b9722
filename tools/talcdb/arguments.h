// The command line of `talcdb`: a command, its positional arguments and the
// options that command owns (--password-file FILE, --index NAME, --where
// EXPR, --batch WORDLIST and flags such as --ci), which may stand anywhere
// after the command. Each command is a CLI11 subcommand with its own
// options (CommandOptions); an option of another command is a usage error.
// "--" ends the options: every word after it is a positional argument.
// CLI11 reads the line under the tools' rules (tools/command_line).
#pragma once

#include <string>
#include <vector>

namespace talcdb::tool {

struct TArguments {
  std::string command;
  std::vector<std::string> positional;
  std::string passwordFile;
  std::string newPasswordFile;  // --new-password-file F (rekey)
  std::string index;
  std::string where;               // --where EXPR
  bool whereGiven = false;         // --where was given (its EXPR is never blank)
  std::vector<std::string> flags;  // --ci, --partial, --nearest, --list, --legacy, --repair,
                                   // --all, --header, --exclusive, --help, ...
  std::string batch;               // --batch WORDLIST
  std::string collation;           // --collation NAME
};

// One option of a command: "--index" and whether it takes a value.
struct TCommandOption {
  const char* name;
  bool takesValue;
};

struct TCommandOptions {
  const char* command;
  std::vector<TCommandOption> options;
};

// Every command and the options it owns, in the order of the help.
const std::vector<TCommandOptions>& CommandOptions();

// Raises TUsageError on an unknown command or option, an option of another
// command, or an option without its value.
TArguments ParseArguments(int argc, const char* const* argv);

// Raises TToolError with the command's usage unless there are between
// least and most positional arguments.
void ExpectPositional(const TArguments& args, std::size_t least, std::size_t most,
                      const char* usage);

}  // namespace talcdb::tool
