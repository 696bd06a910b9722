// The command line of `talcdb`: a command, its positional arguments and the
// options (--password-file FILE, --index NAME, --where EXPR, --batch
// WORDLIST and flags such as --ci), which may stand anywhere after the
// command. CLI11 reads it under the tools' rules (tools/command_line).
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
                                   // --all, --header, --exclusive, --help
  std::string batch;               // --batch WORDLIST
  std::string collation;           // --collation NAME
};

// Raises TToolError on an unknown option or an option without its value.
TArguments ParseArguments(int argc, const char* const* argv);

// Raises TToolError with the command's usage unless there are between
// least and most positional arguments.
void ExpectPositional(const TArguments& args, std::size_t least, std::size_t most,
                      const char* usage);

}  // namespace talcdb::tool
