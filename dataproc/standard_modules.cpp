/*
 * Binds each shipped module class to the name it is looked up by.
 */
#include "dataproc/standard_modules.h"

#include "dataproc/comp_algo_zlib.h"
#include "dataproc/enc_algo.h"

namespace dataproc {

void RegisterStandardCompressModules(TModuleRegistry<TCompressAlgo>& registry) {
  registry.Register(TCompressModuleClass::Of<TCompAlgo_Zlib>(), "ZLIB");
}

void RegisterStandardEncryptModules(TModuleRegistry<TEncryptAlgo>& registry) {
  // In a fresh registry the call order fixes the indexes: Blowfish 0, Twofish 1, Gost 2.
  registry.Register(TEncryptModuleClass::Of<TEncAlgo_Blowfish>(), "Blowfish");
  registry.Register(TEncryptModuleClass::Of<TEncAlgo_Twofish>(), "Twofish");
  registry.Register(TEncryptModuleClass::Of<TEncAlgo_Gost>(), "Gost");
}

}  // namespace dataproc
