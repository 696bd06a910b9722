// Evaluation of a parsed filter expression against the filter record.
#include <cmath>

#include "talcdb/filter/date_literal.h"
#include "talcdb/filter/expr_value.h"
#include "talcdb/filter/filter_errors.h"
#include "talcdb/filter/filter_parser.h"
#include "talcdb/filter/like_match.h"
#include "talcdb/filter/text_case.h"

namespace talcdb {

namespace {

// The qualified name selects the namespace's function on value views rather than this overload for
// nodes. The result is a double so that SubtractDates can mix it with fractional numbers and the
// time functions can pass it to fmod.
double MillisecondsOf(const TExprNode& n) {
  return static_cast<double>(talcdb::MillisecondsOf(ValueOf(n), n.dataType));
}

// Whole days of a number, its fraction dropped toward zero.
std::int64_t WholeOf(const TExprNode& n) {
  if (n.dataType == ftFloat || n.dataType == ftCurrency) {
    return TruncatedInteger(FloatValue(n));
  }
  return IntegerValue(n);
}

// Keeps the low 32 bits, so a result out of range wraps: 2147483648 is stored as -2147483648. The
// value is written in the ftInteger layout whatever n.dataType says.
void SetInt32(TExprNode& n, std::int64_t v) {
  SetInteger(n, ftInteger, static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
}

// The result type set on n, not the operand types, chooses the arithmetic. The integer branches
// know only add, subtract and multiply, so a division must carry another result type to reach the
// default branch, the only one that divides.
void SetNumber(TExprNode& n, TExprOperator op, const TExprNode& l, const TExprNode& r) {
  switch (n.dataType) {
    case ftInteger:
    case ftAutoInc: {
      // Unsigned arithmetic wraps where signed overflow would be undefined: 2147483647 + 1 becomes
      // -2147483648 after the cast back.
      std::uint32_t a = static_cast<std::uint32_t>(IntegerValue(l));
      std::uint32_t b = static_cast<std::uint32_t>(IntegerValue(r));
      std::uint32_t v = op == TExprOperator::kAdd   ? a + b
                        : op == TExprOperator::kSub ? a - b
                                                    : a * b;
      SetInteger(n, ftInteger, static_cast<std::int32_t>(v));
      return;
    }
    case ftLargeint: {
      std::uint64_t a = static_cast<std::uint64_t>(IntegerValue(l));
      std::uint64_t b = static_cast<std::uint64_t>(IntegerValue(r));
      std::uint64_t v = op == TExprOperator::kAdd   ? a + b
                        : op == TExprOperator::kSub ? a - b
                                                    : a * b;
      SetInteger(n, ftLargeint, static_cast<std::int64_t>(v));
      return;
    }
    default: {
      double a = NumberValue(l), b = NumberValue(r);
      double v = 0;
      if (op == TExprOperator::kAdd)
        v = a + b;
      else if (op == TExprOperator::kSub)
        v = a - b;
      else if (op == TExprOperator::kMul)
        v = a * b;
      else {
        // Without this test the floating-point division would quietly give an infinity or a NaN.
        // The exception leaves Evaluate, so the record gets no verdict at all.
        if (b == 0) throw EZeroDivide();
        v = a / b;
      }
      SetFloat(n, v);
      return;
    }
  }
}

// Only the left operand's type is looked at, so a date plus a number needs the date on the left.
// Texts are joined by copying both views into n's own buffer.
void Add(TExprNode& n, const TExprNode& l, const TExprNode& r) {
  if (IsStringLikeType(l.dataType)) {
    std::string_view a = TextValue(l), b = TextValue(r);
    n.value.assign(a);
    n.value.append(b);
    return;
  }
  switch (l.dataType) {
    case ftDate:
    case ftTime:
      SetInt32(n, IntegerValue(l) + WholeOf(r));
      return;
    case ftDateTime:
      // The number counts whole days while the stored value counts milliseconds: adding 1.9 moves
      // the value on by one day, 86,400,000 ms.
      SetFloat(n, FloatValue(l) + static_cast<double>(WholeOf(r)) * kMillisecondsPerDay);
      return;
    default:
      SetNumber(n, TExprOperator::kAdd, l, r);
  }
}

// Subtraction with a date or time on either side; the type rules fixed
// n.dataType: ftInteger for date - (date | n) and time - (time | n),
// ftFloat for the rest, which counts in milliseconds.
void SubtractDates(TExprNode& n, const TExprNode& l, const TExprNode& r) {
  bool rNumber = IsNumericType(r.dataType);
  if (n.dataType == ftInteger) {
    std::int64_t b = rNumber ? WholeOf(r) : IntegerValue(r);
    SetInt32(n, IntegerValue(l) - b);
    return;
  }
  double v;
  // Only a date-time on the left takes a number as whole days. Two date or time values are both
  // brought to milliseconds first, so a date and a date-time can be subtracted from each other.
  if (l.dataType == ftDateTime && rNumber)
    v = FloatValue(l) - static_cast<double>(WholeOf(r)) * kMillisecondsPerDay;
  else if (rNumber)
    v = MillisecondsOf(l) - NumberValue(r);
  else
    v = MillisecondsOf(l) - MillisecondsOf(r);
  SetFloat(n, v);
}

// Strips control bytes as well as blanks. The cast to unsigned matters where char is signed:
// accented letters above 127 would be negative there and be trimmed too. The result is a view into
// s, so the caller must copy it before that buffer changes.
std::string_view TrimText(std::string_view s, bool left, bool right) {
  while (left && !s.empty() && static_cast<unsigned char>(s.front()) <= 32) s.remove_prefix(1);
  while (right && !s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.remove_suffix(1);
  return s;
}

}  // namespace

// An empty expression accepts the record. Results are written into the nodes themselves, so one
// parsed tree serves record after record, but two evaluations of it must not overlap. The root has
// to hold a boolean.
bool TExprParserBase::Evaluate(TFilterOptions options) {
  if (nodes_.root == nullptr) return true;
  options_ = options;
  EvaluateNode(*nodes_.root);
  return BooleanValue(*nodes_.root);
}

// Operands are computed before the node that uses them. Constants keep the value they already
// hold, whereas fields are fetched anew on each visit, which is what ties the result to the
// current record.
void TExprParserBase::EvaluateNode(TExprNode& node) {
  switch (node.kind) {
    case TExprKind::kConstant:
      return;
    case TExprKind::kField:
      FieldValueOf(node);
      return;
    case TExprKind::kFunction:
      EvaluateFunction(node);
      return;
    case TExprKind::kOperator:
      EvaluateOperator(node);
      return;
  }
}

bool TExprParserBase::Compare(TExprOperator op, const TExprNode& left,
                              const TExprNode& right) const {
  TCompareOptions options;
  options.caseInsensitive = options_.caseInsensitive;
  options.noPartialCompare = options_.noPartialCompare;
  // A literal's compare length counts its bytes before the "*"; compared
  // are as many characters as those bytes hold.
  const TCollation& collation = TextCollation();
  // Only the right operand's length counts, so a partial comparison needs its literal on the
  // right.
  int length = right.CompareLength;
  // In UTF-8 a two-byte letter before the "*" gives length 2, which becomes 1 character here. The
  // values -1 and 0 pass through unchanged, and the size check keeps the prefix inside the value.
  if (length > 0 && static_cast<std::size_t>(length) <= right.value.size())
    length = static_cast<int>(
        CharacterCount(std::string_view(right.value).substr(0, length), collation.Encoding()));
  std::optional<int> c = CompareMixedValues(
      TValueView{left.value.data(), left.value.size()}, CompareClass(left.dataType),
      TValueView{right.value.data(), right.value.size()}, CompareClass(right.dataType), options,
      length, collation);
  // Because this precedes the switch, kNE is false here too, while a NOT around the comparison
  // turns it true.
  if (!c) return false;  // values without an order (a time and a date) match nothing
  switch (op) {
    case TExprOperator::kEQ:
      return *c == 0;
    case TExprOperator::kNE:
      return *c != 0;
    case TExprOperator::kLT:
      return *c < 0;
    case TExprOperator::kGT:
      return *c > 0;
    case TExprOperator::kGE:
      return *c >= 0;
    case TExprOperator::kLE:
      return *c <= 0;
    default:
      return false;
  }
}

void TExprParserBase::EvaluateOperator(TExprNode& node) {
  TExprNode& l = *node.left;
  EvaluateNode(l);
  switch (node.op) {
    case TExprOperator::kNot:
      SetBoolean(node, !BooleanValue(l));
      return;
    case TExprOperator::kAnd:
      // The right side is skipped when the left is false, so a test for a nonzero divisor on the
      // left keeps a division on the right from raising EZeroDivide. A skipped node still holds
      // its value from an earlier record and must not be read.
      if (BooleanValue(l)) {
        EvaluateNode(*node.right);
        SetBoolean(node, BooleanValue(*node.right));
      } else {
        SetBoolean(node, false);
      }
      return;
    case TExprOperator::kOr:
      if (BooleanValue(l)) {
        SetBoolean(node, true);
      } else {
        EvaluateNode(*node.right);
        SetBoolean(node, BooleanValue(*node.right));
      }
      return;
    case TExprOperator::kIn: {
      // The whole list is evaluated before the first comparison, so an error in a later element
      // surfaces even when an earlier one matches.
      for (TExprNode* element : node.arguments) EvaluateNode(*element);
      bool found = false;
      for (TExprNode* element : node.arguments) {
        // The element stands on the right so that its own compare length applies.
        if (Compare(TExprOperator::kEQ, l, *element)) {
          found = true;
          break;
        }
      }
      SetBoolean(node, found);
      return;
    }
    default:
      break;
  }
  TExprNode& r = *node.right;
  EvaluateNode(r);
  switch (node.op) {
    case TExprOperator::kLike:
      // LIKE takes only the case option; compare lengths and noPartialCompare play no part.
      SetBoolean(node, LikeMatch(TextValue(l), TextValue(r), options_.caseInsensitive,
                                 TextCollation().Encoding()));
      return;
    case TExprOperator::kAdd:
      Add(node, l, r);
      return;
    case TExprOperator::kSub:
      if (IsDateTimeType(l.dataType) || IsDateTimeType(r.dataType))
        SubtractDates(node, l, r);
      else
        SetNumber(node, TExprOperator::kSub, l, r);
      return;
    case TExprOperator::kMul:
    case TExprOperator::kDiv:
      SetNumber(node, node.op, l, r);
      return;
    default:
      SetBoolean(node, Compare(node.op, l, r));
      return;
  }
}

// The argument count is not checked here: the tree must already supply one for the text and date
// functions and three for kSubstring.
void TExprParserBase::EvaluateFunction(TExprNode& node) {
  for (TExprNode* argument : node.arguments) EvaluateNode(*argument);
  switch (node.function) {
    case TExprFunction::kUpper:
    case TExprFunction::kLower: {
      node.value = ChangeCase(TextValue(*node.arguments[0]), node.function == TExprFunction::kUpper,
                              TextCollation().Encoding());
      return;
    }
    case TExprFunction::kTrim:
    case TExprFunction::kTrimLeft:
    case TExprFunction::kTrimRight: {
      bool left = node.function != TExprFunction::kTrimRight;
      bool right = node.function != TExprFunction::kTrimLeft;
      node.value.assign(TrimText(TextValue(*node.arguments[0]), left, right));
      return;
    }
    case TExprFunction::kSubstring: {
      // A start below 1 counts from the first character; a negative length
      // takes nothing.
      std::string_view s = TextValue(*node.arguments[0]);
      std::int64_t start = IntegerValue(*node.arguments[1]);
      std::int64_t length = IntegerValue(*node.arguments[2]);
      // Raising the start does not shorten the length: start -2 with length 3 still takes the
      // first three characters.
      if (start < 1) start = 1;
      if (length < 0) length = 0;
      // Counted in characters of the file's encoding.
      const TCollation& collation = TextCollation();
      // For "abcdef", start 2 and length 3, one character is skipped, leaving "bcdef", and "bcd"
      // is taken. The offset must not exceed the text's size, or substr throws.
      const std::size_t from = collation.CharacterPrefix(s, static_cast<std::size_t>(start - 1));
      s = s.substr(from);
      node.value.assign(
          s.substr(0, collation.CharacterPrefix(s, static_cast<std::size_t>(length))));
      return;
    }
    case TExprFunction::kYear:
    case TExprFunction::kMonth:
    case TExprFunction::kDay: {
      const TExprNode& a = *node.arguments[0];
      // A date already holds its day number; a date-time is divided down, so 129,600,000 ms is day
      // 1. An infinite or NaN value truncates to 0 and so yields 0 below.
      std::int64_t day = a.dataType == ftDate
                             ? IntegerValue(a)
                             : TruncatedInteger(std::floor(FloatValue(a) / kMillisecondsPerDay));
      // Days outside the calendar's years give 0 rather than a made-up date.
      if (day < 1 || day > DayNumberFromDate({9999, 12, 31})) return SetInt32(node, 0);
      TCivilDate civil = DateFromDayNumber(day);
      SetInt32(node, node.function == TExprFunction::kYear    ? civil.year
                     : node.function == TExprFunction::kMonth ? civil.month
                                                              : civil.day);
      return;
    }
    case TExprFunction::kHour:
    case TExprFunction::kMinute:
    case TExprFunction::kSecond: {
      const TExprNode& a = *node.arguments[0];
      double ms = MillisecondsOf(a);
      double inDay = std::fmod(ms, static_cast<double>(kMillisecondsPerDay));
      // fmod keeps the sign, so -1 ms becomes 86,399,999, which is 23:59:59 of the day before. The
      // negated test also catches NaN, whose conversion to an integer would be undefined.
      if (!(inDay >= 0)) inDay = inDay < 0 ? inDay + kMillisecondsPerDay : 0;
      std::int64_t seconds = static_cast<std::int64_t>(inDay) / 1000;
      // For 45,296,789 ms there are 45,296 whole seconds, giving hour 12, minute 34 and second 56.
      SetInt32(node, node.function == TExprFunction::kHour     ? seconds / 3600
                     : node.function == TExprFunction::kMinute ? seconds / 60 % 60
                                                               : seconds % 60);
      return;
    }
    // The node's value is left as it stands, so GETDATE stays the same for all records tested with
    // one parse.
    case TExprFunction::kGetDate:
    case TExprFunction::kNone:
      return;
  }
}

}  // namespace talcdb
