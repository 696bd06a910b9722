// The grammar and the type rules of the filter language.
#include "talcdb/filter/filter_parser.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

#include "dataproc/database_error.h"
#include "talcdb/filter/date_literal.h"
#include "talcdb/filter/expr_value.h"
#include "talcdb/filter/filter_errors.h"
#include "talcdb/format/messages.h"
#include "text/ascii_case.h"

namespace talcdb {

namespace {

// Being noreturn lets value-returning functions such as ArithmeticType end in this call without a
// return statement.
[[noreturn]] void RaiseMismatch() { throw dataproc::EDatabaseError(kMsgTypeMismatch); }

// Keywords, function names and TRUE or FALSE are matched through this, so "and" and "AND" are the
// same word.
bool SameWord(std::string_view a, std::string_view b) { return text::AsciiEqualNoCase(a, b); }

struct TFunctionName {
  const char* name;
  TExprFunction function;
};

// Names are compared whole, so TRIM does not catch TRIMLEFT and the order of entries is free. A
// new function also needs a case in CheckFunction, which assigns the result type and raises a
// mismatch for what it does not handle.
constexpr TFunctionName kFunctions[] = {
    {"UPPER", TExprFunction::kUpper},
    {"LOWER", TExprFunction::kLower},
    {"SUBSTRING", TExprFunction::kSubstring},
    {"TRIM", TExprFunction::kTrim},
    {"TRIMLEFT", TExprFunction::kTrimLeft},
    {"TRIMRIGHT", TExprFunction::kTrimRight},
    {"YEAR", TExprFunction::kYear},
    {"MONTH", TExprFunction::kMonth},
    {"DAY", TExprFunction::kDay},
    {"HOUR", TExprFunction::kHour},
    {"MINUTE", TExprFunction::kMinute},
    {"SECOND", TExprFunction::kSecond},
    {"GETDATE", TExprFunction::kGetDate},
};

// Gives kNone for an unknown name; IsFunctionName relies on that to tell functions from fields.
TExprFunction FunctionOf(std::string_view name) {
  for (const TFunctionName& f : kFunctions)
    if (SameWord(name, f.name)) return f.function;
  return TExprFunction::kNone;
}

// ftSmallint < ftWord < ftInteger = ftAutoInc < ftLargeint < ftFloat < ftCurrency
int Rank(TFieldType t) {
  // Callers pass numeric types only: the default branch would rank a text or a date as currency.
  switch (t) {
    case ftSmallint:
      return 0;
    case ftWord:
      return 1;
    case ftInteger:
    case ftAutoInc:
      return 2;
    case ftLargeint:
      return 3;
    case ftFloat:
      return 4;
    default:
      return 5;  // ftCurrency
  }
}

// The wider operand decides, and on equal rank the left one. The two 16-bit types are lifted to
// ftInteger: smallint plus word first picks ftWord, then gives ftInteger.
TFieldType NumericResult(TFieldType left, TFieldType right) {
  TFieldType t = Rank(right) > Rank(left) ? right : left;
  return t == ftSmallint || t == ftWord ? ftInteger : t;
}

// A float literal: digits with an optional decimal separator and exponent.
bool ReadFloat(std::string_view text, char separator, double& value) {
  std::string s(text);
  // from_chars understands only '.', so the first locale separator is replaced: "1,5" becomes
  // "1.5".
  std::size_t sep = s.find(separator);
  if (sep != std::string::npos) s[sep] = '.';
  // Under another separator a '.' of the text's own is refused: "1.5" has no comma, so its dot is
  // not at the replaced position. In "1,2.5" the first dot is the replaced one, and the text fails
  // later because from_chars stops before the second.
  if (separator != '.' && s.find('.') != sep && s.find('.') != std::string::npos) return false;
  const char* first = s.data();
  const char* last = s.data() + s.size();
  bool negative = false;
  if (first < last && *first == '-') {
    negative = true;
    ++first;
  }
  // from_chars reads no sign of its own here, so "--1" is refused.
  if (first == last || *first == '-' || *first == '+') return false;
  // A number that ends in its separator ("1.") reads as the digits before it.
  std::string trimmed(first, last);
  // Drops the dot only after a digit, so "1." reads as 1 while a lone "." stays and is refused
  // below.
  if (!trimmed.empty() && trimmed.back() == '.' && trimmed.size() > 1 &&
      trimmed[trimmed.size() - 2] >= '0' && trimmed[trimmed.size() - 2] <= '9')
    trimmed.pop_back();
  // A leading dot needs a digit behind it: ".5" passes, "." and ".e5" do not.
  if (trimmed.empty() || trimmed[0] == '.') {
    if (trimmed.size() < 2 || trimmed[1] < '0' || trimmed[1] > '9') return false;
  }
  auto [end, ec] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value,
                                   std::chars_format::general);
  // The whole text must be used up. A number out of the range of a double, such as 1e999, is
  // reported in ec and refused as well.
  if (ec != std::errc() || end != trimmed.data() + trimmed.size()) return false;
  if (negative) value = -value;
  // from_chars also accepts words such as "inf" and "nan"; this check keeps them out.
  return std::isfinite(value);
}

}  // namespace

