// Recognition of variation groups in an article: the work list of innermost
// groups with its nested mark, and the options of a group.
//
// Markers are never escaped: every marker character counts. Unbalanced markers
// are plain text as long as they do not pair up.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "spin/marker_set.h"

namespace spin {

// Put in front of a work-list entry whose group was found nested.
inline constexpr char kNestedMark = '@';

// The innermost groups of `text`, left to right, each character for character
// as in the text, markers included. An entry starting with kNestedMark is a
// group for which more than one Open was seen since the previous entry (or the
// start): it lies inside another group, or follows an unmatched Open.
std::vector<std::string> CollectGroups(std::string_view text, const TMarkerSet& markers);
std::vector<std::string> CollectGroups(std::string_view text);  // current markers

// The options of a group: its pieces between any two marker characters, in
// order, empty pieces dropped, not trimmed.
std::vector<std::string> GroupOptions(std::string_view group, const TMarkerSet& markers);

}  // namespace spin
