#include "tools/brakvel-spin/auto_spin_run.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "model/context_ranker.h"
#include "model/default_models.h"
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

// The model's best words read for its own proposals of a word.
constexpr int kProposalsRead = 30;

std::vector<std::string> ProtectedPhrases(const std::vector<std::string>& files) {
  std::vector<std::string> phrases;
  for (const std::string& file : files) {
    for (std::string& line : thesaurus::SplitMemoLines(ReadArticle(file))) {
      // Line ends are already gone, CR included; a blank line would give an empty phrase and is
      // left out.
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
  thesaurus::ModelProposals proposals;
  if (options.model) {
    // Two threads where there are two cores: a 1,037-word article took
    // 1.1 s on two cores against 1.8 s on one.
    model::SetModelThreads(std::min(2, model::UsableCores()));
    // "default": the model of the thesaurus' language (never downloaded
    // here: FindModelFolder says how to fetch it when it is missing).
    const std::string language = thesaurus::CollationLanguage(thesaurus.CollationName());
    const std::optional<std::string> name = model::ModelForLanguage(*options.model, language);
    if (!name) throw IoError(fmt::format(kMsgNoDefaultModel, language));
    context = std::make_unique<ContextModel>(*name);
    const model::FitQuality quality =
        model::ParseFitQuality(options.quality).value_or(model::FitQuality::kBalanced);
    // The fits of alternatives in the sentence around [begin, end), read
    // from the reach around it only (no copy of the article per word).
    const auto fits = [&context](std::string_view text, std::size_t begin, std::size_t end,
                                 const std::vector<std::string>& alternatives) {
      const std::size_t reach =
          begin > thesaurus::kRankingReach ? begin - thesaurus::kRankingReach : 0;
      const std::string near(text.substr(reach, end + thesaurus::kRankingReach - reach));
      const auto [from, to] = model::SentenceAround(near, begin - reach, end - reach);
      const std::string sentence = near.substr(from, to - from);
      return context->ranker.Fit(sentence, begin - reach - from, end - reach - from, alternatives,
                                 {.scheme = model::FitScheme::kVisible});
    };
    const model::ModelTuning tuning = model::TuningOf(context->lm.config().vocab_size);
    // Each alternative's embedding cosine to the word, when the tuning
    // weighs it.
    const auto near = [&context, tuning](std::string_view text, std::size_t begin, std::size_t end,
                                         const std::vector<std::string>& alternatives) {
      std::vector<double> cosines;
      if (tuning.cosineWeight == 0) return cosines;
      const std::string word(text.substr(begin, end - begin));
      cosines.reserve(alternatives.size());
      for (const std::string& a : alternatives) {
        cosines.push_back(context->ranker.Similarity(word, a));
      }
      return cosines;
    };
    ranking = [fits, near, quality, tuning](std::string_view text, std::size_t begin,
                                            std::size_t end,
                                            const std::vector<std::string>& alternatives) {
      return model::KeepByTunedFit(fits(text, begin, end, alternatives), alternatives.size(),
                                   near(text, begin, end, alternatives), tuning, quality);
    };
    // The model's own words, through auto-spin's guard, scored below the
    // thesaurus' of the same fit.
    proposals.propose = [&context](std::string_view text, std::size_t begin, std::size_t end,
                                   const thesaurus::WordCandidates&) {
      const std::size_t reach =
          begin > thesaurus::kRankingReach ? begin - thesaurus::kRankingReach : 0;
      const std::string near(text.substr(reach, end + thesaurus::kRankingReach - reach));
      const auto [from, to] = model::SentenceAround(near, begin - reach, end - reach);
      std::vector<std::string> words;
      for (const model::Proposal& p : context->ranker.Propose(
               near.substr(from, to - from), begin - reach - from, end - reach - from,
               kProposalsRead, model::FitScheme::kVisible)) {
        words.push_back(p.word);
      }
      return words;
    };
    proposals.similarity = [&context](std::string_view a, std::string_view b) {
      return context->ranker.Similarity(a, b);
    };
    proposals.minSimilarity = tuning.minSimilarity;
    proposals.rank = [fits, near, quality, tuning](
                         std::string_view text, std::size_t begin, std::size_t end,
                         const std::vector<std::string>& alternatives, std::size_t proposed) {
      return model::KeepByTunedFit(fits(text, begin, end, alternatives), proposed,
                                   near(text, begin, end, alternatives), tuning, quality);
    };
    if (!tuning.proposals) proposals = {};
  }
  const spin::AutoSpinResult result = thesaurus::AutoSpinWithThesaurus(
      article, thesaurus, autoOptions, candidates, ranking, {}, proposals);
  if (std::fwrite(result.text.data(), 1, result.text.size(), stdout) != result.text.size() ||
      std::fflush(stdout) != 0) {
    throw IoError(kMsgCannotWriteOutput);
  }
  return 0;
}

}  // namespace spin_tool
