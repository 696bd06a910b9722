// The message catalogue of the spin engine. The patterns are {fmt} format
// strings: {} marks where a value goes, and fmt::format checks each use
// against its pattern when it compiles.
#pragma once

namespace spin {

// A group marker without its partner, with the marker as it stands.
inline constexpr char kMsgUnclosedMarker[] = "unclosed '{}'";
inline constexpr char kMsgStrayMarker[] = "stray '{}'";
// A problem at its place: line, column, description.
inline constexpr char kMsgAtPlace[] = "{}:{}: {}";
// A position outside the string it indexes.
inline constexpr char kMsgRangeCheck[] = "Range check error";
// A text past the offsets the marker scan can hold.
inline constexpr char kMsgMarkerTextTooLong[] = "GroupMarkerOffsets: text too long";

}  // namespace spin
