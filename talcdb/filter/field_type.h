// TFieldType: the field type numbering shared by the data-set framework and
// the database file. The numbers are stored in files as field type codes;
// never renumber.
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

// Blob types keep their data in a data area of the file, reached through a
// locator in the record.
constexpr bool IsBlobFieldType(int type) {
  return (type >= ftBlob && type <= ftTypedBinary) || type == ftOraBlob || type == ftOraClob;
}

// Types whose value is a zero-ended 8-bit text.
constexpr bool IsTextFieldType(int type) {
  return type == ftString || type == ftFixedChar || type == ftWideString || type == ftGuid;
}

// Blob types whose bytes are text (compared as text, not as bytes).
constexpr bool IsMemoFieldType(int type) {
  return type == ftMemo || type == ftFmtMemo || type == ftOraClob;
}

}  // namespace talcdb
