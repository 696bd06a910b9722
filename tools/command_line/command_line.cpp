#include "tools/command_line/command_line.h"

#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <algorithm>

#include "tools/command_line/usage_messages.h"

namespace tool_cli {

TCommandLine::TCommandLine() : app_(std::make_unique<CLI::App>()) {
  app_->set_help_flag();  // the tools answer --help themselves
  app_->allow_extras();   // and name what they do not know in their own words
  // Every value is kept; Value() takes the last, as a repeated option always did.
  app_->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

TCommandLine::~TCommandLine() = default;

void TCommandLine::AddCommand(const std::string& command) {
  CLI::App* sub = app_->add_subcommand(command);
  sub->set_help_flag();
  sub->allow_extras();
  commands_.push_back(command);
  // One command a line: another command's name after it is a plain word.
  app_->require_subcommand(0, 1);
  // The tool's own options hold after the command too.
  const std::vector<TAdded> added = options_;
  for (const TAdded& a : added) {
    if (a.command.empty()) Add(a.name, a.option->get_items_expected_max() == 0, command, true);
  }
}

void TCommandLine::Add(const std::string& name, bool flag, const std::string& command,
                       bool toolWide) {
  CLI::App& app = command.empty() ? *app_ : *app_->get_subcommand(command);
  options_.push_back({command, name, flag ? app.add_flag(name) : app.add_option(name), toolWide});
  if (!command.empty() || toolWide) return;
  for (const std::string& c : commands_) Add(name, flag, c, true);
}

void TCommandLine::AddFlag(const std::string& name, bool refusesValue, const std::string& command) {
  Add(name, true, command, false);
  if (refusesValue) refusingFlags_.push_back(name);
}

void TCommandLine::AddOption(const std::string& name, const std::string& command) {
  Add(name, false, command, false);
}

const CLI::Option* TCommandLine::Added(const std::string& name) const {
  // The command's own first, then the tool's.
  for (const TAdded& added : options_) {
    if (added.name == name && !added.command.empty() && added.command == command_)
      return added.option;
  }
  for (const TAdded& added : options_) {
    if (added.name == name && added.command.empty()) return added.option;
  }
  return nullptr;
}

std::vector<std::string> TCommandLine::Owners(const std::string& name) const {
  std::vector<std::string> owners;
  for (const TAdded& added : options_) {
    if (added.name == name && !added.command.empty() && !added.toolWide)
      owners.push_back(added.command);
  }
  return owners;
}

std::vector<const CLI::Option*> TCommandLine::Find(const std::string& name) const {
  // The tool's own option (given before the command or after it) and the
  // command's; another command's option is never given to this one.
  std::vector<const CLI::Option*> found;
  bool known = false;
  for (const TAdded& added : options_) {
    if (added.name != name) continue;
    known = true;
    if (added.command.empty() || added.command == command_) found.push_back(added.option);
  }
  if (!known) throw CLI::OptionNotFound(name);  // a fault of the tool
  return found;
}

std::string TCommandLine::Parse(std::vector<std::string> args) {
  // The command: the first word that is no option (the tool's own options
  // take no value before it).
  command_.clear();
  if (!commands_.empty()) {
    for (const std::string& a : args) {
      if (a == "--") break;
      if (a.size() > 1 && a[0] == '-') continue;
      if (std::find(commands_.begin(), commands_.end(), a) != commands_.end()) command_ = a;
      break;
    }
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string& a = args[i];
    if (a == "--" && !commands_.empty()) break;  // the rest are plain words
    // CLI11 would read "-hx" as -h and -x; to us it is a word of its own.
    if (a == "-h" && Added("--help") != nullptr) a = "--help";
    if (a.size() <= 2 || a.rfind("--", 0) != 0) continue;
    const std::size_t equals = a.find('=');
    const std::string name = a.substr(0, equals);
    const CLI::Option* option = Added(name);
    if (option == nullptr) continue;
    if (option->get_items_expected_max() == 0) {
      if (equals != std::string::npos &&
          std::find(refusingFlags_.begin(), refusingFlags_.end(), name) != refusingFlags_.end()) {
        return fmt::format(kMsgUnknownOption, a);
      }
    } else if (equals == std::string::npos) {
      ++i;  // the next word is the value, whatever it looks like
    } else if (equals + 1 == a.size()) {
      // CLI11 reads "--prefix=" as --prefix waiting for the next word.
      a.pop_back();
      args.insert(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::string());
      ++i;
    }
  }
  const std::string last = args.empty() ? std::string() : args.back();
  std::reverse(args.begin(), args.end());  // CLI11 takes the words from the back
  try {
    app_->parse(args);
  } catch (const CLI::ArgumentMismatch&) {
    // Values are taken whatever they look like, so only an option that ends
    // the line can miss its value.
    return fmt::format(kMsgNeedsValue, last);
  } catch (const CLI::ParseError& e) {
    return e.what();
  }
  return {};
}

bool TCommandLine::Given(const std::string& name) const {
  for (const CLI::Option* option : Find(name)) {
    if (option->count() > 0) return true;
  }
  return false;
}

std::vector<std::string> TCommandLine::Values(const std::string& name) const {
  std::vector<std::string> values;
  for (const CLI::Option* option : Find(name)) {
    const std::vector<std::string>& results = option->results();
    values.insert(values.end(), results.begin(), results.end());
  }
  return values;
}

std::string TCommandLine::Value(const std::string& name) const {
  const std::vector<std::string> results = Values(name);
  return results.empty() ? std::string() : results.back();
}

std::vector<std::string> TCommandLine::Words() const {
  if (command_.empty()) return app_->remaining();
  return app_->get_subcommand(command_)->remaining();
}

std::vector<std::string> TCommandLine::LiteralWords() const {
  if (command_.empty()) return {};
  return app_->remaining();
}

}  // namespace tool_cli
