// The engine's message catalogues as users read them: each pattern with a
// name put in gives the text the engine has always reported, and a name that
// holds pattern characters ("{}", "%s") is put in as it is.
#include "talcdb/dataset/messages.h"

#include <gtest/gtest.h>

#include <string>

#include "talcdb/filter/filter_errors.h"
#include "talcdb/format/messages.h"
#include "talcdb/storage/table_messages.h"

namespace talcdb {
namespace {

// Builds a table of formatted texts beside their expected wording, drawn from the dataset, filter,
// format and storage catalogues, then compares the pairs. The formatting happens while the table
// is initialised, so a pattern that makes fmt throw ends the test before the first comparison. The
// expected side is spelled out rather than built from the constants, so that a changed word, quote
// or space in a listed pattern shows up as a failure.
TEST(MessageCatalogues, PutNamesWhereTheyAlwaysStood) {
  // fmt looks for places in the pattern only, not in the arguments: "Table '{}' not found" becomes
  // "Table 'x{}%s' not found", with the inner {} left alone. Formatting that result again would
  // take the {} for a place.
  const std::string n = "x{}%s";
  // Both members own their text, since fmt::format returns a temporary that a plain pointer would
  // outlive.
  const struct {
    std::string formatted;
    std::string expected;
  } cases[] = {
      {fmt::format(kMsgCannotOpenFile, n), "Cannot open file x{}%s"},
      {fmt::format(kMsgOsCannotOpen, n, "No such file"),
       "Cannot open file \"x{}%s\". No such file"},
      {fmt::format(kMsgInvalidDatabase, n), "Database file 'x{}%s' is a invalid TalcDB"},
      {fmt::format(kMsgNewerTextRecord, n),
       "Database file 'x{}%s' records its texts in a form this program does not know"},
      {fmt::format(kMsgInvalidDatabaseName, n), "Invalid database name 'x{}%s'"},
      {fmt::format(kMsgFileTooLarge, n), "Database file 'x{}%s' cannot grow past 2 GB"},
      {fmt::format(kMsgBlobVerifyFailed, n),
       "Blob data of database file 'x{}%s' cannot be verified"},
      {fmt::format(kMsgFieldNotFound, n), "Field 'x{}%s' not found"},
      {kMsgGeneralError, "General error"},
      {fmt::format(kMsgTableNotFound, n), "Table 'x{}%s' not found"},
      {fmt::format(kMsgInvalidUnique, n), "Invalid unique field value 'x{}%s'"},
      {fmt::format(kMsgDuplicateDatabaseName, n), "Duplicate database name 'x{}%s'"},
      {fmt::format(kMsgInvalidSessionName, n), "Invalid session name x{}%s"},
      {fmt::format(kMsgDuplicateSessionName, n), "Duplicate session name 'x{}%s'"},
      {fmt::format(kMsgAutoSessionExists, n),
       "Cannot add a session to the form or data-module while session 'x{}%s' has "
       "AutoSessionName enabled"},
      {fmt::format(kMsgKeyTypeRefused, n), "Field 'x{}%s' cannot be used as a search key"},
      {fmt::format(kMsgInvalidValue, n, "born"), "'x{}%s' is not a valid value for field 'born'"},
      {fmt::format(kMsgInvalidFilterChar, n), "Invalid filter expression character: 'x{}%s'"},
      {fmt::format(kMsgLParenExpected, n), "'(' expected but x{}%s found"},
      {fmt::format(kMsgRParenExpected, n), "')' expected but x{}%s found"},
      {fmt::format(kMsgRParenOrCommaExpected, n), "')' or ',' expected but x{}%s found"},
      {fmt::format(kMsgExpressionExpected, n), "Expression expected but x{}%s found"},
      {fmt::format(kMsgInvalidFloat, n), "'x{}%s' is not a valid floating point value"},
  };
  // EXPECT_EQ carries on after a mismatch, so one run reports each differing row, and the two
  // printed texts tell which row it was.
  for (const auto& c : cases) EXPECT_EQ(c.formatted, c.expected);
}

}  // namespace
}  // namespace talcdb
