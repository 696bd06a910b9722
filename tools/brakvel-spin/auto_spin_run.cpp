#include "tools/brakvel-spin/auto_spin_run.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "model/context_ranker.h"
#include "model/fit_quality.h"
#include "model/hub_client.h"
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

// The context model of --model, loaded once for the whole article.
struct ContextModel {
  explicit ContextModel(const std::string& name)
      : folder(model::FindModelFolder(model::HubSettingsFromEnvironment(), name).string()),
        lm(folder),
        tokenizer(model::LoadTokenizer(folder)),
        ranker(lm, *tokenizer) {}
  std::string folder;
  model::MaskedLanguageModel lm;
  std::unique_ptr<model::Tokenizer> tokenizer;
  model::ContextRanker ranker;
};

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
  std::unique_ptr<ContextModel> context;
  thesaurus::AlternativeRanking ranking;
  if (options.model) {
    // Two threads where there are two cores: a 1,037-word article took
    // 1.1 s on two cores against 1.8 s on one.
    model::SetModelThreads(std::min(2, model::UsableCores()));
    context = std::make_unique<ContextModel>(*options.model);
    const model::FitQuality quality =
        model::ParseFitQuality(options.quality).value_or(model::FitQuality::kBalanced);
    ranking = [&context, quality](std::string_view text, std::size_t begin, std::size_t end,
                                  const std::vector<std::string>& alternatives) {
      const std::string all(text);
      const auto [from, to] = model::SentenceAround(all, begin, end);
      const std::string sentence = all.substr(from, to - from);
      const std::vector<double> fits = context->ranker.Fit(
          sentence, begin - from, end - from, alternatives, {.scheme = model::FitScheme::kVisible});
      return model::KeepByFit(fits, quality);
    };
  }
  const spin::AutoSpinResult result =
      thesaurus::AutoSpinWithThesaurus(article, thesaurus, autoOptions, candidates, ranking);
  if (std::fwrite(result.text.data(), 1, result.text.size(), stdout) != result.text.size() ||
      std::fflush(stdout) != 0) {
    throw IoError(kMsgCannotWriteOutput);
  }
  return 0;
}

}  // namespace spin_tool
