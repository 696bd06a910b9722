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
//
// A tool with commands ("talcdb dump FILE TABLE --index NAME") declares each
// as a CLI11 subcommand with the options it owns; the options added without
// a command belong to the tool as a whole. The command is the first word
// that is no option; after it, only its own options and the tool's are
// options, and "--" ends them: every word after it is a plain word
// (LiteralWords), whatever it looks like.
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

  // A command of the tool, with options of its own.
  void AddCommand(const std::string& command);
  // "--name"; "-h" alone stands for "--help". A flag that refuses a value
  // makes "--name=..." an unknown option; one that does not ignores it.
  // With a command (added before), the flag is that command's alone.
  void AddFlag(const std::string& name, bool refusesValue = true, const std::string& command = {});
  // "--name VALUE" or "--name=VALUE"; the command's alone when one is named.
  void AddOption(const std::string& name, const std::string& command = {});

  // Reads args (without the program name). Returns the message for a wrong
  // line in our words ("--style needs a value", "unknown option
  // '--spans=yes'"), or an empty text.
  std::string Parse(std::vector<std::string> args);

  // The command the line names; empty when none (or the tool has none).
  const std::string& Command() const { return command_; }
  // The commands that own an option of that name, in the order they were added.
  std::vector<std::string> Owners(const std::string& name) const;

  bool Given(const std::string& name) const;
  // The option's values, one each time it was given, in order.
  std::vector<std::string> Values(const std::string& name) const;
  // The last of them; empty when it was not given.
  std::string Value(const std::string& name) const;
  // The words that belong to no option, in order: the positional words and
  // unknown options ("--colour"; "--" too in a tool without commands),
  // without the command itself and the words after "--".
  std::vector<std::string> Words() const;
  // A command's words after "--", in order.
  std::vector<std::string> LiteralWords() const;

 private:
  // The option of that name the line's command (or the tool) has, or null
  // (CLI11's own search by name costs more).
  const CLI::Option* Added(const std::string& name) const;
  // The tool's option of that name and the command's, as they apply to the
  // line; raises CLI::OptionNotFound for a name never added at all.
  std::vector<const CLI::Option*> Find(const std::string& name) const;

  struct TAdded {
    std::string command;  // empty: the tool's own
    std::string name;
    const CLI::Option* option;
    bool toolWide;  // a copy of the tool's own option in a command
  };
  // Adds one flag or option to the tool (command empty) or to a command.
  void Add(const std::string& name, bool flag, const std::string& command, bool toolWide);

  std::unique_ptr<CLI::App> app_;
  std::vector<TAdded> options_;
  std::vector<std::string> refusingFlags_;
  std::vector<std::string> commands_;
  std::string command_;
};

}  // namespace tool_cli
