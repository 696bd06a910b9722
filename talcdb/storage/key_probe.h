// TKeyProbe: the key of one index search, prepared once for all its probes.
//
// TTalcTableIO fills it from the field buffers at the start of a search
// (SearchIndex, SearchIndexBound, InsertPosition and the unique checks) and
// compares it with the probed records. Per compared key field it holds the
// key bytes as the search compares them (a text cut to what its field can
// store), the type the comparison takes, and how the stored value is
// reached:
//   kText  - the field and the key are texts: the key's sort key against the
//            record's cached sort key (the first eight bytes of the first
//            field's, its head, decide most probes alone) when both have
//            them, else the key as UTF-16 against the cached UTF-16 text,
//            or its leading part for a partial comparison (TKeyCache);
//   kValue - another non-blob field compared as its own type: the key bytes
//            against the cached stored bytes;
//   kFile  - anything else (a blob key field, a key given as another type):
//            the stored value is read from the file at every probe.
// Each way gives exactly the result of CompareValues on the stored value.
// The key bytes are borrowed from the buffers, which must stay unchanged
// while the search runs. One thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "talcdb/format/field_type.h"
#include "talcdb/format/layout.h"
#include "talcdb/format/value_compare.h"

namespace talcdb {

struct TKeyProbe {
  enum class TMode { kText, kValue, kFile };
  struct TField {
    int field = 0;
    TFieldType type = ftUnknown;
    TValueView key;
    std::u16string text;         // kText: the key text
    std::size_t characters = 0;  // kText: characters of text (a surrogate pair is one)
    std::string sortKey;         // kText, when sortKeys
    TMode mode = TMode::kFile;
  };

  int index = 0;
  bool partial = false;
  bool caseInsensitive = false;
  bool descending = false;
  bool usesCache = false;       // some field is compared with cached values
  bool sortKeys = false;        // the kText fields have sort keys (never partial)
  bool useHead = false;         // the first field is compared by sort key
  bool headIsWholeKey = false;  // that sort key ends within its head
  std::uint64_t head = 0;
  // Without sort keys: the first field's text compares without the
  // collator, and is compared first by its text::RootAsciiHead.
  bool useAsciiHead = false;
  std::uint64_t asciiHead = 0;
  int count = 0;  // fields compared, at most the index's key fields
  std::array<TField, layout::kMaxKeyFields> fields;
};

}  // namespace talcdb
