#include "talcdb/filter/filter_conditions.h"

#include "talcdb/format/value_compare.h"

namespace talcdb {

namespace {

// The operator with its operands swapped: c op f is f Mirror(op) c.
TExprOperator Mirror(TExprOperator op) {
  switch (op) {
    case TExprOperator::kLT:
      return TExprOperator::kGT;
    case TExprOperator::kLE:
      return TExprOperator::kGE;
    case TExprOperator::kGT:
      return TExprOperator::kLT;
    case TExprOperator::kGE:
      return TExprOperator::kLE;
    default:
      return op;
  }
}

bool IsOrdering(TExprOperator op) {
  return op == TExprOperator::kEQ || op == TExprOperator::kLT || op == TExprOperator::kLE ||
         op == TExprOperator::kGT || op == TExprOperator::kGE;
}

bool IsPlainField(const TExprNode* n) {
  return n != nullptr && n->kind == TExprKind::kField && !n->isBlob && n->fieldIndex >= 0;
}

bool IsConstant(const TExprNode* n) { return n != nullptr && n->kind == TExprKind::kConstant; }

// Letters that a case-insensitive LIKE could match through another
// character folding to them (dotless i, long s, the Kelvin sign).
bool HasOtherFoldings(char16_t c) {
  switch (c) {
    case u'i':
    case u'I':
    case u's':
    case u'S':
    case u'k':
    case u'K':
      return true;
    default:
      return false;
  }
}

// The fixed beginning of a LIKE pattern, or empty when it gives no safe
// range.
std::u16string PatternPrefix(const TExprNode& pattern, bool caseInsensitive,
                             const TCollation& collation) {
  const std::string_view text = TextOfValue(TValueView{pattern.value.data(), pattern.value.size()});
  std::size_t end = 0;
  while (end < text.size() && text[end] != '%' && text[end] != '_') ++end;
  std::u16string prefix;
  collation.ToUtf16(text.substr(0, end), prefix);
  for (const char16_t c : prefix) {
    // A unit of a surrogate pair, or a byte that is no character of UTF-8.
    if (c >= 0xD800 && c <= 0xDFFF) return {};
    if (caseInsensitive && (c > 0x7F || HasOtherFoldings(c))) return {};
  }
  if (prefix.empty() || !collation.PrefixRangeSafe(prefix)) return {};
  if (caseInsensitive && !collation.CaseIsTertiary()) return {};
  return prefix;
}

void Collect(const TExprNode* node, TFilterOptions options, const TCollation& collation,
             std::vector<TFieldCondition>& out) {
  if (node == nullptr || node->kind != TExprKind::kOperator) return;
  if (node->op == TExprOperator::kAnd) {
    Collect(node->left, options, collation, out);
    Collect(node->right, options, collation, out);
    return;
  }
  const TExprNode* l = node->left;
  const TExprNode* r = node->right;
  if (IsOrdering(node->op)) {
    // The right operand's compare length cuts both sides ("abc*").
    if (!options.noPartialCompare && r != nullptr && r->CompareLength >= 0) return;
    TFieldCondition c;
    if (IsPlainField(l) && IsConstant(r)) {
      c.field = l->fieldIndex;
      c.op = node->op;
      c.constant = r;
    } else if (IsConstant(l) && IsPlainField(r)) {
      c.field = r->fieldIndex;
      c.op = Mirror(node->op);
      c.constant = l;
    } else {
      return;
    }
    out.push_back(c);
    return;
  }
  if (node->op == TExprOperator::kLike && IsPlainField(l) && IsConstant(r)) {
    TFieldCondition c;
    c.kind = TFieldCondition::TKind::kPrefix;
    c.field = l->fieldIndex;
    c.prefix = PatternPrefix(*r, options.caseInsensitive, collation);
    if (!c.prefix.empty()) out.push_back(std::move(c));
  }
}

}  // namespace

std::vector<TFieldCondition> RequiredConditions(const TExprNode* root, TFilterOptions options,
                                                const TCollation& collation) {
  std::vector<TFieldCondition> out;
  Collect(root, options, collation, out);
  return out;
}

}  // namespace talcdb
