/*
 * Picks the spelling checker for a run and counts the copies in which it finds a misspelt word.
 * The language comes from --lang or else from the environment, and the personal words are added
 * before the checker is handed out. The caller owns the checker; CopySpelling only keeps a
 * pointer, so the checker must outlive it.
 */
#include "tools/brakvel-spin/spelling_run.h"

#include <fmt/format.h>

#include <cstdlib>

#include "spelling/personal_dictionary.h"
#include "spin/marker_set.h"
#include "tools/brakvel-spin/copy_files.h"
#include "tools/brakvel-spin/messages.h"

namespace spin_tool {
namespace {

std::unique_ptr<spelling::SpellChecker> WithPersonalWords(
    std::unique_ptr<spelling::SpellChecker> checker) {
  if (!checker) return checker;
  // A personal dictionary that cannot be read leaves the writer's words out;
  // the check itself still runs.
  try {
    for (const std::string& word : spelling::PersonalDictionary().Load()) checker->Accept(word);
  } catch (const std::exception&) {
  }
  return checker;
}

}  // namespace

std::string EnvironmentLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset. The first one with a value decides: LC_ALL=C gives "en"
    // even when LANG is de_DE.UTF-8.
    if (!value || !*value) continue;
    std::string locale(value);
    // Cuts the character set and the modifier; without either, the whole value stays.
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") return "en";
    return locale;
  }
  return "en";
}

std::unique_ptr<spelling::SpellChecker> OpenSpelling(const SpinOptions& options) {
  if (options.language) {
    if (*options.language == kNoSpelling) return nullptr;
    std::unique_ptr<spelling::SpellChecker> checker =
        spelling::SpellChecker::ForLanguage(*options.language);
    if (!checker) throw IoError(fmt::format(kMsgNoDictionary, *options.language));
    return WithPersonalWords(std::move(checker));
  }
  std::unique_ptr<spelling::SpellChecker> checker =
      spelling::SpellChecker::ForLanguage(EnvironmentLanguage());
  // Only a guessed language falls back to English; one named with --lang throws above.
  if (!checker) checker = spelling::SpellChecker::ForLanguage("en");
  return WithPersonalWords(std::move(checker));
}

void CopySpelling::Note(const std::string& copy) {
  // Without a checker nothing is counted, so Report stays empty.
  if (!checker_) return;
  ++copies_;
  // A copy holds no groups any more: the markers mean nothing in it.
  if (!checker_->Misspellings(copy, spin::TMarkerSet{}).empty()) ++misspelt_;
}

std::string CopySpelling::Report() const {
  if (misspelt_ == 0) return {};
  return fmt::format(kMsgMisspeltCopies, misspelt_, copies_, misspelt_ == 1 ? "holds" : "hold");
}

}  // namespace spin_tool
