// The messages of the file layer, exactly as the engine reports them, and
// the helpers that raise them as database errors. %s marks where a name goes.
#pragma once

#include <string>

namespace talcdb {

inline constexpr char kMsgCannotOpenFile[] = "Cannot open file %s";
inline constexpr char kMsgOsCannotOpen[] = "Cannot open file \"%s\". %s";
inline constexpr char kMsgInvalidDatabase[] = "Database file '%s' is a invalid TalcDB";
inline constexpr char kMsgVersion100[] = "Version 1.00 is not compatible";
inline constexpr char kMsgNewerTextRecord[] =
    "Database file '%s' records its texts in a form this program does not know";
inline constexpr char kMsgVersionTooHigh[] = "Version of database file is too High";
inline constexpr char kMsgInvalidDatabaseName[] = "Invalid database name '%s'";
inline constexpr char kMsgLockTimeOut[] = "Wait for unlock time out";
inline constexpr char kMsgGeneralError[] = "General error";
inline constexpr char kMsgFileTooLarge[] = "Database file '%s' cannot grow past 2 GB";
inline constexpr char kMsgBlobVerifyFailed[] = "Blob data of database file '%s' cannot be verified";

// The message with each %s replaced, in order, by the arguments.
std::string FormatMessage(const char* pattern, const std::string& a = {},
                          const std::string& b = {});

// Raise dataproc::EDatabaseError.
[[noreturn]] void RaiseDatabaseError(const std::string& message);
[[noreturn]] void RaiseInvalidDatabase(const std::string& fileName);

}  // namespace talcdb
