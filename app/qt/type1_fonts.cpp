#include "app/qt/type1_fonts.h"

#include <fontconfig/fontconfig.h>

namespace brakvel::qt {
namespace {

constexpr const char* kRejectType1 = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <selectfont>
    <rejectfont>
      <pattern><patelt name="fontformat"><string>Type 1</string></patelt></pattern>
    </rejectfont>
  </selectfont>
</fontconfig>
)";

}  // namespace

bool skipType1Fonts() {
  // The system's configuration, the rule added, and only then the font list
  // built from the caches, so that the rule applies to it; the result becomes
  // the configuration Qt's font database finds in place.
  FcConfig* config = FcInitLoadConfig();
  if (config == nullptr) return false;
  const bool made = FcConfigParseAndLoadFromMemory(
                        config, reinterpret_cast<const FcChar8*>(kRejectType1), FcTrue) == FcTrue &&
                    FcConfigBuildFonts(config) == FcTrue && FcConfigSetCurrent(config) == FcTrue;
  FcConfigDestroy(config);  // the current configuration holds its own reference
  return made;
}

}  // namespace brakvel::qt
