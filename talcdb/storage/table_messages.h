// Messages of table storage, exactly as the engine reports them.
#pragma once

namespace talcdb {

inline constexpr char kMsgTableNotFound[] = "Table '%s' not found";
inline constexpr char kMsgInvalidUnique[] = "Invalid unique field value '%s'";

}  // namespace talcdb
