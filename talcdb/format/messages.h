// The message catalogue of the file layer, exactly as the engine reports
// them, and the helpers that raise them as database errors. The patterns are
// {fmt} format strings: {} marks where a name goes, and fmt::format checks
// each use against its pattern when it compiles.
#pragma once

#include <fmt/format.h>

#include <string>

#include "dataproc/database_error.h"

namespace talcdb {

inline constexpr char kMsgCannotOpenFile[] = "Cannot open file {}";
// The file's name and the system's reason.
inline constexpr char kMsgOsCannotOpen[] = "Cannot open file \"{}\". {}";
inline constexpr char kMsgInvalidDatabase[] = "Database file '{}' is a invalid TalcDB";
inline constexpr char kMsgVersion100[] = "Version 1.00 is not compatible";
inline constexpr char kMsgNewerTextRecord[] =
    "Database file '{}' records its texts in a form this program does not know";
inline constexpr char kMsgVersionTooHigh[] = "Version of database file is too High";
inline constexpr char kMsgInvalidDatabaseName[] = "Invalid database name '{}'";
inline constexpr char kMsgLockTimeOut[] = "Wait for unlock time out";
using dataproc::kMsgGeneralError;
inline constexpr char kMsgFileTooLarge[] = "Database file '{}' cannot grow past 2 GB";
inline constexpr char kMsgEmptyPassword[] = "An encrypted database needs a password";
inline constexpr char kMsgNewerKeyRecord[] =
    "Database file '{}' derives its key in a way this program does not know";
inline constexpr char kMsgJournalWrite[] = "Cannot write the journal '{}': {}";
// A reader met the journal of a writer that stopped and cannot undo it.
inline constexpr char kMsgHotJournalReadOnly[] =
    "Database file '{}' has an unfinished write of a program that stopped; open it once with "
    "write access to the file and its folder to roll that write back";
// A transaction in which a write failed can only be rolled back.
inline constexpr char kMsgTransactionFailed[] =
    "A write of the transaction failed; the transaction was rolled back";
// A blob locator whose stored size is larger than its area: the file's
// name, where the blob lies (one of the two sites below), its stored size
// and its capacity.
inline constexpr char kMsgBlobPastCapacity[] =
    "Database file '{}' is damaged: {} is {} bytes long by its locator, more than the {} bytes of "
    "its area; it is not read";
// Table, slot of the record, field.
inline constexpr char kMsgFieldSite[] = "field '{2}' of the record in slot {1} of table '{0}'";
inline constexpr char kMsgLocatorSite[] = "the blob whose locator is at offset {}";
inline constexpr char kMsgBlobVerifyFailed[] = "Blob data of database file '{}' cannot be verified";
// A field named by a filter, a data set or a key; every layer above reports it.
inline constexpr char kMsgFieldNotFound[] = "Field '{}' not found";

// Raise dataproc::EDatabaseError.
[[noreturn]] void RaiseDatabaseError(const std::string& message);
[[noreturn]] void RaiseInvalidDatabase(const std::string& fileName);

}  // namespace talcdb
