#include "tools/command_line/command_line.h"

#include <fmt/format.h>

#include <algorithm>

#include "tools/command_line/usage_messages.h"

namespace tool_cli {

void PrepareApp(CLI::App& app) {
  app.set_help_flag();
  app.allow_extras();
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

std::string Parse(CLI::App& app, std::vector<std::string> args,
                  const std::vector<const char*>& flags) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.size() > 3 && a.rfind("--", 0) == 0 && a.find('=') == a.size() - 1) {
      const CLI::Option* option = app.get_option_no_throw(a.substr(0, a.size() - 1));
      if (option != nullptr && option->get_items_expected_max() > 0) {
        args[i].pop_back();
        args.insert(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::string());
        ++i;
      }
    }
  }
  const std::string last = args.empty() ? std::string() : args.back();
  std::reverse(args.begin(), args.end());  // CLI11 takes the words from the back
  try {
    app.parse(args);
  } catch (const CLI::ArgumentMismatch&) {
    // Values are taken whatever they look like, so only an option that ends
    // the line can miss its value.
    return fmt::format(kMsgNeedsValue, last);
  } catch (const CLI::ParseError& e) {
    return e.what();
  }
  for (const char* flag : flags) {
    for (const std::string& result : app.get_option(flag)->results()) {
      if (result != "true") return fmt::format(kMsgUnknownOption, flag + ("=" + result));
    }
  }
  return {};
}

}  // namespace tool_cli
