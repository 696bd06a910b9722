#include "dataproc/module_registry.h"

#include "dataproc/standard_modules.h"

namespace dataproc {

namespace {

char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool SameModuleName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

TModuleRegistry<TCompressAlgo>& CompressModules() {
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
  CompressModules().Register(module_class, name);
}

void RegisterEncryptModule(const TEncryptModuleClass& module_class, const std::string& name) {
  EncryptModules().Register(module_class, name);
}

}  // namespace dataproc
