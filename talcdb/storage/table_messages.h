// Messages of table storage, exactly as the engine reports them.
#pragma once

namespace talcdb {

inline constexpr char kMsgTableNotFound[] = "Table '%s' not found";
inline constexpr char kMsgInvalidUnique[] = "Invalid unique field value '%s'";
// A record changed or deleted through a list from before another opener
// deleted it.
inline constexpr char kMsgRecordDeletedElsewhere[] = "Record was deleted by another user";

}  // namespace talcdb
