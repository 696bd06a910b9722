// The help of `talcdb`: `talcdb --help` (every command's usage and the common
// options), `talcdb help COMMAND` and `talcdb COMMAND --help` (one command,
// with what it does). The same text is the body of the manual page, which
// help2man builds from `talcdb --help` at build time. A test checks that
// every usage line a command prints for a wrong call is one of these.
#pragma once

#include <string>
#include <vector>

namespace talcdb::tool {

struct TCommandHelp {
  const char* name;
  const char* summary;      // one line
  const char* usage;        // lines after "talcdb ", one form each
  const char* description;  // paragraphs, lines indented by two blanks
};

const std::vector<TCommandHelp>& CommandHelps();

// "usage: talcdb ..." with every form of every command.
std::string UsageText();
// The usage, a sentence on each command, the options and where to read more.
std::string GeneralHelp();
// One command's usage and description; TToolError for an unknown command.
std::string CommandHelp(const std::string& command);

}  // namespace talcdb::tool
