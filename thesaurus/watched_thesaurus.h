// WatchedThesaurus: a thesaurus that tells when another file was opened, so
// that what follows the thesaurus' language (the spelling dictionary) can
// follow a switch, however the holder came to open it.
//
// It owns the thesaurus it forwards to and forwards every member of
// ThesaurusAccess (a member added there is to be forwarded here too);
// `opened` runs on the caller's thread after every Open that succeeded.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "thesaurus/thesaurus_access.h"

namespace thesaurus {

class WatchedThesaurus : public ThesaurusAccess {
 public:
  WatchedThesaurus(std::unique_ptr<ThesaurusAccess> inner, std::function<void()> opened)
      : inner_(std::move(inner)), opened_(std::move(opened)) {}

  void Open(const std::string& path, const std::string& table) override {
    inner_->Open(path, table);
    if (opened_) opened_();
  }
  void Close() override { inner_->Close(); }
  bool IsOpen() const override { return inner_->IsOpen(); }
  bool FindByValues(const std::string& word) override { return inner_->FindByValues(word); }
  std::string Synonyms() override { return inner_->Synonyms(); }
  std::string CollationName() const override { return inner_->CollationName(); }
  bool HasSenses() const override { return inner_->HasSenses(); }
  bool FindSenses(const std::string& word, std::string& memo) override {
    return inner_->FindSenses(word, memo);
  }

  void SetOpened(std::function<void()> opened) { opened_ = std::move(opened); }

 private:
  std::unique_ptr<ThesaurusAccess> inner_;
  std::function<void()> opened_;
};

}  // namespace thesaurus
