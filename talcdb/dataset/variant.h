// TVariant: a field value as the framework hands it around: null, a
// boolean, an integer, a floating-point number (also dates as days since
// 1899-12-30) or an 8-bit text.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace talcdb {

using TVariant = std::variant<std::monostate, bool, std::int64_t, double, std::string>;
using TVariantArray = std::vector<TVariant>;

inline bool VarIsNull(const TVariant& v) { return std::holds_alternative<std::monostate>(v); }

// The text form of a value ("" for null, "True"/"False", decimal numbers).
std::string VarToStr(const TVariant& v);

}  // namespace talcdb
