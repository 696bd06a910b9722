/*
 * Orders synonyms by how well a masked language model finds they fit their sentence, for the
 * lookup on show and for auto-spin over an article. Loading, ranking a lookup and auto-spinning
 * each run as a job on WorkThreads; the job holds the model by shared pointer and copies of what
 * it reads, and its result is taken up in a watcher's finished slot on this object's thread. A
 * load ends in useModel, which also hands the workspace a ranking function. Both kinds of ranking
 * meet in scoreWith, so they score alternatives alike.
 */
#include "app/qt/synonym_ranking.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QtConcurrent/QtConcurrent>
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "app/qt/work_progress.h"
#include "app/qt/work_threads.h"
#include "model/context_ranker.h"
#include "model/default_models.h"
#include "model/hub_client.h"
#include "model/masked_language_model.h"
#include "model/matrix.h"
#include "model/model_error.h"
#include "model/tokenizer.h"
#include "morphology/shared_dictionaries.h"
#include "thesaurus/proposal_guard.h"
#include "thesaurus/wordnet_antonyms.h"

namespace brakvel::qt {
namespace {
// The model's best words read for its own proposals of a word.
constexpr int kProposalsRead = 30;

}  // namespace

// The ranker is built from the two members above it, so they must stay declared before it: members
// are made in that order and destroyed in reverse. Jobs on several threads share one Loaded, which
// is why it is passed about as const.
struct SynonymRanking::Loaded {
  explicit Loaded(const std::string& folder)
      : lm(folder), tokenizer(model::LoadTokenizer(folder)), ranker(lm, *tokenizer) {}
  model::MaskedLanguageModel lm;
  std::unique_ptr<model::Tokenizer> tokenizer;
  model::ContextRanker ranker;
};

// Lives in autoSpin_ for as long as the run does, so a non-null autoSpin_ also means that an
// auto-spin is under way. The job is kept because FinishAutoSpin needs it beside the rankings.
struct SynonymRanking::AutoSpinRun {
  app::AutoSpinJob job;
  QFutureWatcher<std::vector<app::RankedPlace>> watcher;
};

SynonymRanking::SynonymRanking(app::Workspace& workspace, QWidget* window)
    : workspace_(workspace), progress_(std::make_unique<WorkProgress>(window)) {
  connect(progress_.get(), &WorkProgress::canceled, this, [this] {
    // During an auto-spin the progress shown is the auto-spin's, and a load begun meanwhile shows
    // none, so the cancel goes to the auto-spin and the load carries on. The finished slot in
    // autoSpin does the clearing up.
    if (autoSpin_) {
      autoSpin_->watcher.cancel();
    } else if (loading_ != 0) {
      // The load runs on; what it loads is dropped when it comes.
      loading_ = 0;
      progress_->finish();
      emit modelLoadCancelled();
    }
  });
}

// A ranking still running holds the model itself; its result, told to this
// object's watcher, goes nowhere once this is gone. Auto-spin's ranking is
// asked to stop between words.
SynonymRanking::~SynonymRanking() {
  if (autoSpin_) autoSpin_->watcher.cancel();
}

// A null model clears both names whatever was passed, so the names never describe a model that is
// not there.
void SynonymRanking::useModel(std::shared_ptr<const Loaded> loaded, const QString& name,
                              const QString& resolved) {
  loaded_ = std::move(loaded);
  name_ = loaded_ ? name : QString();
  resolved_ = loaded_ ? resolved : QString();
  // A lookup still waiting is dropped here. One already being ranked goes on with the model its
  // job holds, and its result is still offered to the workspace.
  next_.reset();
  giveAutoSpinRanking();
}

void SynonymRanking::thesaurusChanged() {
  // Only the default word resolves by language; a model asked for by its own name stays through a
  // change of thesaurus.
  if (requested_ != QLatin1String(model::kDefaultModelWord)) return;
  const std::string language = language_ ? language_() : std::string("en");
  const std::optional<std::string> wanted =
      model::ModelForLanguage(model::kDefaultModelWord, language);
  // Two languages that resolve to the same model cause no reload. A language without a model
  // counts as the empty name, which is also what resolved_ holds when no model is in use.
  if (wanted.value_or(std::string()) != resolved_.toStdString()) loadModel(requested_);
}

// Clearing loading_ first voids a load still running, even when this call starts none. An empty
// name or one that resolves to nothing is answered by modelLoaded before this returns; otherwise
// the signal comes from the finished slot. Its text is empty unless something failed.
void SynonymRanking::loadModel(const QString& name) {
  const QString trimmed = name.trimmed();
  loading_ = 0;
  requested_ = trimmed;
  if (trimmed.isEmpty()) {
    progress_->finish();
    useModel(nullptr, {}, {});
    emit modelLoaded({});
    return;
  }
  const std::string language = language_ ? language_() : std::string("en");
  const std::optional<std::string> resolvedName =
      model::ModelForLanguage(trimmed.toStdString(), language);
  if (!resolvedName) {
    progress_->finish();
    useModel(nullptr, {}, {});
    emit modelLoaded(
        QStringLiteral("no default model for the thesaurus' language \"%1\": give a model's name "
                       "or folder")
            .arg(QString::fromStdString(language)));
    return;
  }
  const QString resolved = QString::fromStdString(*resolvedName);
  // One BLAS thread unless the user says otherwise: a sentence's
  // matrices are small, and the window's thread keeps a core.
  if (std::getenv("OPENBLAS_NUM_THREADS") == nullptr) model::SetModelThreads(1);
  // Each load has its own number and loading_ holds the one still wanted, 0 for none. If load 4
  // starts while load 3 runs, loading_ is 4 and the result of 3 is dropped, whichever of them ends
  // first.
  const std::uint64_t load = ++loads_;
  loading_ = load;
  if (!autoSpin_) {
    progress_->start(QStringLiteral("Context model"),
                     QStringLiteral("Loading %1\u2026").arg(resolved), 0);
  }
  using Outcome = std::pair<std::shared_ptr<const Loaded>, QString>;
  auto* watcher = new QFutureWatcher<Outcome>(this);
  connect(watcher, &QFutureWatcher<Outcome>::finished, this,
          [this, watcher, load, trimmed, resolved] {
            watcher->deleteLater();
            if (load != loading_) return;  // cancelled, or another model asked for since
            loading_ = 0;
            if (!autoSpin_) progress_->finish();
            const Outcome outcome = watcher->result();
            // A failed load brings a null pointer, so the model used before is given up too, and
            // lookups go unranked until a load succeeds.
            useModel(outcome.first, trimmed, resolved);
            emit modelLoaded(outcome.second);
          });
  // The job captures no `this`, only copies, so it may outlast this object.
  watcher->setFuture(QtConcurrent::run(&WorkThreads(), [gate = gate_, resolved]() -> Outcome {
    if (gate) gate();
    try {
      const std::string folder =
          model::FindModelFolder(model::HubSettingsFromEnvironment(), resolved.toStdString())
              .string();
      // Errors become text here: an exception leaving the job would be thrown again by result() in
      // the finished slot.
      return {std::make_shared<const Loaded>(folder), QString()};
    } catch (const std::exception& e) {
      return {nullptr, QString::fromStdString(e.what())};
    }
  }));
}

// The workspace's ranking function holds its own copy of the quality, so it has to be given again.
// An auto-spin under way keeps the quality it began with, while a lookup being ranked uses the one
// in force when its result arrives.
void SynonymRanking::setQuality(model::FitQuality quality) {
  quality_ = quality;
  giveAutoSpinRanking();
}

// `proposed` is the index in `alternatives` where the model's own words begin; passing the list's
// size says there are none. The indices returned count in `alternatives`.
std::vector<std::size_t> SynonymRanking::rankInText(const Loaded& loaded, model::FitQuality quality,
                                                    std::string_view text, std::size_t begin,
                                                    std::size_t end,
                                                    const std::vector<std::string>& alternatives,
                                                    std::size_t proposed) {
  // The ranking reads only the reach around the word: no copy of the
  // whole article per word.
  const std::size_t from = begin > thesaurus::kRankingReach ? begin - thesaurus::kRankingReach : 0;
  // Were the reach 100, a word at 250 to 256 of a text of 300 bytes would be cut out with from 150
  // and to 300, and stand at 100 to 106 in the excerpt. The test on `from` keeps the unsigned
  // subtraction from wrapping near the start of the text.
  const std::size_t to = std::min(text.size(), end + thesaurus::kRankingReach);
  app::SynonymsInPlace place;
  place.text = std::string(text.substr(from, to - from));
  place.begin = begin - from;
  place.end = end - from;
  place.alternatives = alternatives;
  // The empty language stops scoreWith from asking the model for words; those to be ranked are
  // already among the alternatives.
  const Scored scored = scoreWith(loaded, place, {});
  return model::KeepByTunedFit(scored.fits, proposed, scored.near,
                               model::TuningOf(loaded.lm.config().vocab_size), quality);
}

// Runs on the worker. The place's own alternatives keep their indices and the model's words that
// pass the guard are appended, so an index in `order` from place.alternatives.size() up means one
// of those. `proposed` and `similarities` run in step and hold all the words read, also those the
// guard turned away. Without a guard, only the place's own alternatives are ranked.
app::RankedPlace SynonymRanking::rankPlace(const Loaded& loaded, model::FitQuality quality,
                                           const app::AutoSpinJob& job,
                                           const app::AutoSpinJob::Place& place,
                                           thesaurus::ProposalGuard* guard) {
  app::RankedPlace ranked;
  std::vector<std::string> alternatives = place.alternatives;
  const std::optional<thesaurus::ProposalPlace> word =
      guard != nullptr && place.proposable
          ? thesaurus::ProposalPlaceOf(job.language, job.text, place.begin, place.end)
          : std::nullopt;
  if (word) {
    // The sentence around the word (without an article the span takes
    // along), read from the reach around it, as brakvel-spin proposes.
    const std::string_view text = job.text;
    const std::size_t reach =
        word->begin > thesaurus::kRankingReach ? word->begin - thesaurus::kRankingReach : 0;
    const std::string near(text.substr(reach, word->end + thesaurus::kRankingReach - reach));
    // Positions pass from the article to the excerpt, then to the sentence. With a reach of 100, a
    // word at 250 has `reach` 150 and stands at 100 in `near`; if its sentence starts at 60 there,
    // Propose is given 40.
    const auto [from, to] = model::SentenceAround(near, word->begin - reach, word->end - reach);
    for (const model::Proposal& p : loaded.ranker.Propose(
             near.substr(from, to - from), word->begin - reach - from, word->end - reach - from,
             kProposalsRead, model::FitScheme::kVisible)) {
      ranked.proposed.push_back(p.word);
    }
    const std::string written(text.substr(word->begin, word->end - word->begin));
    for (const std::string& p : ranked.proposed) {
      ranked.similarities.push_back(loaded.ranker.Similarity(written, p));
    }
    // Keep gets the whole article, so it takes the word's positions there and not those in the
    // excerpt.
    for (std::string& kept : thesaurus::ForSpan(
             *word, guard->Keep(text, word->begin, word->end, place.candidates, ranked.proposed),
             place.candidates)) {
      alternatives.push_back(std::move(kept));
    }
  }
  ranked.order = rankInText(loaded, quality, job.text, place.begin, place.end, alternatives,
                            place.alternatives.size());
  return ranked;
}

// The function holds the model and quality of this moment and not `this`, so it must be given anew
// whenever either changes. Without a model the workspace gets an empty function.
void SynonymRanking::giveAutoSpinRanking() {
  if (!loaded_) {
    workspace_.SetAutoSpinRanking({});
    return;
  }
  workspace_.SetAutoSpinRanking([loaded = loaded_, quality = quality_](
                                    std::string_view text, std::size_t begin, std::size_t end,
                                    const std::vector<std::string>& alternatives) {
    return rankInText(*loaded, quality, text, begin, end, alternatives, alternatives.size());
  });
}

// Without a model the workspace spins by itself, before this returns. Apart from a call made
// during a run, which does nothing, each call that gets through is answered by autoSpinEnded,
// either from here or from the finished slot.
void SynonymRanking::autoSpin() {
  if (autoSpin_) return;  // one at a time; its progress is on the screen
  if (!loaded_) {
    emit autoSpinEnded(workspace_.AutoSpin());
    return;
  }
  // The model's own words join as brakvel-spin --auto --model adds them.
  const model::ModelTuning tuning = model::TuningOf(loaded_->lm.config().vocab_size);
  std::optional<app::AutoSpinJob> job = workspace_.BeginAutoSpin(tuning.proposals);
  if (!job) {
    emit autoSpinEnded(false);
    return;
  }
  job->minSimilarity = tuning.minSimilarity;
  using Rankings = std::vector<app::RankedPlace>;
  // A job once begun is handed to FinishAutoSpin even with nothing to rank, and no thread is
  // started for it.
  if (job->places.empty()) {
    emit autoSpinEnded(workspace_.FinishAutoSpin(*job, Rankings{}));
    return;
  }
  autoSpin_ = std::make_unique<AutoSpinRun>();
  autoSpin_->job = std::move(*job);
  const int words = static_cast<int>(autoSpin_->job.places.size());
  progress_->start(QStringLiteral("Auto-spin"),
                   QStringLiteral("Ranking the synonyms of %1 words\u2026").arg(words), words);
  auto& watcher = autoSpin_->watcher;
  connect(&watcher, &QFutureWatcher<Rankings>::progressValueChanged, progress_.get(),
          &WorkProgress::setValue);
  connect(&watcher, &QFutureWatcher<Rankings>::finished, this, [this] {
    // autoSpin_ is emptied before autoSpinEnded goes out, so a slot of that signal can start the
    // next run without being turned away.
    const std::unique_ptr<AutoSpinRun> run = std::move(autoSpin_);
    progress_->finish();
    bool applied = false;
    // result() needs a result to be there. A worker that stops between words adds none, nor does
    // one that fails outside the loop's try, so the count is tested beside the flag.
    if (run->watcher.isCanceled() || run->watcher.future().resultCount() == 0) {
      workspace_.AutoSpinCancelled();
    } else {
      applied = workspace_.FinishAutoSpin(run->job, run->watcher.result());
    }
    emit autoSpinEnded(applied);
  });
  // The job holds the model and its own copy of the article.
  watcher.setFuture(
      QtConcurrent::run(&WorkThreads(), [loaded = loaded_, quality = quality_, gate = gate_,
                                         job = autoSpin_->job](QPromise<Rankings>& promise) {
        promise.setProgressRange(0, static_cast<int>(job.places.size()));
        if (gate) gate();
        // The guard of this worker, over the dictionary all share (which
        // serialises its calls).
        const std::shared_ptr<morphology::HunspellDictionary> dictionary =
            job.proposals ? morphology::SharedDictionary(job.language) : nullptr;
        // The guard takes a bare pointer to the dictionary, so it is declared after the shared
        // pointer and destroyed before it. When the job wants no proposals it stays null, which
        // rankPlace takes as a sign to propose nothing.
        std::unique_ptr<thesaurus::ProposalGuard> guard;
        if (job.proposals) {
          guard = std::make_unique<thesaurus::ProposalGuard>(
              job.language, dictionary.get(),
              job.language == "en" ? &thesaurus::WordNetAntonyms::English() : nullptr,
              [&loaded](std::string_view a, std::string_view b) {
                return loaded->ranker.Similarity(a, b);
              },
              thesaurus::ProposalGuardOptions{.minSimilarity = job.minSimilarity});
        }
        Rankings rankings;
        for (const app::AutoSpinJob::Place& place : job.places) {
          // Asked once a word, so a cancel waits for the word in hand at most. Returning here adds
          // no result.
          if (promise.isCanceled()) return;
          try {
            // Each place gets exactly one entry, a failed one an empty entry, so that rankings and
            // places stay in step by index.
            rankings.push_back(rankPlace(*loaded, quality, job, place, guard.get()));
          } catch (const std::exception&) {
            rankings.emplace_back();  // a word the model cannot read stays as it is
          }
          promise.setProgressValue(static_cast<int>(rankings.size()));
        }
        promise.addResult(std::move(rankings));
      }));
}

// Scores the alternatives, and also the model's own words when `proposalsIn` names a language and
// the model's tuning allows proposals. `fits` and `near` follow the order of the alternatives; an
// early return leaves the proposals empty and these scores complete.
SynonymRanking::Scored SynonymRanking::scoreWith(const Loaded& loaded,
                                                 const app::SynonymsInPlace& shown,
                                                 const std::string& proposalsIn) {
  const auto [from, to] = model::SentenceAround(shown.text, shown.begin, shown.end);
  const std::string sentence = shown.text.substr(from, to - from);
  const std::size_t begin = shown.begin - from;
  const std::size_t end = shown.end - from;
  const std::string word = shown.text.substr(shown.begin, shown.end - shown.begin);
  const model::ModelTuning tuning = model::TuningOf(loaded.lm.config().vocab_size);
  const auto near = [&](const std::vector<std::string>& words) {
    std::vector<double> cosines;
    // With no weight the cosines could not change a score, so none are computed. The empty list is
    // a sign to later code: order() adds nothing and the proposals below work out their own
    // similarity.
    if (tuning.cosineWeight == 0) return cosines;
    for (const std::string& w : words) cosines.push_back(loaded.ranker.Similarity(word, w));
    return cosines;
  };
  Scored scored;
  scored.fits = loaded.ranker.Fit(sentence, begin, end, shown.alternatives,
                                  {.scheme = model::FitScheme::kVisible});
  scored.near = near(shown.alternatives);
  if (proposalsIn.empty() || !tuning.proposals) return scored;
  // The model proposes for the word itself (after an article the span
  // takes along); its words are read in the span, each with its article.
  const std::optional<thesaurus::ProposalPlace> place =
      thesaurus::ProposalPlaceOf(proposalsIn, shown.text, shown.begin, shown.end);
  if (!place) return scored;
  const std::string written = shown.text.substr(place->begin, place->end - place->begin);
  std::vector<std::string> words;
  for (const model::Proposal& p :
       loaded.ranker.Propose(sentence, place->begin - from, place->end - from, kProposalsRead,
                             model::FitScheme::kVisible)) {
    words.push_back(p.word);
  }
  if (words.empty()) return scored;
  std::vector<std::string> spanned;
  spanned.reserve(words.size());
  // One entry for each word, in the same order: the loop below reads words, fits and cosines by
  // one index.
  for (const std::string& w : words) spanned.push_back(thesaurus::InSpan(*place, w));
  const std::vector<double> fits =
      loaded.ranker.Fit(sentence, begin, end, spanned, {.scheme = model::FitScheme::kVisible});
  const std::vector<double> cosines = near(spanned);
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Without cosines the similarity is still needed for the proposal itself, so it is taken here
    // between the bare words; the zero weight then keeps it out of the score.
    const double cosine =
        i < cosines.size() ? cosines[i] : loaded.ranker.Similarity(written, words[i]);
    // With a fit of -2, a margin of 0.5, a weight of 2 and a cosine of 0.6 the score is -2 - 0.5 +
    // 1.2 = -1.3; an alternative with the same fit and cosine would get -0.8.
    scored.proposals.push_back(
        {words[i], fits[i] - tuning.proposalMargin + tuning.cosineWeight * cosine, cosine});
  }
  // Kept without margin or cosine, because KeepByTunedFit is given the tuning and the cosines
  // separately.
  scored.proposalFits = fits;
  return scored;
}

