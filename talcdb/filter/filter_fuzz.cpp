// libFuzzer target: any text through the filter parser and, when it
// parses, evaluation against two records. The first byte picks the options
// and the locale. Only the language's own errors may come out.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dataproc/database_error.h"
#include "talcdb/filter/filter_errors.h"
#include "talcdb/filter/filter_test_support.h"

using namespace talcdb;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::uint8_t control = data[0];
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  testing::TParserFixture f((control & 4) ? testing::CommaLocale() : testing::DotLocale());
  TFilterOptions options{(control & 1) != 0, (control & 2) != 0};
  try {
    f.parser.Parse(text);
    f.parser.Evaluate(options);
    f.record.SetText("Name", "");
    f.record.Set<std::int32_t>("N", -2147483647 - 1);
    f.record.Set<double>("Price", 0.0);
    f.record.Set<std::int32_t>("D", 0);
    f.record.Set<double>("DT", -1e300);
    f.record.Set<std::int32_t>("T", -5);
    f.record.SetText("Memo", std::string(3000, '%'));
    f.parser.Evaluate(options);
  } catch (const dataproc::EDatabaseError&) {
  } catch (const EConvertError&) {
  } catch (const EMathError&) {
  }
  return 0;
}
