#include "tools/brakvel-spin/auto_spin_run.h"

#include <fmt/format.h>

#include <cstdio>

#include "thesaurus/talc_thesaurus.h"
#include "thesaurus/thesaurus_auto_spin.h"
#include "thesaurus/thesaurus_facts.h"
#include "thesaurus/thesaurus_folders.h"
#include "thesaurus/thesaurus_lookup.h"
#include "tools/brakvel-spin/copy_files.h"
#include "tools/brakvel-spin/messages.h"

namespace spin_tool {

namespace {

std::vector<std::string> ProtectedPhrases(const std::vector<std::string>& files) {
  std::vector<std::string> phrases;
  for (const std::string& file : files) {
    for (std::string& line : thesaurus::SplitMemoLines(ReadArticle(file))) {
      if (!line.empty()) phrases.push_back(std::move(line));
    }
  }
  return phrases;
}

std::string ThesaurusPath(const std::string& argument) {
  // A path is opened as it is, so that the engine says what is wrong with it.
  if (argument.find('/') != std::string::npos) return argument;
  const std::vector<std::filesystem::path> folders =
      thesaurus::ThesaurusFoldersOf(thesaurus::ExecutableFolder(nullptr));
  if (auto path = thesaurus::ResolveThesaurus(argument, folders, thesaurus::ThesaurusLanguage))
    return path->string();
  throw IoError(fmt::format(kMsgNoSuchThesaurus, argument, thesaurus::FolderList(folders)));
}

}  // namespace

int PrintAutoSpun(const SpinOptions& options, const std::string& article) {
  spin::AutoSpinOptions autoOptions;
  autoOptions.markers = spin::MarkerStyle(options.style);
  autoOptions.maxSynonyms = options.maxSynonyms;
  autoOptions.protectedPhrases = ProtectedPhrases(options.protectFiles);

  thesaurus::TalcThesaurus thesaurus;
  thesaurus.Open(ThesaurusPath(*options.autoThesaurus), thesaurus::kThesaurusTable);
  thesaurus::CandidateOptions candidates;
  candidates.filterOffensive = !options.offensive;
  const spin::AutoSpinResult result =
      thesaurus::AutoSpinWithThesaurus(article, thesaurus, autoOptions, candidates);
  if (std::fwrite(result.text.data(), 1, result.text.size(), stdout) != result.text.size() ||
      std::fflush(stdout) != 0) {
    throw IoError(kMsgCannotWriteOutput);
  }
  return 0;
}

}  // namespace spin_tool