// Gives a score for each alternative in the alternatives' own order, not a sorted list. Fits of -1
// and -2 with cosines of 0.2 and 0.9 and a weight of 2 become -0.6 and -0.2, so the second
// overtakes the first.
std::vector<double> SynonymRanking::Scored::order(double cosineWeight) const {
  std::vector<double> scores = fits;
  for (std::size_t i = 0; i < scores.size() && i < near.size(); ++i) {
    scores[i] += cosineWeight * near[i];
  }
  return scores;
}

// Scores on the calling thread, which waits for the model, and lets a model error through to the
// caller. Without a model the list is empty.
std::vector<double> SynonymRanking::fits(const app::SynonymsInPlace& shown) const {
  if (!loaded_) return {};
  return scoreWith(*loaded_, shown, {})
      .order(model::TuningOf(loaded_->lm.config().vocab_size).cosineWeight);
}

void SynonymRanking::rankShown() {
  if (!loaded_) return;
  std::optional<app::SynonymsInPlace> shown = workspace_.SynonymsToRank();
  if (!shown) return;
  // One ranking at a time: lookups while typing come faster than a real
  // model ranks, and only the last one can still be shown.
  if (running_) {
    // Only one lookup waits: if B and then C come while A is ranked, C replaces B and B is never
    // ranked.
    next_ = std::move(shown);
    return;
  }
  start(std::move(*shown));
}

