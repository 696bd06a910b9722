#include "talcdb/dataset/db_error.h"

#include "talcdb/dataset/component.h"
#include "talcdb/format/messages.h"

namespace talcdb {

std::string ComponentMessage(const std::string& message, const TComponent* component) {
  if (component == nullptr || component->Name().empty()) return message;
  return component->Name() + ": " + message;
}

void DatabaseError(const std::string& message, const TComponent* component) {
  throw dataproc::EDatabaseError(ComponentMessage(message, component));
}

void DatabaseErrorFmt(const char* pattern, const std::string& argument,
                      const TComponent* component) {
  DatabaseError(FormatMessage(pattern, argument), component);
}

}  // namespace talcdb
