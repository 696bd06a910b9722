// A thesaurus that passes every call through to another one: the base of
// the benchmarks' views of a thesaurus that change one answer of it.
#pragma once

#include <string>

#include "thesaurus/thesaurus_access.h"

namespace bench {

class PassThrough : public thesaurus::ThesaurusAccess {
 public:
  explicit PassThrough(thesaurus::ThesaurusAccess& inner) : inner_(inner) {}
  void Open(const std::string& path, const std::string& table) override {
    inner_.Open(path, table);
  }
  void Close() override { inner_.Close(); }
  bool IsOpen() const override { return inner_.IsOpen(); }
  bool FindByValues(const std::string& word) override { return inner_.FindByValues(word); }
  std::string Synonyms() override { return inner_.Synonyms(); }
  std::string CollationName() const override { return inner_.CollationName(); }
  bool HasSenses() const override { return inner_.HasSenses(); }
  bool FindSenses(const std::string& word, std::string& memo) override {
    return inner_.FindSenses(word, memo);
  }

 private:
  thesaurus::ThesaurusAccess& inner_;
};

}  // namespace bench
