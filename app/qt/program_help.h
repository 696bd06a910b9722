// The text of `brakvel-rewriter --help`, which is also the body of its manual
// page (help2man builds the page from it at build time). The program prints
// it, and its --version text, before it opens a window, so both work on a
// machine without a display.
#pragma once

#include <string>

namespace brakvel::qt {

std::string ProgramHelp();

// When the arguments ask for help or the version: the text to print.
// Otherwise empty, and the program starts its window.
std::string HelpOrVersionRequested(int argc, const char* const* argv);

}  // namespace brakvel::qt
