// Reading a tool's command line with CLI11 under the tools' own rules.
//
// CLI11 splits the words: an option's value follows after a blank or after
// "=", "-h" and the other flags take none. Where its rules differ from ours,
// ours hold: "--prefix=" gives --prefix an empty value (CLI11 would take the
// next word), a flag given a value ("--spans=yes") is an unknown option, and
// the messages are ours, not CLI11's. The app is made with allow_extras(), so
// that the words it does not know come back in their order.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace tool_cli {

// An app that answers no --help of its own (the tools have theirs), takes
// the last of an option given twice and keeps the words it does not know.
void PrepareApp(CLI::App& app);

// Parses args (without the program name). Returns the message for a wrong
// line in our words ("--style needs a value", "unknown option '--spans=yes'"),
// or an empty text. flags are the flags that take no value.
std::string Parse(CLI::App& app, std::vector<std::string> args,
                  const std::vector<const char*>& flags);

}  // namespace tool_cli
