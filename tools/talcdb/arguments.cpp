#include "tools/talcdb/arguments.h"

#include "tools/talcdb/tool_error.h"

namespace talcdb::tool {

TArguments ParseArguments(int argc, const char* const* argv) {
  TArguments args;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--password-file" || word == "--index" || word == "--batch" ||
        word == "--collation" || word == "--where") {
      if (i + 1 >= argc) throw TToolError(word + " needs a value");
      (word == "--index"       ? args.index
       : word == "--batch"     ? args.batch
       : word == "--collation" ? args.collation
       : word == "--where"     ? args.where
                               : args.passwordFile) = argv[++i];
      if (word == "--where") {
        // An empty filter accepts every record: too easy a way to change them all.
        if (args.where.find_first_not_of(" \t") == std::string::npos) {
          throw TToolError("--where needs a filter expression");
        }
        args.whereGiven = true;
      }
    } else if (word == "--ci" || word == "--partial" || word == "--nearest" || word == "--list" ||
               word == "--no-partial" || word == "--repair" || word == "--legacy" ||
               word == "--all" || word == "--header" || word == "--exclusive" || word == "--help" || word == "--version") {
      args.flags.push_back(word);
    } else if (word == "-h") {
      args.flags.push_back("--help");
    } else if (word.size() > 1 && word[0] == '-' && word[1] == '-') {
      throw TToolError("unknown option '" + word + "'");
    } else if (args.command.empty()) {
      args.command = word;
    } else {
      args.positional.push_back(word);
    }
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
