// The initial P-array and S-boxes of Blowfish (hexadecimal digits of pi).
#pragma once

#include <cstdint>

namespace dataproc {

extern const std::uint32_t kBlowfishInitP[18];
extern const std::uint32_t kBlowfishInitS[4][256];

}  // namespace dataproc
