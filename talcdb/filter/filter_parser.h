// TFilterParser: the filter expression language of TalcDB datasets.
//
// Parse(text) scans the text and builds a tree of typed nodes, checking the
// type rules as each node is built; Evaluate(options) evaluates the tree
// against the dataset's filter record and says whether the record is
// accepted. Every language error is an EDatabaseError; a number literal that
// is no number raises EConvertError and a division by zero EZeroDivide
// (filter_errors.h).
//
// The parser reads fields through the TFilterFields it is given, which must
// outlive it. Numbers and date-time literals follow a TFilterLocale (the
// user's by default); GETDATE and the two-digit year window read a clock
// (local time by default). One parser serves one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "talcdb/filter/expr_node.h"
#include "talcdb/filter/filter_fields.h"
#include "talcdb/filter/filter_locale.h"

namespace talcdb {

enum class TTokenType : std::uint8_t {
  kEnd,
  kName,
  kField,
  kNumber,
  kString,
  kLParen,
  kRParen,
  kComma,
  kEQ,
  kNE,
  kGE,
  kLE,
  kGT,
  kLT,
  kPlus,
  kMinus,
  kMul,
  kDiv,
  kLike,
  kIn
};

// The dataset's FilterOptions.
struct TFilterOptions {
  bool caseInsensitive = false;   // FilterOption::CaseInsensitive
  bool noPartialCompare = false;  // FilterOption::NoPartialCompare
};

// The scanner's state: the text, the current position and token.
class TSyntaxParserBase {
 public:
  virtual ~TSyntaxParserBase() = default;

 protected:
  virtual std::size_t SkipBlanks(std::size_t pos);
  virtual std::size_t ScanToken(std::size_t pos) = 0;
  void NextToken();
  // The current token for messages: in single quotes, or "nothing".
  std::string TokenShown() const;

  std::string text_;
  std::size_t pos_ = 0;
  std::size_t tokenStart_ = 0;
  TTokenType token_ = TTokenType::kEnd;
  TTokenType previousToken_ = TTokenType::kEnd;
  std::string tokenText_;
};

class TExprParserBase : public TSyntaxParserBase {
 public:
  void Parse(std::string_view text);
  bool Evaluate(TFilterOptions options);
  bool HasExpression() const { return nodes_.root != nullptr; }
  // The tree of the last parse; null when there is none.
  const TExprNode* Expression() const { return nodes_.root; }

 protected:
  virtual TExprNode* ParseExpression() = 0;
  virtual void FieldValueOf(TExprNode& node) = 0;
  // How texts are encoded and ordered while the expression is evaluated.
  virtual const TCollation& TextCollation() const { return Collation(); }
  void CheckEnd();
  void EvaluateNode(TExprNode& node);

  TExprNodes nodes_;
  TFilterOptions options_;
  int nesting_ = 0;  // parentheses, calls and IN lists being parsed

 private:
  void EvaluateOperator(TExprNode& node);
  void EvaluateFunction(TExprNode& node);
  bool Compare(TExprOperator op, const TExprNode& left, const TExprNode& right) const;
};

class TFilterParser final : public TExprParserBase {
 public:
  explicit TFilterParser(TFilterFields& fields);

  void SetLocale(const TFilterLocale& locale) { locale_ = locale; }
  // The local date and time as a date-time millisecond count.
  void SetClock(std::function<double()> now) { clock_ = std::move(now); }

  static bool IsFunctionName(std::string_view name);

 protected:
  std::size_t ScanToken(std::size_t pos) override;
  TExprNode* ParseExpression() override;
  void FieldValueOf(TExprNode& node) override;
  const TCollation& TextCollation() const override { return fields_.FilterCollation(); }

 private:
  TExprNode* ParseConjunction();
  TExprNode* ParseNegation();
  TExprNode* ParseComparison();
  TExprNode* ParseSum();
  TExprNode* ParseProduct();
  TExprNode* ParsePrimary();
  TExprNode* ParseFunction(const std::string& name);
  TExprNode* ParseInList(TExprNode* left);
  TExprNode* NumberConstant(const std::string& text);
  TExprNode* Operator(TExprOperator op, TExprNode* left, TExprNode* right);

  // Type rules; each raises "Type mismatch in expression".
  void CheckComparison(TExprOperator op, TExprNode* left, TExprNode* right);
  TFieldType ArithmeticType(TExprOperator op, TExprNode* left, TExprNode* right);
  void CheckFunction(TExprNode* node);
  bool IsDateTimeConstant(const TExprNode* node) const;
  void ConvertConstant(TExprNode* node, TFieldType type);
  int CurrentYear() const;
  // Sets node->depth from its operands; raises when past kMaxFilterDepth.
  void CheckDepth(TExprNode* node);

  // The user's locale unless one was set; read (once per process) at the
  // first literal that needs it, so a filter without numbers or dates never
  // loads the system's locale data.
  const TFilterLocale& Locale() const { return locale_ ? *locale_ : UserFilterLocale(); }

  TFilterFields& fields_;
  std::optional<TFilterLocale> locale_;
  std::function<double()> clock_;
};

// The local date and time now, as a date-time millisecond count.
double LocalDateTimeNow();

}  // namespace talcdb
