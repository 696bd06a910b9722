/*
 * Throws message text as database errors, filling the file name into the invalid-database pattern
 * first.
 */
#include "talcdb/format/messages.h"

namespace talcdb {

void RaiseDatabaseError(const std::string& message) { throw dataproc::EDatabaseError(message); }

void RaiseInvalidDatabase(const std::string& fileName) {
  RaiseDatabaseError(fmt::format(kMsgInvalidDatabase, fileName));
}

}  // namespace talcdb
