/*
 * Builds the text of an error and throws it: the pattern variant fills in its argument first, then
 * leaves through the plain one, so the component's name is put in front in one place.
 */
#include "talcdb/dataset/db_error.h"

#include "talcdb/dataset/component.h"

namespace talcdb {

std::string ComponentMessage(const std::string& message, const TComponent* component) {
  if (component == nullptr || component->Name().empty()) return message;
  return component->Name() + ": " + message;
}

void DatabaseError(const std::string& message, const TComponent* component) {
  throw dataproc::EDatabaseError(ComponentMessage(message, component));
}

void DatabaseErrorFmt(fmt::format_string<const std::string&> pattern, const std::string& argument,
                      const TComponent* component) {
  DatabaseError(fmt::format(pattern, argument), component);
}

}  // namespace talcdb
