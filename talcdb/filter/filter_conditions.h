// RequiredConditions: what a parsed filter expression demands of one field
// in every record it accepts, so that a table can read only the records of
// an index range instead of every record.
//
// The expression is taken apart at its top-level ANDs; each operand that
// compares a field with a constant (=, <, <=, >, >=, either way round) or
// matches a field LIKE a constant pattern with a fixed beginning is a
// condition that every accepted record meets. Anything else (OR, NOT, IN,
// functions, comparisons of two fields, a partial comparison with a
// literal's "*") gives no condition, and is still evaluated on every record
// the range holds: the conditions only ever narrow the records read, never
// decide a result. A LIKE gives a condition only when its beginning leads
// to a safe range: see TFieldCondition::prefix.
#pragma once

#include <string>
#include <vector>

#include "talcdb/filter/expr_node.h"
#include "talcdb/filter/filter_parser.h"
#include "talcdb/format/file_collation.h"

namespace talcdb {

struct TFieldCondition {
  enum class TKind { kCompare, kPrefix };
  TKind kind = TKind::kCompare;
  int field = -1;  // the field node's fieldIndex
  // kCompare: field op constant, op one of kEQ, kLT, kLE, kGT, kGE.
  TExprOperator op = TExprOperator::kEQ;
  const TExprNode* constant = nullptr;
  // kPrefix: the characters before the pattern's first wildcard. Every text
  // the pattern matches begins with them (in any letter case when the
  // filter ignores case; then they are ASCII and no other character folds
  // to one of them), and the collation vouches for the range they span
  // (TCollation::PrefixRangeSafe, TCollation::CaseIsTertiary).
  std::u16string prefix;
};

// The conditions of the expression headed by root (none for a null root).
// The nodes must outlive the result.
std::vector<TFieldCondition> RequiredConditions(const TExprNode* root, TFilterOptions options,
                                                const TCollation& collation);

}  // namespace talcdb