// Gives local time in the encoding of date-time values: the day number times the milliseconds of a
// day, plus the milliseconds since midnight. 10:30:15.250 contributes 37815250.
double LocalDateTimeNow() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  // std::tm counts years from 1900 and months from 0, so December arrives as 11.
  std::int64_t day = DayNumberFromDate({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
  std::int64_t time = ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000LL + ms;
  return static_cast<double>(day * kMillisecondsPerDay + time);
}

// Resets the whole state first, so one parser can take text after text, also after a failed one.
// The text is copied, so the caller's view need not outlive the call.
void TExprParserBase::Parse(std::string_view text) {
  nodes_.Clear();
  text_.assign(text);
  pos_ = 0;
  token_ = TTokenType::kEnd;
  previousToken_ = TTokenType::kEnd;
  // Errors leave by exception without undoing their increments, so the count has to start from
  // zero here.
  nesting_ = 0;
  // Loads the first token. The parse functions expect the current token in token_ and return with
  // it on the first token they did not use.
  NextToken();
  TExprNode* root = ParseExpression();
  CheckEnd();
  // A filter decides by a truth value; any other result is refused here
  // rather than given a meaning.
  if (root->dataType != ftBoolean) {
    nodes_.Clear();
    RaiseMismatch();
  }
  // Set last, so a tree becomes the result only after the text is used up and its type is known to
  // be boolean.
  nodes_.root = root;
}

// The grammar simply stops at a token it cannot continue with; this turns such a leftover, like
// the second < in "1 < N < 9", into an error.
void TExprParserBase::CheckEnd() {
  if (token_ != TTokenType::kEnd) {
    nodes_.Clear();
    throw dataproc::EDatabaseError(kMsgFilterTerminated);
  }
}

// Keeps a reference to the dataset, which must outlive the parser. The clock is a callable, so a
// fixed time can take its place.
TFilterParser::TFilterParser(TFilterFields& fields) : fields_(fields), clock_(LocalDateTimeNow) {}

bool TFilterParser::IsFunctionName(std::string_view name) {
  return FunctionOf(name) != TExprFunction::kNone;
}

// Supplies the reference year for reading date literals. Floor rather than truncation keeps times
// before day zero on the correct day.
int TFilterParser::CurrentYear() const {
  std::int64_t day = static_cast<std::int64_t>(std::floor(clock_() / kMillisecondsPerDay));
  return DateFromDayNumber(day).year;
}

// Leaves dataType to the caller, since the result type depends on the operator and its operands.
// The children are linked before CheckDepth because it reads their depths.
TExprNode* TFilterParser::Operator(TExprOperator op, TExprNode* left, TExprNode* right) {
  TExprNode* node = nodes_.Add(TExprKind::kOperator);
  node->op = op;
  node->left = left;
  node->right = right;
  CheckDepth(node);
  return node;
}

// A node is one deeper than its deepest child: children of depth 3 and 1 give 4. The limit bounds
// recursion over the tree, and nesting_ covers brackets still open, for which no finished node
// exists yet. Call it again whenever arguments were added.
void TFilterParser::CheckDepth(TExprNode* node) {
  int depth = 0;
  if (node->left) depth = node->left->depth;
  if (node->right && node->right->depth > depth) depth = node->right->depth;
  for (const TExprNode* a : node->arguments)
    if (a->depth > depth) depth = a->depth;
  node->depth = depth + 1;
  if (node->depth > kMaxFilterDepth || nesting_ > kMaxFilterDepth)
    throw dataproc::EDatabaseError(kMsgFilterTooDeep);
}

// OR binds loosest, so each side is a whole conjunction. The loop groups to the left: A OR B OR C
// becomes (A OR B) OR C, and every further OR adds a level of depth.
TExprNode* TFilterParser::ParseExpression() {
  TExprNode* left = ParseConjunction();
  while (token_ == TTokenType::kName && SameWord(tokenText_, "OR")) {
    NextToken();
    TExprNode* right = ParseConjunction();
    if (left->dataType != ftBoolean || right->dataType != ftBoolean) RaiseMismatch();
    left = Operator(TExprOperator::kOr, left, right);
    left->dataType = ftBoolean;
  }
  return left;
}

// Sits between OR and NOT, so "N = 5 OR N = 1 AND N = 2" groups the last two comparisons first.
TExprNode* TFilterParser::ParseConjunction() {
  TExprNode* left = ParseNegation();
  while (token_ == TTokenType::kName && SameWord(tokenText_, "AND")) {
    NextToken();
    TExprNode* right = ParseNegation();
    if (left->dataType != ftBoolean || right->dataType != ftBoolean) RaiseMismatch();
    left = Operator(TExprOperator::kAnd, left, right);
    left->dataType = ftBoolean;
  }
  return left;
}

// NOT covers one whole comparison: "NOT N = 1" negates the result of N = 1, and "NOT N = 5 OR N =
// 5" negates only the first part.
TExprNode* TFilterParser::ParseNegation() {
  if (token_ == TTokenType::kName && SameWord(tokenText_, "NOT")) {
    NextToken();
    TExprNode* operand = ParseComparison();
    if (operand->dataType != ftBoolean) RaiseMismatch();
    TExprNode* node = Operator(TExprOperator::kNot, operand, nullptr);
    node->dataType = ftBoolean;
    return node;
  }
  return ParseComparison();
}

// Takes at most one comparison operator. Without one the sum is returned as it is, which lets a
// bare boolean field stand as a condition.
TExprNode* TFilterParser::ParseComparison() {
  TExprNode* left = ParseSum();
  TExprOperator op = TExprOperator::kNone;
  switch (token_) {
    case TTokenType::kEQ:
      op = TExprOperator::kEQ;
      break;
    case TTokenType::kNE:
      op = TExprOperator::kNE;
      break;
    case TTokenType::kGT:
      op = TExprOperator::kGT;
      break;
    case TTokenType::kLT:
      op = TExprOperator::kLT;
      break;
    case TTokenType::kGE:
      op = TExprOperator::kGE;
      break;
    case TTokenType::kLE:
      op = TExprOperator::kLE;
      break;
    case TTokenType::kLike:
      op = TExprOperator::kLike;
      break;
    case TTokenType::kIn:
      NextToken();
      return ParseInList(left);
    default:
      return left;
  }
  NextToken();
  TExprNode* right = ParseSum();
  // LIKE wants text on both sides and, unlike the other operators, does not turn a literal into a
  // date.
  if (op == TExprOperator::kLike) {
    if (!IsStringLikeType(left->dataType) || !IsStringLikeType(right->dataType)) RaiseMismatch();
  } else {
    CheckComparison(op, left, right);
  }
  TExprNode* node = Operator(op, left, right);
  node->dataType = ftBoolean;
  return node;
}

// Starts at the "(" after IN. The left side is linked as the node's left child and the elements
// become its arguments.
TExprNode* TFilterParser::ParseInList(TExprNode* left) {
  if (token_ != TTokenType::kLParen)
    throw dataproc::EDatabaseError(fmt::format(kMsgLParenExpected, TokenShown()));
  NextToken();
  if (token_ == TTokenType::kRParen) throw dataproc::EDatabaseError(kMsgEmptyInList);
  ++nesting_;
  TExprNode* node = Operator(TExprOperator::kIn, left, nullptr);
  node->dataType = ftBoolean;
  TFieldType t = left->dataType;
  bool checked = IsNumericType(t) || IsDateTimeType(t) || IsStringLikeType(t) || t == ftBoolean;
  for (;;) {
    TExprNode* element = ParseExpression();
    // Each element is checked as if written left = element, which also converts date literals: in
    // D IN ('1/1/2020', '3/15/2020') both become date values.
    if (checked) CheckComparison(TExprOperator::kEQ, left, element);
    node->arguments.push_back(element);
    // The node's depth was computed without this element, so it is brought up to date after each
    // one.
    CheckDepth(node);
    if (token_ == TTokenType::kComma) {
      NextToken();
      // After a trailing comma at the end of the text the message asks for ")" instead of an
      // expression.
      if (token_ == TTokenType::kEnd)
        throw dataproc::EDatabaseError(fmt::format(kMsgRParenExpected, TokenShown()));
      continue;
    }
    if (token_ == TTokenType::kRParen) {
      --nesting_;
      NextToken();
      return node;
    }
    throw dataproc::EDatabaseError(fmt::format(kMsgRParenOrCommaExpected, TokenShown()));
  }
}

// Works from the left: with N = 5, N - 2 - 1 is (5 - 2) - 1 = 2.
TExprNode* TFilterParser::ParseSum() {
  TExprNode* left = ParseProduct();
  while (token_ == TTokenType::kPlus || token_ == TTokenType::kMinus) {
    TExprOperator op = token_ == TTokenType::kPlus ? TExprOperator::kAdd : TExprOperator::kSub;
    NextToken();
    TExprNode* right = ParseProduct();
    // Must run before the node is built on these operands, as it may convert a date literal in
    // place and raises a mismatch for unsuitable types.
    TFieldType type = ArithmeticType(op, left, right);
    left = Operator(op, left, right);
    left->dataType = type;
  }
  return left;
}

TExprNode* TFilterParser::ParseProduct() {
  TExprNode* left = ParsePrimary();
  while (token_ == TTokenType::kMul || token_ == TTokenType::kDiv) {
    TExprOperator op = token_ == TTokenType::kMul ? TExprOperator::kMul : TExprOperator::kDiv;
    NextToken();
    TExprNode* right = ParsePrimary();
    TFieldType type = ArithmeticType(op, left, right);
    left = Operator(op, left, right);
    left->dataType = type;
  }
  return left;
}

TExprNode* TFilterParser::ParsePrimary() {
  switch (token_) {
    case TTokenType::kName:
    case TTokenType::kField: {
      // Copied because NextToken replaces tokenText_ while the name is still needed.
      std::string name = tokenText_;
      bool isName = token_ == TTokenType::kName;
      if (isName && IsFunctionName(name)) {
        // A function name counts as one only when "(" follows, possibly after blanks. The text is
        // inspected without consuming a token, so a field called Day or Year remains usable.
        std::size_t after = SkipBlanks(pos_);
        if (after < text_.size() && text_[after] == '(') {
          NextToken();  // "("
          return ParseFunction(name);
        }
      }
      NextToken();
      // Only a plain name can mean TRUE or FALSE; a kField token goes straight to the field
      // lookup.
      if (isName && (SameWord(name, "TRUE") || SameWord(name, "FALSE"))) {
        TExprNode* node = nodes_.Add(TExprKind::kConstant);
        node->dataType = ftBoolean;
        SetBoolean(*node, SameWord(name, "TRUE"));
        return node;
      }
      int index = fields_.FilterFieldIndex(name);
      if (index < 0) throw dataproc::EDatabaseError(fmt::format(kMsgFieldNotFound, name));
      TExprNode* node = nodes_.Add(TExprKind::kField);
      node->name = name;
      node->fieldIndex = index;
      node->dataType = fields_.FilterFieldType(index);
      node->isBlob = IsBlobType(node->dataType);
      return node;
    }
    case TTokenType::kNumber: {
      std::string text = tokenText_;
      NextToken();
      return NumberConstant(text);
    }
    case TTokenType::kString: {
      TExprNode* node = nodes_.Add(TExprKind::kConstant);
      node->dataType = ftString;
      node->value = tokenText_;
      node->isStringLiteral = true;
      // Records how much of the text precedes the first star: 3 for 'abc*', 0 for '*', -1 without
      // a star. The value keeps the star, because the options that decide on partial matching
      // arrive only with Evaluate.
      std::size_t star = tokenText_.find('*');
      node->CompareLength = star == std::string::npos ? -1 : static_cast<int>(star);
      NextToken();
      return node;
    }
    case TTokenType::kLParen: {
      ++nesting_;
      // Checked before recursing, since a long run of "(" would otherwise go deep before any node
      // is made.
      if (nesting_ > kMaxFilterDepth) throw dataproc::EDatabaseError(kMsgFilterTooDeep);
      NextToken();
      TExprNode* node = ParseExpression();
      --nesting_;
      if (token_ != TTokenType::kRParen)
        throw dataproc::EDatabaseError(fmt::format(kMsgRParenExpected, TokenShown()));
      NextToken();
      // Parentheses leave no node of their own, so a literal inside them is still seen as a
      // literal.
      return node;
    }
    default:
      throw dataproc::EDatabaseError(fmt::format(kMsgExpressionExpected, TokenShown()));
  }
}

// Tries a 32-bit integer first and takes it only if it uses the whole text. "5.0" stops at the dot
// and 2000000000000 overflows, so both become floats. A text that is neither raises EConvertError,
// not EDatabaseError.
TExprNode* TFilterParser::NumberConstant(const std::string& text) {
  TExprNode* node = nodes_.Add(TExprKind::kConstant);
  std::int32_t integer = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(first, last, integer);
  if (ec == std::errc() && end == last) {
    node->dataType = ftInteger;
    SetInteger(*node, ftInteger, integer);
    return node;
  }
  double number = 0;
  if (!ReadFloat(text, Locale().decimalSeparator, number))
    throw EConvertError(fmt::format(kMsgInvalidFloat, text));
  node->dataType = ftFloat;
  SetFloat(*node, number);
  return node;
}

// At "(": no arguments, or expressions each followed by "," or ")"; the
// call also ends at the end of the text.
TExprNode* TFilterParser::ParseFunction(const std::string& name) {
  TExprNode* node = nodes_.Add(TExprKind::kFunction);
  node->name = name;
  node->function = FunctionOf(name);
  ++nesting_;
  // Checks the nesting before the arguments recurse; the second call below takes in the depth of
  // the finished arguments.
  CheckDepth(node);
  NextToken();
  if (token_ == TTokenType::kRParen) {
    NextToken();
  } else {
    while (token_ != TTokenType::kEnd) {
      node->arguments.push_back(ParseExpression());
      if (token_ == TTokenType::kComma) {
        NextToken();
        continue;
      }
      if (token_ == TTokenType::kRParen) {
        NextToken();
        break;
      }
      throw dataproc::EDatabaseError(fmt::format(kMsgRParenOrCommaExpected, TokenShown()));
    }
  }
  --nesting_;
  CheckDepth(node);
  // Comes after the arguments are parsed, because their number and types decide whether the call
  // is valid.
  CheckFunction(node);
  return node;
}

// Holds for string literals that read as a date or time. A converted literal has lost its flag and
// no longer qualifies.
bool TFilterParser::IsDateTimeConstant(const TExprNode* node) const {
  return node->isStringLiteral &&
         ReadDateTimeLiteral(TextValue(*node), Locale(), CurrentYear()).has_value();
}

// Requires that IsDateTimeConstant held for the node, as the optional is dereferenced unchecked.
// The literal is read first, because its text is then overwritten by the binary value.
void TFilterParser::ConvertConstant(TExprNode* node, TFieldType type) {
  double ms = *ReadDateTimeLiteral(TextValue(*node), Locale(), CurrentYear());
  node->isStringLiteral = false;
  node->CompareLength = -1;
  node->dataType = type;
  // StoreMilliseconds writes through a raw pointer, so the buffer must already have the width of
  // the target type.
  node->value.resize(LayoutWidth(ValueLayoutOf(type)));
  StoreMilliseconds(type, ms, node->value.data());
}

// Accepts or refuses a pair of operands and may rewrite a literal on either side to the date type
// of the other. Two string literals are compared as texts even if both look like dates, since
// conversion needs a real date-time operand opposite.
void TFilterParser::CheckComparison(TExprOperator op, TExprNode* left, TExprNode* right) {
  TFieldType l = left->dataType, r = right->dataType;
  if (IsNumericType(l) && IsNumericType(r)) return;
  if (IsDateTimeType(l) && IsDateTimeType(r)) return;
  if (IsDateTimeType(l) && IsDateTimeConstant(right)) return ConvertConstant(right, l);
  if (IsDateTimeConstant(left) && IsDateTimeType(r)) return ConvertConstant(left, r);
  if (IsStringLikeType(l) && IsStringLikeType(r)) return;
  if (l == ftBoolean && r == ftBoolean && (op == TExprOperator::kEQ || op == TExprOperator::kNE))
    return;
  RaiseMismatch();
}

// Gives the type of a result, or raises a mismatch. Division is floating even for integers, so N /
// 2 is 2.5 for N = 5. Adding a number to a date keeps the date's type, but only with the date on
// the left.
TFieldType TFilterParser::ArithmeticType(TExprOperator op, TExprNode* left, TExprNode* right) {
  TFieldType l = left->dataType, r = right->dataType;
  if (IsNumericType(l) && IsNumericType(r))
    return op == TExprOperator::kDiv ? ftFloat : NumericResult(l, r);
  if (op == TExprOperator::kAdd) {
    if (IsStringLikeType(l) && IsStringLikeType(r)) return ftString;
    if (IsDateTimeType(l) && IsNumericType(r)) return l;
  } else if (op == TExprOperator::kSub) {
    if (IsDateTimeType(l)) {
      if (IsDateTimeConstant(right)) ConvertConstant(right, l);
      // Read again because the conversion above may have changed the right operand's type from
      // text to a date type.
      r = right->dataType;
      // Day arithmetic stays integral: D - '3/1/2020' is 14 days for 2020-03-15, and D - 15 is a
      // day number, no longer a date. Times do the same in milliseconds, while the other
      // combinations give a float.
      if (l == ftDate && (r == ftDate || IsNumericType(r))) return ftInteger;
      if (l == ftTime && (r == ftTime || IsNumericType(r))) return ftInteger;
      if (IsDateTimeType(r) || IsNumericType(r)) return ftFloat;
    } else if (IsDateTimeType(r) && IsDateTimeConstant(left)) {
      // A literal on the left becomes a full date-time whatever the type on the right, and the
      // difference is a float.
      ConvertConstant(left, ftDateTime);
      return ftFloat;
    }
  }
  RaiseMismatch();
}

void TFilterParser::CheckFunction(TExprNode* node) {
  const auto& args = node->arguments;
  switch (node->function) {
    case TExprFunction::kUpper:
    case TExprFunction::kLower:
    case TExprFunction::kTrim:
    case TExprFunction::kTrimLeft:
    case TExprFunction::kTrimRight:
      if (args.size() != 1 || !IsStringLikeType(args[0]->dataType)) RaiseMismatch();
      node->dataType = ftString;
      return;
    case TExprFunction::kSubstring:
      if (args.size() != 3 || !IsStringLikeType(args[0]->dataType)) RaiseMismatch();
      // Start and length must be integer constants. A field is refused, and so is 1 + 1, which is
      // an operator node.
      for (int i = 1; i < 3; ++i)
        if (args[i]->kind != TExprKind::kConstant || !IsIntegerClass(args[i]->dataType))
          RaiseMismatch();
      node->dataType = ftString;
      return;
    case TExprFunction::kYear:
    case TExprFunction::kMonth:
    case TExprFunction::kDay:
      // No literal is converted here: YEAR('3/15/2020') is a mismatch because its argument is
      // still a text.
      if (args.size() != 1 || (args[0]->dataType != ftDate && args[0]->dataType != ftDateTime))
        RaiseMismatch();
      node->dataType = ftInteger;
      return;
    case TExprFunction::kHour:
    case TExprFunction::kMinute:
    case TExprFunction::kSecond:
      if (args.size() != 1 || (args[0]->dataType != ftTime && args[0]->dataType != ftDateTime))
        RaiseMismatch();
      node->dataType = ftInteger;
      return;
    case TExprFunction::kGetDate:
      if (!args.empty()) RaiseMismatch();
      // The call is replaced by the time of parsing, so later evaluations of the same parsed
      // filter all see one moment; a new Parse reads the clock again.
      node->kind = TExprKind::kConstant;
      node->dataType = ftDateTime;
      SetFloat(*node, clock_());
      return;
    case TExprFunction::kNone:
      break;
  }
  RaiseMismatch();
}

// Reads into the node's own value, replacing what the previous evaluation left there, so a parsed
// filter follows the record as it changes.
void TFilterParser::FieldValueOf(TExprNode& node) {
  fields_.FilterFieldValue(node.fieldIndex, node.value);
}

}  // namespace talcdb
