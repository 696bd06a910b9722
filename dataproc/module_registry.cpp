/*
 * Keeps both registries in function-local statics, each filled by a lambda before the accessor
 * returns its first reference.
 */
#include "dataproc/module_registry.h"

#include "dataproc/standard_modules.h"
#include "text/ascii_case.h"

namespace dataproc {

bool SameModuleName(std::string_view a, std::string_view b) { return text::AsciiEqualNoCase(a, b); }

TModuleRegistry<TCompressAlgo>& CompressModules() {
  // The language runs this initialiser once, even when threads make the first call together.
  static TModuleRegistry<TCompressAlgo> registry = [] {
    TModuleRegistry<TCompressAlgo> r;
    RegisterStandardCompressModules(r);
    return r;
  }();
  return registry;
}

TModuleRegistry<TEncryptAlgo>& EncryptModules() {
  static TModuleRegistry<TEncryptAlgo> registry = [] {
    TModuleRegistry<TEncryptAlgo> r;
    RegisterStandardEncryptModules(r);
    return r;
  }();
  return registry;
}

void RegisterCompressModule(const TCompressModuleClass& module_class, const std::string& name) {
  // Going through the accessor puts the standard modules in first, so they win a lookup by an
  // equal name.
  CompressModules().Register(module_class, name);
}

void RegisterEncryptModule(const TEncryptModuleClass& module_class, const std::string& name) {
  EncryptModules().Register(module_class, name);
}

}  // namespace dataproc
