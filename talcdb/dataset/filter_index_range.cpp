#include "talcdb/dataset/filter_index_range.h"

#include <algorithm>

#include "dataproc/memory_stream.h"
#include "talcdb/filter/expr_value.h"
#include "talcdb/format/field_type.h"

namespace talcdb {

namespace {

// Stored types whose index order is the order the filter compares in.
bool OrderedAsFiltered(int type) {
  if (IsTextType(type)) return true;
  switch (ValueKindOf(type)) {
    case TValueKind::kInteger:
    case TValueKind::kBoolean:
    case TValueKind::kDate:
    case TValueKind::kTime:
      return true;
    default:
      return false;
  }
}

// One end of a range: the records for which Holds is true form a run at
// the start (upper bound) or at the end (lower bound) of the ascending order.
class TBound {
 public:
  TBound(TTalcTableIO& storage, int field, bool caseInsensitive)
      : storage_(&storage),
        field_(field),
        type_(static_cast<TFieldType>(storage.FieldDefs().Items(field).FieldType)),
        caseInsensitive_(caseInsensitive) {}

  // The sign of compare(stored value of slot, constant) as the filter takes it.
  int CompareConstant(std::int32_t slot, const TExprNode& constant) {
    Read(slot);
    TCompareOptions options;
    options.caseInsensitive = caseInsensitive_;
    options.noPartialCompare = true;
    return CompareMixedValues(value_, CompareClass(type_), ValueOf(constant),
                              CompareClass(constant.dataType), options, -1,
                              storage_->TextCollation())
        .value_or(0);
  }
  int CompareText(std::int32_t slot, std::u16string_view text) {
    Read(slot);
    storage_->TextCollation().ToUtf16(TextOfValue(value_), text_);
    return storage_->TextCollation().CompareUtf16(text_, text, caseInsensitive_);
  }

 private:
  void Read(std::int32_t slot) {
    storage_->ReadFieldValue(scratch_, slot, field_);
    value_ = TValueView{scratch_.Memory(), scratch_.Bytes().size()};
  }

  TTalcTableIO* storage_;
  int field_;
  TFieldType type_;
  bool caseInsensitive_;
  dataproc::TMemoryStream scratch_;
  TValueView value_;
  std::u16string text_;
};

// Whether the constant can be compared with values of the field at all
// (a condition that compares nothing matches nothing: no range is made of it).
bool Comparable(TFieldType fieldType, const TExprNode& constant) {
  const std::uint8_t zero[16] = {};
  return CompareMixedValues(TValueView{zero, sizeof zero}, CompareClass(fieldType),
                            ValueOf(constant), CompareClass(constant.dataType), TCompareOptions{},
                            -1, Collation())
      .has_value();
}

// The entries of list that the conditions on the index's leading field leave,
// as [start, end); false when no condition bears on that field.
bool RangeOf(TTalcTableIO& storage, int index, const std::vector<TFieldCondition>& conditions,
             bool filterCaseInsensitive, int& start, int& end) {
  const TTalcIndexDef& def = storage.IndexDefs().Items(index);
  if (def.FieldIndexes.empty()) return false;
  const int field = def.FieldIndexes[0];
  const int type = storage.FieldDefs().Items(field).FieldType;
  if (!OrderedAsFiltered(type)) return false;
  const bool descending = def.Has(tiDescending);
  const bool caseInsensitive = filterCaseInsensitive || def.Has(tiCaseInsensitive);
  // A case-sensitive condition on a case-insensitive index: texts equal but
  // for case lie on both sides of the constant, so a strict bound keeps them.
  const bool widened = IsTextType(type) && def.Has(tiCaseInsensitive) && !filterCaseInsensitive;
  const TIndexOrder order = storage.IndexOrder(index);
  TBound bound(storage, field, caseInsensitive);
  bool used = false;
  start = 0;
  end = static_cast<int>(order.size());
  // lower: holds for the run at the ascending end; upper: at the start.
  auto apply = [&](auto&& holds, bool lower) {
    used = true;
    const bool runFirst = lower == descending;  // the run where it holds comes first
    // The first position past that run, by halving.
    std::size_t low = 0;
    std::size_t high = order.size();
    while (low < high) {
      const std::size_t middle = low + (high - low) / 2;
      if (holds(order.Slot(middle)) == runFirst)
        low = middle + 1;
      else
        high = middle;
    }
    const int position = static_cast<int>(low);
    if (runFirst)
      end = std::min(end, position);
    else
      start = std::max(start, position);
  };
  for (const TFieldCondition& c : conditions) {
    if (c.field != field) continue;
    if (c.kind == TFieldCondition::TKind::kPrefix) {
      if (!IsTextType(type)) continue;
      const std::u16string& prefix = c.prefix;
      apply([&](std::int32_t slot) { return bound.CompareText(slot, prefix) >= 0; }, true);
      // U+FFFF, the highest primary weight, ends the range of the prefix;
      // a Windows-1252 text cannot hold it, a UTF-8 one can (and would sort
      // past it), so there the range stays open at its end.
      if (storage.TextCollation().Encoding() == TTextEncoding::kWindows1252) {
        const std::u16string past = prefix + u'\uFFFF';
        apply([&](std::int32_t slot) { return bound.CompareText(slot, past) < 0; }, false);
      }
      continue;
    }
    const TExprNode& k = *c.constant;
    if (!Comparable(static_cast<TFieldType>(type), k)) continue;
    auto compare = [&](std::int32_t slot) { return bound.CompareConstant(slot, k); };
    switch (c.op) {
      case TExprOperator::kEQ:
        apply([&](std::int32_t slot) { return compare(slot) >= 0; }, true);
        apply([&](std::int32_t slot) { return compare(slot) <= 0; }, false);
        break;
      case TExprOperator::kGT:
        apply([&](std::int32_t slot) { return compare(slot) > (widened ? -1 : 0); }, true);
        break;
      case TExprOperator::kGE:
        apply([&](std::int32_t slot) { return compare(slot) >= 0; }, true);
        break;
      case TExprOperator::kLT:
        apply([&](std::int32_t slot) { return compare(slot) < (widened ? 1 : 0); }, false);
        break;
      case TExprOperator::kLE:
        apply([&](std::int32_t slot) { return compare(slot) <= 0; }, false);
        break;
      default:
        break;
    }
  }
  if (end < start) end = start;
  return used;
}

}  // namespace

std::optional<TFilterIndexRange> FilterIndexRange(TTalcTableIO& storage,
                                                  const std::vector<TFieldCondition>& conditions,
                                                  bool filterCaseInsensitive) {
  std::optional<TFilterIndexRange> best;
  if (conditions.empty()) return best;
  for (int i = 0; i < storage.IndexDefs().Count(); ++i) {
    TFilterIndexRange r;
    r.index = i;
    if (!RangeOf(storage, i, conditions, filterCaseInsensitive, r.start, r.end)) continue;
    if (!best || r.end - r.start < best->end - best->start) best = r;
  }
  return best;
}

}  // namespace talcdb
