/*
 * Lays the fields of a record end to end, in header order and without padding. Stored widths of 4,
 * 11 and 20 give positions 0, 4 and 15 and a record size of 35.
 */
#include "talcdb/format/record_layout.h"

#include "talcdb/format/field_type.h"
#include "talcdb/format/messages.h"

namespace talcdb {

TRecordLayout ComputeRecordLayout(const TTableHeader& header) {
  TRecordLayout layout;
  std::int64_t position = 0;
  for (int f = 0; f < header.FieldCount(); ++f) {
    const TFieldEntry field = header.Field(f);
    const std::int64_t width = StoredWidth(field.type, field.size);
    if (!IsStorableType(field.type) || width < 0) RaiseDatabaseError(kMsgGeneralError);
    if (field.type == ftAutoInc && layout.autoIncField < 0) layout.autoIncField = f;
    layout.fieldPositions.push_back(static_cast<std::int32_t>(position));
    // The sum is 64-bit; TTableHeader::Problem has bounded it, so the casts to 32 bits lose
    // nothing.
    position += width;
  }
  layout.recordSize = static_cast<std::int32_t>(position);
  return layout;
}

}  // namespace talcdb
