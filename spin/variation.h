// Building a variation group from the lines of the variation panel, the
// colour a new group gets from the colour of the text around it, and the
// options of a multi-line variation. Pure functions; the workspace applies
// their results to the editors.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "spin/marker_set.h"

namespace spin {

// Colours as 0x00BBGGRR, the layout of the editor's colour values.
using TColour = std::uint32_t;
inline constexpr TColour kNestBlue = 0x00FF0000;    // RGB 0, 0, 255
inline constexpr TColour kNestRed = 0x000000FF;     // RGB 255, 0, 0
inline constexpr TColour kNestGreen = 0x00008000;   // RGB 0, 128, 0
inline constexpr TColour kNestPurple = 0x00800080;  // RGB 128, 0, 128

// Open + the non-empty options joined by Separator + Close; the first
// character of every option is upper-cased when `capital` is set and
// lower-cased otherwise. Options are not trimmed. No option: Open + Close.
std::string BuildGroup(const std::vector<std::string>& options, bool capital,
                       const TMarkerSet& markers);

// True when the text is not empty and its first character has a different
// lower-case form.
bool StartsWithCapital(std::string_view text);

// The colour of a group inserted into text of colour `around`: blue in plain
// text, red in blue, green in red, purple in green, and blue again in purple
// or any other colour.
TColour NestingColour(TColour around);

// The options of a multi-line variation panel: every template line marks the
// start of a new option, so the text is cut at each template line (exact
// case) and at each separator character; every piece is trimmed of
// characters 0 to 32 and may keep inner line breaks. Pieces that trim to
// nothing stay as empty entries.
std::vector<std::string> SplitMultilineOptions(std::string_view panel_text,
                                               std::string_view template_line, char separator);

}  // namespace spin
