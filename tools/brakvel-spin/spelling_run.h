// Spell checking in brakvel-spin: the dictionary of --lang (else of the
// environment's locale, else English) with the writer's personal words, as
// the desktop program keeps them; the misspelt words of an article for
// --check; the copies that hold one for --out.
#pragma once

#include <memory>
#include <string>

#include "spelling/spell_checker.h"
#include "tools/brakvel-spin/spin_options.h"

namespace spin_tool {

// The language of the environment's locale (LC_ALL, then LC_MESSAGES, then
// LANG; "de_DE" of "de_DE.UTF-8"); "en" for none, "C" or "POSIX".
std::string EnvironmentLanguage();

// The checker to use; nullptr for "--lang none", or when without --lang
// neither the locale's language nor English has a dictionary. Throws
// IoError "no spelling dictionary for 'TAG' is installed" when --lang names
// a language without one.
std::unique_ptr<spelling::SpellChecker> OpenSpelling(const SpinOptions& options);

// Counts the copies written that hold a misspelt word.
class CopySpelling {
 public:
  explicit CopySpelling(spelling::SpellChecker* checker) : checker_(checker) {}

  void Note(const std::string& copy);
  // "brakvel-spin: 2 of 5 copies hold a misspelt word\n"; empty when none
  // does or nothing was checked.
  std::string Report() const;

 private:
  spelling::SpellChecker* checker_;
  int copies_ = 0;
  int misspelt_ = 0;
};

}  // namespace spin_tool
