/*
 * Converts stored values to and from integers, milliseconds and days since 1899-12-30. The cases
 * are chosen by the layout or kind that the header's table gives for a type code, not by the code
 * itself. Days become stored values by way of milliseconds: StoreDays rounds and hands over to
 * StoreMilliseconds, which splits off the day and writes through WriteInteger or WriteFloat64.
 */
#include "talcdb/format/value_codec.h"

#include <cmath>

#include "talcdb/format/calendar.h"
#include "talcdb/format/layout.h"

namespace talcdb {

// The header spells out the locator width as its own constant; the build stops here if the two
// drift apart.
static_assert(value_codec_detail::kLocator == layout::kBlobLocatorSize);

using value_codec_detail::Store;

std::size_t LayoutWidth(TValueLayout layout) {
  switch (layout) {
    case TValueLayout::kInt16:
    case TValueLayout::kUInt16:
      return 2;
    case TValueLayout::kInt32:
      return 4;
    case TValueLayout::kInt64:
    case TValueLayout::kFloat64:
      return 8;
    default:
      return 0;
  }
}

void WriteInteger(int type, std::int64_t value, void* out) {
  switch (ValueLayoutOf(type)) {
    case TValueLayout::kInt16:
      Store(static_cast<std::int16_t>(value), out);
      return;
    case TValueLayout::kUInt16:
      Store(static_cast<std::uint16_t>(value), out);
      return;
    case TValueLayout::kInt32:
      Store(static_cast<std::int32_t>(value), out);
      return;
    case TValueLayout::kInt64:
      Store(value, out);
      return;
    default:
      return;
  }
}

long double MillisecondsOf(TValueView v, int type) {
  switch (ValueKindOf(type)) {
    case TValueKind::kDate:
      return static_cast<long double>(ReadInteger(v, type)) * kMillisecondsPerDay;
    case TValueKind::kTime:
      return static_cast<long double>(ReadInteger(v, type));
    default:
      return ReadFloat64(v);
  }
}

double DaysOfStoredDate(int type, TValueView stored) {
  constexpr auto kMsPerDay = static_cast<double>(kMillisecondsPerDay);
  switch (ValueKindOf(type)) {
    case TValueKind::kDate: {
      const std::int64_t day = ReadInteger(stored, type);
      return day < 1 ? 0.0 : static_cast<double>(day - kDayOf18991230);
    }
    case TValueKind::kTime: {
      const std::int64_t ms = ReadInteger(stored, type);
      return ms < 0 ? 0.0 : static_cast<double>(ms) / kMsPerDay;
    }
    default: {
      const double ms = std::round(ReadFloat64(stored));
      const double day = std::floor(ms / kMsPerDay);
      const double time = ms - day * kMsPerDay;
      // NaN compares false with 1, so the finite test has to catch it. Day 693595 at noon gives 1
      // + 0.5 = 1.5.
      return (!std::isfinite(ms) || day < 1) ? 0.0 : (day - kDayOf18991230) + time / kMsPerDay;
    }
  }
}

void StoreDays(int type, double days, void* out) {
  constexpr auto kMsPerDay = static_cast<double>(kMillisecondsPerDay);
  // Rounding comes before the split into day and time, so 0.999999999 days, 0.0864 ms short of
  // midnight, stores as day 693595.
  StoreMilliseconds(type, std::round((days + kDayOf18991230) * kMsPerDay), out);
}

void StoreMilliseconds(int type, double ms, void* out) {
  constexpr auto kMsPerDay = static_cast<double>(kMillisecondsPerDay);
  // Rounding down keeps the time part from going negative: -1 ms splits into day -1 and 86399999
  // ms.
  const auto day = static_cast<std::int32_t>(std::floor(ms / kMsPerDay));
  switch (ValueKindOf(type)) {
    case TValueKind::kDate:
      WriteInteger(type, day, out);
      return;
    case TValueKind::kTime:
      WriteInteger(type, static_cast<std::int32_t>(ms - day * kMsPerDay), out);
      return;
    default:
      WriteFloat64(ms, out);
      return;
  }
}

}  // namespace talcdb