// To be called only while running_ is false, as rankShown and the finished slot below see to.
void SynonymRanking::start(app::SynonymsInPlace shown) {
  running_ = true;
  // The view's order: each alternative's fit plus the tuning's weight of
  // its embedding cosine; the model's own words, scored alike but lower,
  // go through the workspace's guard. First what auto-spin would offer
  // first there, by the same rule over the same fits.
  struct Ranked {
    std::vector<double> scores;
    Scored scored;
    model::ModelTuning tuning;
  };
  auto* watcher = new QFutureWatcher<Ranked>(this);
  // This slot copies `shown` before the job further down moves it away, so the connect has to stay
  // ahead of setFuture.
  connect(watcher, &QFutureWatcher<Ranked>::finished, this, [this, watcher, shown] {
    watcher->deleteLater();
    running_ = false;
    const Ranked result = watcher->result();
    const Scored& scored = result.scored;
    // Picks the first word among those the workspace names by index. The index returned counts
    // through the alternatives given and then the proposals: with alternatives {0, 2} and
    // proposals {1}, a 2 means proposal 1. Nothing kept gives nullopt.
    const app::FirstPlace first = [&](const std::vector<std::size_t>& alternatives,
                                      const std::vector<std::size_t>& proposals) {
      std::vector<double> fits;
      std::vector<double> near;
      for (const std::size_t i : alternatives) {
        fits.push_back(scored.fits.at(i));
        if (!scored.near.empty()) near.push_back(scored.near.at(i));
      }
      for (const std::size_t i : proposals) {
        fits.push_back(scored.proposalFits.at(i));
        if (!scored.near.empty()) near.push_back(scored.proposals.at(i).similarity);
      }
      const std::vector<std::size_t> kept =
          model::KeepByTunedFit(fits, alternatives.size(), near, result.tuning, quality_);
      return kept.empty() ? std::nullopt : std::optional<std::size_t>(kept.front());
    };
    // Scores are empty after a model error, and also when there were no alternatives; the
    // workspace is then left alone and ranked(false) is still told.
    const bool applied =
        !result.scores.empty() &&
        workspace_.ShowSynonymsByFit(shown, result.scores, scored.proposals, first);
    emit ranked(applied);
    if (next_ && loaded_) {
      app::SynonymsInPlace next = std::move(*next_);
      next_.reset();
      // start reads loaded_ afresh, so a lookup that waited through a change of model is not
      // ranked by the old one.
      start(std::move(next));
    }
  });
  // The job holds the model, so a new model chosen meanwhile does not pull
  // it away; a model error ranks nothing.
  watcher->setFuture(QtConcurrent::run(
      &WorkThreads(),
      [loaded = loaded_, gate = gate_, shown = std::move(shown),
       language = language_ ? language_() : std::string("en")]() -> Ranked {
        // The language was asked for while the job was being made, on this object's thread; the
        // worker sees only the string.
        if (gate) gate();
        try {
          Scored scored = scoreWith(*loaded, shown, language);
          const model::ModelTuning tuning = model::TuningOf(loaded->lm.config().vocab_size);
          std::vector<double> scores = scored.order(tuning.cosineWeight);
          return {std::move(scores), std::move(scored), tuning};
        } catch (const std::exception&) {
          return {};
        }
      }));
}

}  // namespace brakvel::qt
