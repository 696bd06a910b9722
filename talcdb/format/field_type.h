// Field types and the width a field of each type takes in a stored record.
//
// The numbering is the data-set framework's field type enumeration; the same
// numbers are the type codes of field entries in database files, so they are
// stored in files: never renumber.
#pragma once

#include <cstdint>

namespace talcdb {

enum TFieldType : std::uint8_t {
  ftUnknown = 0,
  ftString = 1,
  ftSmallint = 2,
  ftInteger = 3,
  ftWord = 4,
  ftBoolean = 5,
  ftFloat = 6,
  ftCurrency = 7,
  ftBCD = 8,
  ftDate = 9,
  ftTime = 10,
  ftDateTime = 11,
  ftBytes = 12,
  ftVarBytes = 13,
  ftAutoInc = 14,
  ftBlob = 15,
  ftMemo = 16,
  ftGraphic = 17,
  ftFmtMemo = 18,
  ftParadoxOle = 19,
  ftDBaseOle = 20,
  ftTypedBinary = 21,
  ftCursor = 22,
  ftFixedChar = 23,
  ftWideString = 24,
  ftLargeint = 25,
  ftADT = 26,
  ftArray = 27,
  ftReference = 28,
  ftDataSet = 29,
  ftOraBlob = 30,
  ftOraClob = 31,
  ftVariant = 32,
  ftInterface = 33,
  ftIDispatch = 34,
  ftGuid = 35,
  ftTimeStamp = 36,
  ftFMTBcd = 37,
};

// Blob types hold a locator in the record and their data in a data area.
bool IsBlobType(int type);

// Text types hold declared size + 1 bytes: the characters and a zero byte.
bool IsTextType(int type);

// Whether a table with a field of this type can be opened at all.
bool IsStorableType(int type);

// Bytes the field takes in a record; -1 for a type that cannot be stored or
// a text type with a declared size below 0.
std::int64_t StoredWidth(int type, std::int32_t declaredSize);

// The type's name as written in schemas ("String", "Memo", ...); empty for
// codes outside the enumeration.
const char* FieldTypeName(int type);

// Inverse of FieldTypeName, without regard to letter case; -1 when unknown.
int FieldTypeFromName(const char* name);

}  // namespace talcdb
