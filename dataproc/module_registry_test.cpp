/*
 * Tests registration, lookup and class identity with dummy modules, then the contents of the
 * process-wide registries. The first tests use local objects, so they leave nothing behind. The
 * last one adds an entry to the shared compression registry, where it stays for the rest of the
 * process.
 */
#include "dataproc/module_registry.h"

#include <gtest/gtest.h>

#include <typeindex>

#include "dataproc/comp_algo_zlib.h"
#include "dataproc/enc_algo.h"

namespace dataproc {
namespace {

// Distinct module classes that do nothing; only their identity matters here.
template <int N>
class Dummy : public TCompressAlgo {
 public:
  using TCompressAlgo::TCompressAlgo;
  void EncodeStream(TStream*, TStream*, std::int64_t) override {}
  void DecodeStream(TStream*, TStream*, std::int64_t) override {}
};
// Inherits all behaviour from Dummy<1> and differs only in its type identity.
class DummySub : public Dummy<1> {
 public:
  using Dummy<1>::Dummy;
};

TEST(ModuleRegistry, RegistrationAndLookup) {
  TModuleRegistry<TCompressAlgo> r;
  r.Register(TCompressModuleClass::Of<Dummy<1>>(), "One");
  r.Register(TCompressModuleClass::Of<Dummy<2>>(), "Two");
  r.Register(TCompressModuleClass::Of<Dummy<1>>(), "Uno");  // renames in place
  r.Register(TCompressModuleClass::Of<Dummy<3>>(), "TWO");  // same name, other class
  ASSERT_EQ(r.Count(), 3);
  EXPECT_EQ(r[0].Name, "Uno");
  EXPECT_EQ(r[0].Class.Type, std::type_index(typeid(Dummy<1>)));

  // "One" is gone after the rename, "two" finds index 1 although index 2 also matches, and "Tw"
  // shows that a prefix is not enough.
  const struct {
    const char* name;
    int index;
  } cases[] = {{"Uno", 0}, {"uNO", 0}, {"One", -1}, {"two", 1}, {"Two", 1}, {"", -1}, {"Tw", -1}};
  for (const auto& c : cases) EXPECT_EQ(r.IndexOf(c.name), c.index) << c.name;
}

TEST(ModuleRegistry, ClassIdentityIsExact) {
  const auto one = TCompressModuleClass::Of<Dummy<1>>();
  auto made = one.Create(nullptr);
  DummySub sub(nullptr);
  EXPECT_TRUE(one.IsClassOf(*made));
  // typeid on a reference to a polymorphic object yields its dynamic type, so the subclass is told
  // apart even when passed as its base.
  EXPECT_FALSE(one.IsClassOf(sub));
  EXPECT_FALSE(TCompressModuleClass::Of<Dummy<2>>().IsClassOf(*made));
}

TEST(ModuleRegistry, StandardModulesAreRegisteredFirst) {
  // At least, not exactly: other code in the process may have registered more. The assertion also
  // protects the index 0 below.
  ASSERT_GE(CompressModules().Count(), 1);
  EXPECT_EQ(CompressModules()[0].Name, "ZLIB");
  EXPECT_EQ(CompressModules()[0].Class.Type, std::type_index(typeid(TCompAlgo_Zlib)));

  const struct {
    const char* name;
    std::type_index type;
  } ciphers[] = {{"Blowfish", typeid(TEncAlgo_Blowfish)},
                 {"Twofish", typeid(TEncAlgo_Twofish)},
                 {"Gost", typeid(TEncAlgo_Gost)}};
  ASSERT_GE(EncryptModules().Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(EncryptModules()[i].Name, ciphers[i].name);
    EXPECT_EQ(EncryptModules()[i].Class.Type, ciphers[i].type);
  }
  // Registering a second class under a standard name does not shadow it.
  RegisterCompressModule(TCompressModuleClass::Of<Dummy<4>>(), "zlib");
  // Lookup stops at the first match, so the standard entry still answers for both spellings.
  EXPECT_EQ(CompressModules().IndexOf("ZLIB"), 0);
  EXPECT_EQ(CompressModules()[CompressModules().Count() - 1].Name, "zlib");
}

}  // namespace
}  // namespace dataproc
