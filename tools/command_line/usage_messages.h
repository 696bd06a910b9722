// The message catalogue the tools share for a wrong command line ({fmt}
// patterns; {} stands for what the user typed).
#pragma once

#include <fmt/format.h>

namespace tool_cli {

inline constexpr char kMsgNeedsValue[] = "{} needs a value";
inline constexpr char kMsgUnknownOption[] = "unknown option '{}'";

}  // namespace tool_cli
