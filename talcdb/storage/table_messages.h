// The message catalogue of table storage, exactly as the engine reports
// them ({fmt} patterns, {} where a value goes).
#pragma once

#include "talcdb/format/messages.h"

namespace talcdb {

inline constexpr char kMsgTableNotFound[] = "Table '{}' not found";
inline constexpr char kMsgInvalidUnique[] = "Invalid unique field value '{}'";
// A record changed or deleted through a list from before another opener
// deleted it.
inline constexpr char kMsgRecordDeletedElsewhere[] = "Record was deleted by another user";

}  // namespace talcdb
