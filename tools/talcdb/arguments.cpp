#include "tools/talcdb/arguments.h"

#include "tools/talcdb/tool_error.h"

namespace talcdb::tool {

const char kUsage[] =
    "usage: talcdb create FILE SCHEMA [--password-file F]\n"
    "       talcdb import FILE TABLE TSV [--password-file F]\n"
    "       talcdb import-mythes FILE DAT [--legacy]\n"
    "       talcdb dump FILE TABLE [--index NAME] [--password-file F]\n"
    "       talcdb info FILE [--password-file F]\n"
    "       talcdb check FILE [--password-file F]\n"
    "       talcdb reindex FILE [--collation NAME] [--password-file F]\n"
    "       talcdb find FILE TABLE FIELDS VALUES [--ci] [--partial] [--password-file F]\n"
    "       talcdb lookup FILE WORD [--nearest] [--list] [--password-file F]\n"
    "       talcdb lookup FILE --batch WORDLIST [--nearest] [--password-file F]\n"
    "       talcdb filter FILE TABLE EXPR [--ci] [--no-partial] [--index NAME] [--password-file F]\n"
    "       talcdb delete FILE TABLE FIELDS VALUES [--password-file F]\n"
    "       talcdb update FILE TABLE FIELDS VALUES SET FIELD=VALUE... [--password-file F]\n";

TArguments ParseArguments(int argc, const char* const* argv) {
  TArguments args;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--password-file" || word == "--index" || word == "--batch" ||
        word == "--collation") {
      if (i + 1 >= argc) throw TToolError(word + " needs a value");
      (word == "--index"       ? args.index
       : word == "--batch"     ? args.batch
       : word == "--collation" ? args.collation
                               : args.passwordFile) = argv[++i];
    } else if (word == "--ci" || word == "--partial" || word == "--nearest" || word == "--list" ||
               word == "--no-partial" || word == "--legacy") {
      args.flags.push_back(word);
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
