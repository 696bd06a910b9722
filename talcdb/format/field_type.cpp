#include "talcdb/format/field_type.h"

#include <strings.h>

#include "talcdb/format/layout.h"

namespace talcdb {

namespace {

constexpr const char* kTypeNames[] = {
    "Unknown",   "String",     "Smallint",   "Integer",    "Word",     "Boolean",
    "Float",     "Currency",   "BCD",        "Date",       "Time",     "DateTime",
    "Bytes",     "VarBytes",   "AutoInc",    "Blob",       "Memo",     "Graphic",
    "FmtMemo",   "ParadoxOle", "DBaseOle",   "TypedBinary", "Cursor",  "FixedChar",
    "WideString", "Largeint",  "ADT",        "Array",      "Reference", "DataSet",
    "OraBlob",   "OraClob",    "Variant",    "Interface",  "IDispatch", "Guid",
    "TimeStamp", "FMTBcd",
};
constexpr int kTypeCount = sizeof(kTypeNames) / sizeof(kTypeNames[0]);
static_assert(kTypeCount == ftFMTBcd + 1);

}  // namespace

bool IsBlobType(int type) {
  return (type >= ftBlob && type <= ftTypedBinary) || type == ftOraBlob || type == ftOraClob;
}

bool IsTextType(int type) { return type == ftString || type == ftFixedChar; }

bool IsStorableType(int type) {
  switch (type) {
    case ftString:
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftBoolean:
    case ftFloat:
    case ftCurrency:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftAutoInc:
    case ftFixedChar:
    case ftLargeint:
      return true;
    default:
      return IsBlobType(type);
  }
}

std::int64_t StoredWidth(int type, std::int32_t declaredSize) {
  if (IsTextType(type)) return declaredSize < 0 ? -1 : std::int64_t{declaredSize} + 1;
  if (IsBlobType(type)) return layout::kBlobLocatorSize;
  switch (type) {
    case ftSmallint:
    case ftWord:
    case ftBoolean:
      return 2;
    case ftInteger:
    case ftDate:
    case ftTime:
    case ftAutoInc:
      return 4;
    case ftFloat:
    case ftCurrency:
    case ftDateTime:
    case ftLargeint:
      return 8;
    default:
      return -1;
  }
}

const char* FieldTypeName(int type) {
  return type >= 0 && type < kTypeCount ? kTypeNames[type] : "";
}

int FieldTypeFromName(const char* name) {
  for (int i = 0; i < kTypeCount; ++i) {
    if (strcasecmp(name, kTypeNames[i]) == 0) return i;
  }
  return -1;
}

}  // namespace talcdb
