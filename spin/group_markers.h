// GroupMarkers: which marker characters of an article belong to variation
// groups. The markers pair up as the rewriter pairs them (a Close closes the
// nearest unclosed Open before it); a separator is a marker only inside a
// paired group. Everything else that looks like a marker is the writer's own
// text: a hyphen in "co-op", a bar in a table, an Open that never closes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "spin/marker_set.h"

namespace spin {

// The byte offsets in `text` of the Opens and Closes of its groups and of the
// Separators inside them, increasing. Markers are ASCII, so no offset falls
// inside a multi-byte UTF-8 character.
std::vector<std::int32_t> GroupMarkerOffsets(std::string_view text, const TMarkerSet& markers);

}  // namespace spin
