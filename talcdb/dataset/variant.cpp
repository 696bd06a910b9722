/*
 * Gives a variant's text by testing the types it can hold; null matches none and ends as an empty
 * text.
 */
#include "talcdb/dataset/variant.h"

#include <cstdio>

namespace talcdb {

std::string VarToStr(const TVariant& v) {
  if (const auto* b = std::get_if<bool>(&v)) return *b ? "True" : "False";
  if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&v)) {
    char text[64];
    // 15 significant digits print 0.1 as "0.1".
    std::snprintf(text, sizeof text, "%.15g", *d);
    return text;
  }
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return {};
}

}  // namespace talcdb
