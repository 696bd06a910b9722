// TCommandLine: a tool's command line, read with CLI11 under the tools' own
// rules, the same for every tool.
//
// CLI11 splits the words: an option's value follows after a blank or after
// "=", and is the next word whatever it looks like; flags take none. Where
// its rules differ from ours, ours hold: "--prefix=" gives --prefix an empty
// value (CLI11 would take the next word), "-h" is --help only when it stands
// alone ("-hx" is a word of its own, not -h and -x), a flag that refuses a
// value and is given one ("--spans=yes") is an unknown option, and the
// messages are ours, not CLI11's. Only this file's source includes CLI11, so
// its static objects are made once and the tools compile without it.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace tool_cli {

class TCommandLine {
 public:
  TCommandLine();
  ~TCommandLine();
  TCommandLine(const TCommandLine&) = delete;
  TCommandLine& operator=(const TCommandLine&) = delete;

  // "--name"; "-h" alone stands for "--help". A flag that refuses a value
  // makes "--name=..." an unknown option; one that does not ignores it.
  void AddFlag(const std::string& name, bool refusesValue = true);
  // "--name VALUE" or "--name=VALUE".
  void AddOption(const std::string& name);

  // Reads args (without the program name). Returns the message for a wrong
  // line in our words ("--style needs a value", "unknown option
  // '--spans=yes'"), or an empty text.
  std::string Parse(std::vector<std::string> args);

  bool Given(const std::string& name) const;
  // The option's values, one each time it was given, in order.
  std::vector<std::string> Values(const std::string& name) const;
  // The last of them; empty when it was not given.
  std::string Value(const std::string& name) const;
  // The words that belong to no option, in order: the positional words and
  // unknown options ("--colour", "--").
  std::vector<std::string> Words() const;

 private:
  // An option added under the name, or null (CLI11's own search by name
  // costs more); Find raises CLI::OptionNotFound for a name never added.
  const CLI::Option* Added(const std::string& name) const;
  const CLI::Option& Find(const std::string& name) const;

  std::unique_ptr<CLI::App> app_;
  std::vector<std::pair<std::string, const CLI::Option*>> options_;
  std::vector<std::string> refusingFlags_;
};

}  // namespace tool_cli
