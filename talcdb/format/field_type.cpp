/*
 * Answers questions about field type codes from two tables: the names below, indexed by code, and
 * the value codecs, whose width tells text, fixed-width and unstorable types apart.
 */
#include "talcdb/format/field_type.h"

#include <strings.h>

#include "talcdb/format/value_codec.h"

namespace talcdb {

namespace {

constexpr const char* kTypeNames[] = {
    "Unknown",     "String",    "Smallint",  "Integer",    "Word",     "Boolean",    "Float",
    "Currency",    "BCD",       "Date",      "Time",       "DateTime", "Bytes",      "VarBytes",
    "AutoInc",     "Blob",      "Memo",      "Graphic",    "FmtMemo",  "ParadoxOle", "DBaseOle",
    "TypedBinary", "Cursor",    "FixedChar", "WideString", "Largeint", "ADT",        "Array",
    "Reference",   "DataSet",   "OraBlob",   "OraClob",    "Variant",  "Interface",  "IDispatch",
    "Guid",        "TimeStamp", "FMTBcd",
};
constexpr int kTypeCount = sizeof(kTypeNames) / sizeof(kTypeNames[0]);
// Catches a missing or surplus name, but not two names swapped: the position is the code, so
// "Blob" must stay at 15.
static_assert(kTypeCount == ftFMTBcd + 1);

}  // namespace

bool IsBlobType(int type) { return ValueLayoutOf(type) == TValueLayout::kBlob; }

bool IsTextType(int type) { return ValueCodecOf(type).width == kDeclaredPlusOne; }

bool IsStorableType(int type) { return ValueCodecOf(type).width != 0; }

std::int64_t StoredWidth(int type, std::int32_t declaredSize) {
  const std::int8_t width = ValueCodecOf(type).width;
  // Widened before the addition: a declared size of 20 gives 21, and the largest 32-bit size gives
  // 2147483648 instead of overflowing.
  if (width == kDeclaredPlusOne) return declaredSize < 0 ? -1 : std::int64_t{declaredSize} + 1;
  return width == 0 ? -1 : width;
}

const char* FieldTypeName(int type) {
  return type >= 0 && type < kTypeCount ? kTypeNames[type] : "";
}

int FieldTypeFromName(const char* name) {
  for (int i = 0; i < kTypeCount; ++i) {
    if (strcasecmp(name, kTypeNames[i]) == 0) return i;
  }
  // Not 0, because 0 is the code that "Unknown" itself finds.
  return -1;
}

}  // namespace talcdb
