// TExprNode: one node of a parsed filter expression; TExprNodes owns every
// node of one parse.
//
// A node's value is held in the record-buffer encoding of its data type
// (texts zero-ended, integers and doubles little-endian, booleans as two
// bytes), the same encoding the dataset's fields give, so one comparison
// serves fields and results alike.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "talcdb/format/field_type.h"

namespace talcdb {

enum class TExprKind : std::uint8_t { kField, kConstant, kFunction, kOperator };

enum class TExprOperator : std::uint8_t {
  kNone,
  kEQ,
  kNE,
  kGT,
  kLT,
  kGE,
  kLE,
  kNot,
  kAnd,
  kOr,
  kAdd,
  kSub,
  kMul,
  kDiv,
  kLike,
  kIn
};

enum class TExprFunction : std::uint8_t {
  kNone,
  kUpper,
  kLower,
  kSubstring,
  kTrim,
  kTrimLeft,
  kTrimRight,
  kYear,
  kMonth,
  kDay,
  kHour,
  kMinute,
  kSecond,
  kGetDate
};

struct TExprNode {
  TExprKind kind = TExprKind::kConstant;
  TExprOperator op = TExprOperator::kNone;
  TExprFunction function = TExprFunction::kNone;
  TFieldType dataType = ftUnknown;
  std::string value;  // the value buffer; its size is the value's size
  TExprNode* left = nullptr;
  TExprNode* right = nullptr;
  std::vector<TExprNode*> arguments;  // function arguments or the IN list
  std::string name;                   // field or function name
  bool isBlob = false;
  int fieldIndex = -1;
  // Texts: the bytes before a literal's "*"; the characters they hold are
  // the leading characters compared. -1: all.
  int CompareLength = -1;
  bool isStringLiteral = false;  // a string constant as written in the text
  int depth = 1;                 // levels of the subtree this node heads
};

class TExprNodes {
 public:
  TExprNode* Add(TExprKind kind) {
    nodes_.push_back(std::make_unique<TExprNode>());
    nodes_.back()->kind = kind;
    return nodes_.back().get();
  }
  void Clear() {
    nodes_.clear();
    root = nullptr;
  }
  TExprNode* root = nullptr;  // the result of the last parse

 private:
  std::vector<std::unique_ptr<TExprNode>> nodes_;
};

}  // namespace talcdb
