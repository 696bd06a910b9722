// TRecordLayout: where each field of a table lies inside a stored record,
// computed from the field entries of the table header.
#pragma once

#include <cstdint>
#include <vector>

#include "talcdb/format/table_header.h"

namespace talcdb {

struct TRecordLayout {
  std::vector<std::int32_t> fieldPositions;  // offset of each field in the record
  std::int32_t recordSize = 0;               // sum of the stored widths
  std::int32_t autoIncField = -1;            // lowest ftAutoInc field, -1 when none
};

// Raises "General error" when a field's type cannot be stored. The header
// must have passed TTableHeader::Problem.
TRecordLayout ComputeRecordLayout(const TTableHeader& header);

}  // namespace talcdb
