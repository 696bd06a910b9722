// The message catalogue of the component layer, exactly as the engine
// reports them. {} marks where a name goes ({fmt} patterns).
#pragma once

#include "talcdb/format/messages.h"

namespace talcdb {

// A warning (Warn, platform.h): the file's name, twice.
inline constexpr char kMsgLegacyEncryption[] =
    "{} uses the old encryption, whose key anyone who can read the file can work out: it "
    "does not protect the data; 'talcdb rekey {}' moves it to the new form";
// Being inline, each of these arrays is one object however many sources include the header; being
// constexpr, its text can be checked by {fmt} against the arguments at compile time, so a changed
// number of {} must be matched wherever the pattern is formatted.
inline constexpr char kMsgDatabaseOpen[] = "Cannot perform this operation on an open database";
inline constexpr char kMsgDatabaseClosed[] = "Cannot perform this operation on a closed database";
inline constexpr char kMsgDatabaseNameMissing[] = "Database name missing";
inline constexpr char kMsgDuplicateDatabaseName[] = "Duplicate database name '{}'";
// The name stands without quotes here, unlike in the two duplicate-name messages, so an empty name
// leaves the text ending in a space.
inline constexpr char kMsgInvalidSessionName[] = "Invalid session name {}";
inline constexpr char kMsgDuplicateSessionName[] = "Duplicate session name '{}'";
inline constexpr char kMsgSessionNameMissing[] = "Session name missing";
inline constexpr char kMsgSessionActive[] = "Cannot perform this operation on an active session";
inline constexpr char kMsgAutoSessionActive[] =
    "Cannot modify SessionName while AutoSessionName is enabled";
inline constexpr char kMsgAutoSessionExclusive[] =
    "Cannot enable AutoSessionName property with more than one session on a form or data-module";
// Adjacent literals join into one text with nothing between them: the space that ends the first
// piece keeps "AutoSessionName" and "enabled" apart. The one argument is a session's name.
inline constexpr char kMsgAutoSessionExists[] =
    "Cannot add a session to the form or data-module while session '{}' has AutoSessionName "
    "enabled";
inline constexpr char kMsgAccessDenied[] = "Access denied";
inline constexpr char kMsgReadOnlyDatabase[] = "Cannot modify a read-only database";
inline constexpr char kMsgNoRecords[] = "No records";
inline constexpr char kMsgBookmarkNotFound[] = "Bookmark not found";
inline constexpr char kMsgDataSetOpen[] = "Cannot perform this operation on an open dataset";
inline constexpr char kMsgDataSetClosed[] = "Cannot perform this operation on a closed dataset";
// Choose this one by its text: it speaks of a dataset that is in neither edit nor insert mode.
inline constexpr char kMsgNotBrowsing[] = "Dataset not in edit or insert mode";
inline constexpr char kMsgKeyTypeRefused[] = "Field '{}' cannot be used as a search key";
// Takes no arguments, so neither count appears in the text. One value for two key fields would be
// too few.
inline constexpr char kMsgKeyValueCount[] = "Too few key values for the key fields";
// The value and the field's name.
inline constexpr char kMsgInvalidValue[] = "'{}' is not a valid value for field '{}'";
// A text stored into a record is never cut.
inline constexpr char kMsgValueTooLong[] =
    "A value of {} bytes is longer than field '{}', whose limit is {} bytes";
inline constexpr char kMsgReadOnlyDataSet[] = "Cannot modify a read-only dataset";
inline constexpr char kMsgDataSetEmpty[] = "Cannot perform this operation on an empty dataset";
inline constexpr char kMsgCircularDataLink[] = "Circular datalinks are not allowed";
inline constexpr char kMsgNoIndexActive[] = "No index currently active";
// Equal numbers do not outnumber: an index on one field leaves room for one master field, and a
// second is too many.
inline constexpr char kMsgTooManyMasterFields[] =
    "The master fields outnumber the fields of the current index";

}  // namespace talcdb
