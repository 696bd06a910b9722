// A thesaurus seen as one made before the senses table: every call passes
// through, but it says it has no senses, so auto-spin and the synonym view
// take the old path (every sense merged, the word as it stands). The
// benchmarks and the comparison tool run the same file both ways.
#pragma once

#include "thesaurus/thesaurus_access.h"

namespace bench {

class WithoutSenses : public thesaurus::ThesaurusAccess {
 public:
  explicit WithoutSenses(thesaurus::ThesaurusAccess& inner) : inner_(inner) {}
  void Open(const std::string& path, const std::string& table) override {
    inner_.Open(path, table);
  }
  void Close() override { inner_.Close(); }
  bool IsOpen() const override { return inner_.IsOpen(); }
  bool FindByValues(const std::string& word) override { return inner_.FindByValues(word); }
  std::string Synonyms() override { return inner_.Synonyms(); }
  std::string CollationName() const override { return inner_.CollationName(); }

 private:
  thesaurus::ThesaurusAccess& inner_;
};

}  // namespace bench
