/*
 * Compares names through the engine's collation, and copies the declared content of one definition
 * to another while the target keeps its own identifier, which its collection gave it.
 */
#include "talcdb/storage/definitions.h"

#include "talcdb/format/file_collation.h"

namespace talcdb {

bool SameName(std::string_view a, std::string_view b) { return Collation().SameText(a, b); }

void TTalcFieldDef::Assign(const TTalcFieldDef& source) {
  Name = source.Name;
  FieldType = source.FieldType;
  FieldSize = source.FieldSize;
  ExemptFromProcessing = source.ExemptFromProcessing;
}

void TTalcIndexDef::Assign(const TTalcIndexDef& source) {
  Name = source.Name;
  Options = source.Options;
  FieldIndexes = source.FieldIndexes;
}

}  // namespace talcdb
