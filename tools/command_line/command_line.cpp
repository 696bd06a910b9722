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

void TCommandLine::AddFlag(const std::string& name, bool refusesValue) {
  options_.emplace_back(name, app_->add_flag(name));
  if (refusesValue) refusingFlags_.push_back(name);
}

void TCommandLine::AddOption(const std::string& name) {
  options_.emplace_back(name, app_->add_option(name));
}

const CLI::Option* TCommandLine::Added(const std::string& name) const {
  for (const auto& [added, option] : options_) {
    if (added == name) return option;
  }
  return nullptr;
}

const CLI::Option& TCommandLine::Find(const std::string& name) const {
  const CLI::Option* option = Added(name);
  if (option == nullptr) throw CLI::OptionNotFound(name);  // a fault of the tool
  return *option;
}

std::string TCommandLine::Parse(std::vector<std::string> args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string& a = args[i];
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

bool TCommandLine::Given(const std::string& name) const { return Find(name).count() > 0; }

std::vector<std::string> TCommandLine::Values(const std::string& name) const {
  return Find(name).results();
}

std::string TCommandLine::Value(const std::string& name) const {
  const std::vector<std::string>& results = Find(name).results();
  return results.empty() ? std::string() : results.back();
}

std::vector<std::string> TCommandLine::Words() const { return app_->remaining(); }

}  // namespace tool_cli
