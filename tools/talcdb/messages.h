// The message catalogue of talcdb: the texts of the TToolErrors the tool
// raises, which main prints after "talcdb: ". The patterns are {fmt} format
// strings; {} stands for a file or table name, the text the user gave, a
// line number or a count (as CountText writes it), and fmt::format checks
// each use against its pattern when it compiles. A wrong option's message
// comes from tools/command_line/usage_messages.h, the usage text from
// help_text.h.
#pragma once

#include <fmt/format.h>

namespace talcdb::tool {

// The command line. A usage line follows "expected SET" and an unknown
// command follows the general usage text.
inline constexpr char kMsgUsage[] = "usage: talcdb {}";
inline constexpr char kMsgUnknownCommand[] = "unknown command '{}'\n{}";
// An option, the command given and the commands that own the option.
inline constexpr char kMsgOtherCommandsOption[] = "{} is not an option of {} (only of {})";
inline constexpr char kMsgOptionBeforeCommand[] =
    "'{}' stands before the command; options follow it";
inline constexpr char kMsgWhereNeedsFilter[] = "--where needs a filter expression";
// "table" with --where, else "values"; then the command's usage line.
inline constexpr char kMsgExpectedSet[] = "expected SET after the {}\n{}";
inline constexpr char kMsgNotAssignment[] = "'{}' is not a FIELD=VALUE assignment";
// The values given and the fields named, each with its noun: "1 value for 2 fields".
inline constexpr char kMsgValuesForFields[] = "{} for {}";

inline constexpr char kMsgCannotWriteOutput[] = "cannot write the output";

// Files the tool reads or makes, their names quoted.
inline constexpr char kMsgCannotReadSchema[] = "cannot read the schema '{}'";
inline constexpr char kMsgCannotReadTsv[] = "cannot read '{}'";
inline constexpr char kMsgCannotReadWordList[] = "cannot read the word list '{}'";
inline constexpr char kMsgCannotReadThesaurus[] = "cannot read the thesaurus '{}'";
inline constexpr char kMsgAlreadyExists[] = "'{}' already exists";
// The thesaurus as given and the folders searched, separated by ", ".
inline constexpr char kMsgNoSuchThesaurus[] =
    "no thesaurus '{}': neither a file nor a name or language of a thesaurus in {} "
    "(see talcdb list-thesauri)";
inline constexpr char kMsgReadOnly[] = "'{}' is read-only";
inline constexpr char kMsgNoIndex[] = "table '{}' has no index '{}'";

// Passwords.
inline constexpr char kMsgCannotReadPasswordFile[] = "cannot read the password file '{}'";
inline constexpr char kMsgNeedsPassword[] =
    "the database needs a password: give --password-file FILE or run at a terminal";
inline constexpr char kMsgPasswordsDiffer[] = "the two passwords differ";
inline constexpr char kMsgWrongPassword[] = "wrong password for {}";
inline constexpr char kMsgEmptyNewPassword[] =
    "an encrypted file needs a password that is not empty";

// Collations: import-mythes names only the collation; reindex and a schema
// line say what a collation name looks like.
inline constexpr char kMsgUnknownCollation[] = "unknown collation '{}'";
inline constexpr char kMsgUnknownCollationName[] =
    "unknown collation '{}' (an ICU locale name such as root or de_DE)";

// Values in the text form of `dump`: a value that does not fit its field,
// with what the field takes.
inline constexpr char kMsgValueDoesNotFit[] = "value '{}' does not fit field '{}' ({})";
inline constexpr char kMsgFitsEncoding[] = "UTF-8 text that {} can hold";
inline constexpr char kMsgFitsHex[] = "hexadecimal bytes";
inline constexpr char kMsgFitsUtf8Bytes[] = "at most {} bytes of UTF-8";
inline constexpr char kMsgFitsCharacters[] = "at most {} characters";
inline constexpr char kMsgFitsNoZeroByte[] = "a zero byte";
inline constexpr char kMsgFitsNoType[] = "a type the tool cannot write";
inline constexpr char kMsgBadBackslash[] =
    "'{}' has a backslash that is not one of \\\\ \\t \\r \\n";
// What the text is ("value", "filter"), the text and the file's encoding.
inline constexpr char kMsgCannotWriteIn[] = "{} '{}' cannot be written in {}";

// Writes the engine refused: its message, then what was done before it.
inline constexpr char kMsgWriteStopped[] = "{} ({})";
// A refused write undoes the whole command.
inline constexpr char kMsgNothingImported[] = "nothing was imported";
inline constexpr char kMsgNothingUpdated[] = "nothing was updated";
inline constexpr char kMsgNothingDeleted[] = "nothing was deleted";

// import: the line of the TSV file goes before every message about it,
// the engine's included.
inline constexpr char kMsgTsvLine[] = "TSV line {}: ";
inline constexpr char kMsgCellCount[] = "{} values for the {} fields of table '{}'";

// import-mythes: a line of the thesaurus' DAT file and what is wrong with it.
inline constexpr char kMsgDatLine[] = "DAT line {}: {}";
inline constexpr char kMsgNoEncodingName[] = "no encoding name";
inline constexpr char kMsgUnknownEncoding[] = "unknown encoding '{}'";
inline constexpr char kMsgCannotConvertThesaurus[] = "cannot convert the thesaurus' text";
inline constexpr char kMsgExpectedSenses[] = "expected 'headword|number of senses'";
inline constexpr char kMsgEndsInSenses[] = "the file ends inside the senses of '{}'";

// create: a line of the schema and what is wrong with it.
inline constexpr char kMsgSchemaLine[] = "schema line {}: {}";
inline constexpr char kMsgSchemaNoTable[] = "the schema defines no table";
inline constexpr char kMsgUnknownStatement[] =
    "unknown statement '{}' (table, field, index or option)";
// The form the statement takes, such as "table NAME".
inline constexpr char kMsgExpectedForm[] = "expected {}";
inline constexpr char kMsgTableFirst[] = "a table line must come first";
inline constexpr char kMsgNameTooLong[] = "name '{}' is longer than {} characters";
inline constexpr char kMsgTableTwice[] = "table '{}' is defined twice";
inline constexpr char kMsgTooManyTables[] = "a database has at most {} tables";
inline constexpr char kMsgFieldTwice[] = "field '{}' is defined twice";
inline constexpr char kMsgNotStorableType[] = "'{}' is not a field type that can be stored";
inline constexpr char kMsgBadSize[] = "size '{}' is not a number of 1 or more";
inline constexpr char kMsgFieldNeedsSize[] = "a {} field needs a size";
inline constexpr char kMsgTooManyFields[] = "a table has at most {} fields";
inline constexpr char kMsgNoSuchField[] = "table '{}' has no field '{}'";
inline constexpr char kMsgNoKeyField[] = "an index needs a key field";
inline constexpr char kMsgTooManyKeyFields[] = "an index has at most {} key fields";
inline constexpr char kMsgUnknownIndexOption[] = "unknown index option '{}'";
inline constexpr char kMsgTooManyIndexes[] = "a table has at most {} indexes";
inline constexpr char kMsgNoCompressModule[] = "no compression module '{}'";
inline constexpr char kMsgNoEncryptModule[] = "no encryption module '{}'";
inline constexpr char kMsgUnknownTextEncoding[] =
    "unknown text encoding '{}' (UTF-8 or Windows-1252)";
inline constexpr char kMsgUnknownCipherMode[] =
    "unknown cipher mode '{}' (0 to 4, FeedbackXor, CBC, CFB8, OFB8 or ECB)";

}  // namespace talcdb::tool
