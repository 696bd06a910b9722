// One Hunspell dictionary, opened by language tag, speaking UTF-8.
//
// Hunspell reads a dictionary in the encoding its .aff file names (SET):
// UTF-8 for most of ours, ISO8859-2 for Polish. This class converts every
// word to that encoding on the way in and back to UTF-8 on the way out, so
// callers only ever see UTF-8. A word that the dictionary's encoding cannot
// hold is not in the dictionary: Spell is false and every list is empty.
//
// Finding: a tag "de", "de_DE", "de-DE" or "pt_PT" names a dictionary; a
// bare language takes its main country first ("en" → en_US, "de" → de_DE),
// then any file of that language, in name order. Folders searched: those of
// $DICPATH (colon-separated), then /usr/share/hunspell and
// /usr/share/myspell.
//
// Thread safety: every member may be called from any thread; calls are
// serialised by a lock held inside (Hunspell itself keeps state per call).
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Hunspell;

namespace morphology {

struct DictionaryFiles {
  std::string aff;
  std::string dic;
  std::string name;  // the file stem, e.g. "en_US"
};

// The folders a dictionary is looked for in, in order: $DICPATH's, then the
// system's.
std::vector<std::string> DictionaryFolders();

// The .aff/.dic pair of a language tag in the given folders; nullopt when
// none is there.
std::optional<DictionaryFiles> FindDictionary(std::string_view tag,
                                              const std::vector<std::string>& folders);

// The encoding an .aff file names (its SET line; ISO8859-1 without one).
std::string AffixFileEncoding(const std::string& aff);
// text converted between two encodings, in Hunspell's names ("UTF-8",
// "ISO8859-2", "KOI8-R"); nullopt when a character has no place in `to`.
std::optional<std::string> ConvertEncoding(std::string_view text, const std::string& from,
                                           const std::string& to);

class HunspellDictionary {
 public:
  // Opens the pair; throws std::runtime_error("cannot open dictionary
  // <aff>") when either file cannot be read.
  explicit HunspellDictionary(const DictionaryFiles& files);
  ~HunspellDictionary();
  HunspellDictionary(const HunspellDictionary&) = delete;
  HunspellDictionary& operator=(const HunspellDictionary&) = delete;

  // The dictionary of tag in DictionaryFolders(); nullptr when there is none.
  static std::unique_ptr<HunspellDictionary> OpenLanguage(std::string_view tag);

  const std::string& Name() const { return files_.name; }
  // The language part of the name: "en" of "en_US".
  std::string Language() const;
  // The encoding the dictionary files are written in, as their SET says.
  const std::string& Encoding() const { return encoding_; }

  // True when the dictionary accepts word (its own capitalisation rules:
  // "Paris" yes, "paris" no; "The" as well as "the").
  bool Spell(std::string_view word);
  // Corrections of a misspelt word, best first.
  std::vector<std::string> Suggest(std::string_view word);
  // Morphological descriptions of word, one per reading ("st:run fl:G").
  // Dictionaries without morphological data give stems and affix flags.
  std::vector<std::string> Analyze(std::string_view word);
  // The dictionary forms word may come from ("companies" → "company").
  std::vector<std::string> Stem(std::string_view word);
  // word (a dictionary form) in the form of example: ("sprint", "runs") →
  // "sprints". Only forms that the dictionary itself accepts are returned.
  std::vector<std::string> Generate(std::string_view word, std::string_view example);
  // word in the forms described by analyses (Analyze's output for another
  // word); only forms the dictionary accepts.
  std::vector<std::string> GenerateFromAnalyses(std::string_view word,
                                                const std::vector<std::string>& analyses);

  // Adds word for this run only (a personal word list is the caller's to
  // keep); with an example, word takes the example's affixes ("Brakvel"
  // like "Paris"). Returns false when word cannot be held by the
  // dictionary's encoding.
  bool Add(std::string_view word);
  bool AddLike(std::string_view word, std::string_view example);
  // Takes back a word added at run time.
  bool Remove(std::string_view word);

 private:
  std::optional<std::string> ToDictionary(std::string_view utf8) const;
  std::string FromDictionary(const std::string& bytes) const;
  std::vector<std::string> FromDictionary(const std::vector<std::string>& list) const;

  DictionaryFiles files_;
  std::string encoding_;
  bool utf8_ = true;
  std::unique_ptr<Hunspell> hunspell_;
  std::mutex mutex_;
};

}  // namespace morphology
