#include "tools/brakvel-spin/auto_spin_run.h"

#include <cstdio>

#include "app/talc_thesaurus.h"
#include "app/thesaurus_lookup.h"
#include "spin/auto_spin.h"
#include "spin/stop_words.h"
#include "tools/brakvel-spin/copy_files.h"

namespace spin_tool {

namespace {

// "en" of "en_US", "de-DE" or "fr"; a legacy file ("root") is English.
std::string LanguageOf(const std::string& collation) {
  if (collation.empty() || collation == "root") return "en";
  return collation.substr(0, collation.find_first_of("_-@"));
}

std::vector<std::string> ProtectedPhrases(const std::vector<std::string>& files) {
  std::vector<std::string> phrases;
  for (const std::string& file : files) {
    for (std::string& line : app::SplitMemoLines(ReadArticle(file))) {
      if (!line.empty()) phrases.push_back(std::move(line));
    }
  }
  return phrases;
}

}  // namespace

int PrintAutoSpun(const SpinOptions& options, const std::string& article) {
  spin::AutoSpinOptions autoOptions;
  autoOptions.markers = spin::MarkerStyle(options.style);
  autoOptions.maxSynonyms = options.maxSynonyms;
  autoOptions.protectedPhrases = ProtectedPhrases(options.protectFiles);

  app::TalcThesaurus thesaurus;
  thesaurus.Open(*options.autoThesaurus, "table");
  for (std::string_view word :
       spin::StopWords(LanguageOf(thesaurus.Table().TextCollation().Name()))) {
    autoOptions.stopWords.emplace_back(word);
  }
  const spin::AutoSpinResult result =
      spin::AutoSpin(article, autoOptions, [&thesaurus](const std::string& word) {
        app::SynonymLookup lookup;
        app::LookupSynonyms(thesaurus, word, false, lookup);
        return lookup.synonyms;
      });
  if (std::fwrite(result.text.data(), 1, result.text.size(), stdout) != result.text.size() ||
      std::fflush(stdout) != 0) {
    throw IoError("cannot write to standard output");
  }
  return 0;
}

}  // namespace spin_tool
