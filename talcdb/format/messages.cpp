#include "talcdb/format/messages.h"

#include "dataproc/database_error.h"

namespace talcdb {

std::string FormatMessage(const char* pattern, const std::string& a, const std::string& b) {
  std::string out;
  const std::string* args[] = {&a, &b};
  int next = 0;
  for (const char* p = pattern; *p; ++p) {
    if (p[0] == '%' && p[1] == 's' && next < 2) {
      out += *args[next++];
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

void RaiseDatabaseError(const std::string& message) { throw dataproc::EDatabaseError(message); }

void RaiseInvalidDatabase(const std::string& fileName) {
  RaiseDatabaseError(FormatMessage(kMsgInvalidDatabase, fileName));
}

}  // namespace talcdb
