/*
 * Builds the text of a variation group, picks its colour, and cuts a multi-line panel into
 * options. The functions keep no state and leave the string work to the shared string manager.
 */
#include "spin/variation.h"

#include "spin/caret_scan.h"
#include "spin/string_manager.h"
#include "spin/utf8.h"

namespace spin {

std::string BuildGroup(const std::vector<std::string>& options, bool capital,
                       const TMarkerSet& markers) {
  const TStringManager& sm = StringManager();
  const std::string separator(1, markers.Separator);
  std::string joined;
  for (std::string option : options) {
    // Besides avoiding doubled separators, this protects the case change below, which raises a
    // range error for position 1 of an empty string.
    if (option.empty()) continue;
    if (capital) {
      sm.UpperChar(option, 1);
    } else {
      sm.LowerChar(option, 1);
    }
    joined += option;
    joined += separator;
  }
  // Drops the final separator.
  joined = sm.TextBeforeLast(separator, joined);
  return markers.Open + joined + markers.Close;
}

bool StartsWithCapital(std::string_view text) {
  if (text.empty()) return false;
  std::size_t i = 0;
  const char32_t first = DecodeUtf8(text, i);
  // Characters without case, such as digits, equal their lower-case form and give false.
  return StringManager().LowerChar(first) != first;
}

TColour NestingColour(TColour around) {
  switch (around) {
    case kNestBlue:
      return kNestRed;
    case kNestRed:
      return kNestGreen;
    case kNestGreen:
      return kNestPurple;
    default:
      return kNestBlue;
  }
}

std::vector<std::string> SplitMultilineOptions(std::string_view panel_text,
                                               std::string_view template_line, char separator) {
  const TStringManager& sm = StringManager();
  // Turning template lines into separators first lets one split handle both kinds of cut.
  const std::string cut = sm.ReplaceAll(template_line, std::string(1, separator), panel_text, false,
                                        false, false, TCharSet());
  std::vector<std::string> options = sm.SplitByChars(cut, TCharSet().Include(separator));
  // Trimming follows the split, so a piece of blanks becomes an empty entry, which BuildGroup
  // skips.
  for (std::string& option : options) option = TrimControls(option);
  return options;
}

}  // namespace spin
