// The modules the engine ships with, put into fresh registries by
// CompressModules() and EncryptModules() (module_registry.h).
#pragma once

#include "dataproc/module_registry.h"

namespace dataproc {

// Appends "ZLIB".
void RegisterStandardCompressModules(TModuleRegistry<TCompressAlgo>& registry);
// Appends "Blowfish", "Twofish" and "Gost".
void RegisterStandardEncryptModules(TModuleRegistry<TEncryptAlgo>& registry);

}  // namespace dataproc
