// The collation of a database file: the one its extension record (or its
// legacy form) names. The engine's code names collations as its own
// (TCollation, CollationFor, Collation); they live in text/, below every
// layer that orders or compares texts.
#pragma once

#include "talcdb/format/extension_record.h"
#include "text/collation.h"

namespace talcdb {

using text::Collation;
using text::CollationFor;
using text::TCollation;

inline const TCollation& CollationFor(const TExtensionRecord& form) {
  return CollationFor(form.collation, form.encoding);
}

}  // namespace talcdb
