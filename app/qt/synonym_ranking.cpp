#include "app/qt/synonym_ranking.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrent>
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "model/context_ranker.h"
#include "model/hub_client.h"
#include "model/masked_language_model.h"
#include "model/matrix.h"
#include "model/model_error.h"
#include "model/tokenizer.h"

namespace brakvel::qt {

struct SynonymRanking::Loaded {
  explicit Loaded(const std::string& folder)
      : lm(folder), tokenizer(model::LoadTokenizer(folder)), ranker(lm, *tokenizer) {}
  model::MaskedLanguageModel lm;
  std::unique_ptr<model::Tokenizer> tokenizer;
  model::ContextRanker ranker;
};

SynonymRanking::SynonymRanking(app::Workspace& workspace, QObject* parent)
    : QObject(parent), workspace_(workspace) {}

// A ranking still running holds the model itself; its result, told to this
// object's watcher, goes nowhere once this is gone.
SynonymRanking::~SynonymRanking() = default;

QString SynonymRanking::setModel(const QString& name) {
  loaded_.reset();
  next_.reset();
  name_.clear();
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) {
    giveAutoSpinRanking();
    return {};
  }
  try {
    // One BLAS thread unless the user says otherwise: a sentence's
    // matrices are small, and the window's thread keeps a core.
    if (std::getenv("OPENBLAS_NUM_THREADS") == nullptr) model::SetModelThreads(1);
    const std::string folder =
        model::FindModelFolder(model::HubSettingsFromEnvironment(), trimmed.toStdString()).string();
    loaded_ = std::make_shared<const Loaded>(folder);
    name_ = trimmed;
    giveAutoSpinRanking();
    return {};
  } catch (const std::exception& e) {
    giveAutoSpinRanking();
    return QString::fromStdString(e.what());
  }
}

void SynonymRanking::setQuality(model::FitQuality quality) {
  quality_ = quality;
  giveAutoSpinRanking();
}

void SynonymRanking::giveAutoSpinRanking() {
  if (!loaded_) {
    workspace_.SetAutoSpinRanking({});
    return;
  }
  workspace_.SetAutoSpinRanking([loaded = loaded_, quality = quality_](
                                    std::string_view text, std::size_t begin, std::size_t end,
                                    const std::vector<std::string>& alternatives) {
    // The ranking reads only the reach around the word: no copy of the
    // whole article per word.
    const std::size_t from =
        begin > thesaurus::kRankingReach ? begin - thesaurus::kRankingReach : 0;
    const std::size_t to = std::min(text.size(), end + thesaurus::kRankingReach);
    app::SynonymsInPlace place;
    place.text = std::string(text.substr(from, to - from));
    place.begin = begin - from;
    place.end = end - from;
    place.alternatives = alternatives;
    return model::KeepByFit(fitsWith(*loaded, place), quality);
  });
}

std::vector<double> SynonymRanking::fitsWith(const Loaded& loaded,
                                             const app::SynonymsInPlace& shown) {
  const auto [from, to] = model::SentenceAround(shown.text, shown.begin, shown.end);
  const std::string sentence = shown.text.substr(from, to - from);
  return loaded.ranker.Fit(sentence, shown.begin - from, shown.end - from, shown.alternatives,
                           {.scheme = model::FitScheme::kVisible});
}

std::vector<double> SynonymRanking::fits(const app::SynonymsInPlace& shown) const {
  return loaded_ ? fitsWith(*loaded_, shown) : std::vector<double>{};
}

void SynonymRanking::rankShown() {
  if (!loaded_) return;
  std::optional<app::SynonymsInPlace> shown = workspace_.SynonymsToRank();
  if (!shown) return;
  // One ranking at a time: lookups while typing come faster than a real
  // model ranks, and only the last one can still be shown.
  if (running_) {
    next_ = std::move(shown);
    return;
  }
  start(std::move(*shown));
}

void SynonymRanking::start(app::SynonymsInPlace shown) {
  running_ = true;
  auto* watcher = new QFutureWatcher<std::vector<double>>(this);
  connect(watcher, &QFutureWatcher<std::vector<double>>::finished, this, [this, watcher, shown] {
    watcher->deleteLater();
    running_ = false;
    const std::vector<double> result = watcher->result();
    const bool applied = !result.empty() && workspace_.ShowSynonymsByFit(shown, result);
    emit ranked(applied);
    if (next_ && loaded_) {
      app::SynonymsInPlace next = std::move(*next_);
      next_.reset();
      start(std::move(next));
    }
  });
  // The job holds the model, so a new model chosen meanwhile does not pull
  // it away; a model error ranks nothing.
  watcher->setFuture(QtConcurrent::run(
      [loaded = loaded_, gate = gate_, shown = std::move(shown)]() -> std::vector<double> {
        if (gate) gate();
        try {
          return fitsWith(*loaded, shown);
        } catch (const std::exception&) {
          return {};
        }
      }));
}

}  // namespace brakvel::qt
