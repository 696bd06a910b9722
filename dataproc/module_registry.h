// The process-wide registries that find a module class by its name.
//
// A module class is represented by TModuleClass: the type identity of the
// class (so that a manager can tell whether its module is an instance of
// exactly that class) and a function that creates an instance for an owner.
// A registry is an ordered list of (name, class) entries; names compare
// without regard to ASCII letter case and the earlier of two equal names wins.
//
// The two registries are created on first use with the standard modules
// already in them ("ZLIB"; "Blowfish", "Twofish", "Gost"), so nothing depends
// on static initialisers in a static library surviving the linker. Further
// registrations belong to program start-up: the registries are not locked.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace dataproc {

class TCompressAlgo;
class TEncryptAlgo;

template <class Algo>
struct TModuleClass {
  std::type_index Type;
  std::unique_ptr<Algo> (*Create)(void* owner);

  // The class reference of module class T.
  template <class T>
  static TModuleClass Of() {
    return {typeid(T),
            [](void* owner) -> std::unique_ptr<Algo> { return std::make_unique<T>(owner); }};
  }
  // True when algo is an instance of exactly this class (not of a subclass).
  bool IsClassOf(const Algo& algo) const { return std::type_index(typeid(algo)) == Type; }
};

using TCompressModuleClass = TModuleClass<TCompressAlgo>;
using TEncryptModuleClass = TModuleClass<TEncryptAlgo>;

// Equality of module names without regard to ASCII letter case.
bool SameModuleName(std::string_view a, std::string_view b);

template <class Algo>
class TModuleRegistry {
 public:
  struct Entry {
    std::string Name;
    TModuleClass<Algo> Class;
  };

  // A class already registered gets the new name; otherwise (name, class) is
  // appended.
  void Register(const TModuleClass<Algo>& module_class, const std::string& name) {
    for (Entry& e : entries_) {
      if (e.Class.Type == module_class.Type) {
        e.Name = name;
        return;
      }
    }
    entries_.push_back({name, module_class});
  }

  // Index of the first entry named name (any letter case); -1 when none.
  int IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (SameModuleName(entries_[i].Name, name)) return static_cast<int>(i);
    }
    return -1;
  }

  int Count() const { return static_cast<int>(entries_.size()); }
  const Entry& operator[](int index) const { return entries_.at(static_cast<std::size_t>(index)); }

 private:
  std::vector<Entry> entries_;
};

// The two process-wide registries.
TModuleRegistry<TCompressAlgo>& CompressModules();
TModuleRegistry<TEncryptAlgo>& EncryptModules();

void RegisterCompressModule(const TCompressModuleClass& module_class, const std::string& name);
void RegisterEncryptModule(const TEncryptModuleClass& module_class, const std::string& name);

}  // namespace dataproc
