// Line breaks of text written to plain-text files.
//
// Rewritten copies are saved with every line ended by CR LF, whether the copy
// came from the window or from the batch rewriter; this is the one rule both use.
#pragma once

#include <string>
#include <string_view>

namespace spin {

// Every line of `text` followed by CR LF: CR LF, a lone CR and a lone LF each
// end a line, and a last line without a break gets one. Empty stays empty.
std::string WithCrLfLines(std::string_view text);

}  // namespace spin
