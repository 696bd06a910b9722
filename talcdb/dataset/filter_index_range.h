// FilterIndexRange: the narrowest range of a table's indexes that holds
// every record a filter can accept, from the filter's required conditions
// (talcdb/filter/filter_conditions.h).
//
// An index serves when its leading field carries a condition. Each
// condition becomes a bound that is true for a run at one end of the
// index's order (ordered by that field first), found by a halving search
// that reads the probed records' field values, over the index's order list
// or, while that is not built, its runs (TIndexOrder); the range is
// what lies within every bound. A text bound compares as the filter does,
// with the file's collation, but without regard to case when either the
// filter or the index ignores case: the case-insensitive order is coarser
// than the case-sensitive one, so the bound then marks a run in either order
// and the range can only be wider than the records that meet the condition
// (a strict bound of a case-sensitive condition on a case-insensitive index
// becomes an inclusive one, as texts equal but for case lie on both sides).
// Fields whose order can disagree with the filter's comparison (floating
// point values, which may be NaN, and blobs) give no bound. The caller still
// evaluates the whole expression on every record of the range.
#pragma once

#include <optional>
#include <vector>

#include "talcdb/filter/filter_conditions.h"
#include "talcdb/storage/table_io.h"

namespace talcdb {

struct TFilterIndexRange {
  int index = -1;  // its records are positions start .. end - 1 of IndexOrder(index)
  int start = 0;
  int end = 0;
};

// conditions: with field numbers of the storage (not of the dataset).
// nullopt when no index serves.
std::optional<TFilterIndexRange> FilterIndexRange(TTalcTableIO& storage,
                                                  const std::vector<TFieldCondition>& conditions,
                                                  bool filterCaseInsensitive);

}  // namespace talcdb
