// The message catalogue of the filter language ({fmt} patterns, {} where a
// name goes), and the two platform errors it can
// raise besides EDatabaseError: a number literal that is no number
// (EConvertError) and a division by zero while evaluating (EZeroDivide).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

#include "talcdb/format/messages.h"

namespace talcdb {

inline constexpr char kMsgInvalidFilterChar[] = "Invalid filter expression character: '{}'";
inline constexpr char kMsgUnterminatedString[] = "Unterminated string constant";
// A string constant is never cut: a longer one is refused, naming the limit.
inline constexpr char kMsgStringConstantTooLong[] =
    "String constant of {} bytes is longer than the limit of {} bytes";
inline constexpr std::size_t kMaxStringConstant = 256;
inline constexpr char kMsgUnterminatedField[] = "Unterminated field name";
inline constexpr char kMsgLParenExpected[] = "'(' expected but {} found";
inline constexpr char kMsgRParenExpected[] = "')' expected but {} found";
inline constexpr char kMsgRParenOrCommaExpected[] = "')' or ',' expected but {} found";
inline constexpr char kMsgExpressionExpected[] = "Expression expected but {} found";
inline constexpr char kMsgEmptyInList[] = "IN predicate list may not be empty";
inline constexpr char kMsgFilterTerminated[] = "Filter expression incorrectly terminated";
inline constexpr char kMsgTypeMismatch[] = "Type mismatch in expression";
// Evaluation walks the tree recursively, so its depth is bounded.
inline constexpr char kMsgFilterTooDeep[] = "Filter expression nested too deeply";
inline constexpr int kMaxFilterDepth = 400;
inline constexpr char kMsgInvalidFloat[] = "'{}' is not a valid floating point value";
inline constexpr char kMsgZeroDivide[] = "Floating point division by zero";

// A text that should have been a number.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Arithmetic that has no result.
class EMathError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EZeroDivide : public EMathError {
 public:
  EZeroDivide() : EMathError(kMsgZeroDivide) {}
};

}  // namespace talcdb
