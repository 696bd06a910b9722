// The text of `brakvel-spin --help`, which is also the body of its manual
// page (help2man builds the page from it at build time, so the two never
// disagree). The marker styles and their examples are made from the spin
// engine's own table of styles.
#pragma once

#include <string>

namespace spin_tool {

std::string HelpText();

}  // namespace spin_tool
