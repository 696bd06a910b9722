// SynonymRanking: the window's context model, which orders the synonym
// view's alternatives by their fit in the sentence under the caret.
//
// The model is a folder of a model's files or a Hugging Face hub name
// already in the local hub cache (nothing is downloaded here). Its loading,
// each lookup the workspace shows and auto-spin's ranking run on worker
// threads, so the window stays responsive; a result that comes back after
// the article or the word under the caret changed is dropped by the
// workspace, never shown for other text. Auto-spin keeps, best fit first,
// the alternatives the quality setting keeps. With no model set nothing is
// ranked and the view and auto-spin are as they always were.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/workspace.h"
#include "model/fit_quality.h"

namespace thesaurus {
class ProposalGuard;
}

namespace brakvel::qt {

class WorkProgress;

class SynonymRanking : public QObject {
  Q_OBJECT
 public:
  // window: where the progress of long work is shown.
  SynonymRanking(app::Workspace& workspace, QWidget* window);
  ~SynonymRanking() override;

  // Loads the model named (a folder or a cached hub name) on a worker
  // thread, with a progress dialog and Cancel; modelLoaded tells the
  // outcome. The model used so far serves until the new one is ready; a
  // model that cannot be used leaves none. An empty name sets none at once.
  // Cancel keeps the model used so far. "default" is the model of the
  // thesaurus' language (model/default_models.h), followed when another
  // thesaurus opens.
  void loadModel(const QString& name);
  bool loading() const { return loading_ != 0; }
  // The name as the writer gave it ("default" too), and the model it is.
  const QString& modelName() const { return name_; }
  const QString& resolvedName() const { return resolved_; }
  // The open thesaurus' language ("en", "de", ...), for "default".
  void setLanguage(std::function<std::string()> language) { language_ = std::move(language); }
  // Another thesaurus opened: "default" follows its language.
  void thesaurusChanged();
  bool hasModel() const { return static_cast<bool>(loaded_); }

  // Auto-spin keeps the alternatives the quality keeps, best fit first.
  void setQuality(model::FitQuality quality);
  model::FitQuality quality() const { return quality_; }

  // The scores the view orders alternatives by in place of text's bytes
  // [begin, end): their fits, read by the model, with the model's tuning
  // (model/fit_quality.h); empty without a model.
  std::vector<double> fits(const app::SynonymsInPlace& shown) const;

  // Ranks what the synonym view shows now, on the worker thread.
  void rankShown();

  // Auto-spin with the model: the words are looked up at once, ranked on a
  // worker thread with a progress dialog and Cancel, and put in when the
  // ranking comes back, unless the article, its selection, the thesaurus
  // or the markers changed meanwhile (then nothing changes and the status
  // line says so). Without a model it is the workspace's own auto-spin.
  void autoSpin();
  bool autoSpinning() const { return autoSpin_ != nullptr; }

  // A ranking is running or waits to run.
  bool pending() const { return running_ || next_.has_value(); }

  // Tests: run by a worker before it ranks or loads, so that a test may
  // hold it.
  void setWorkerGate(std::function<void()> gate) { gate_ = std::move(gate); }
  WorkProgress& progress() { return *progress_; }

 signals:
  // A ranking came back: applied to the view, or dropped as stale.
  void ranked(bool applied);
  // A model asked for is in use (error ""), or could not be (what is
  // wrong); or its load was cancelled, the model used so far kept.
  void modelLoaded(const QString& error);
  void modelLoadCancelled();
  // Auto-spin with the model ended: its groups put in, or not (cancelled,
  // dropped as stale, nothing to do).
  void autoSpinEnded(bool applied);

 private:
  struct Loaded;
  struct AutoSpinRun;
  void start(app::SynonymsInPlace shown);
  void giveAutoSpinRanking();
  void useModel(std::shared_ptr<const Loaded> loaded, const QString& name, const QString& resolved);
  // What the model says of the alternatives shown: their fits, their
  // embedding cosines to the word (none when the tuning weighs them 0),
  // and its own words, scored for the view, when asked and tuned for.
  struct Scored {
    std::vector<double> fits;
    std::vector<double> near;
    std::vector<app::ProposedWord> proposals;
    std::vector<double> proposalFits;  // the proposals' own fits, as fits
    std::vector<double> order(double cosineWeight) const;
  };
  // proposalsIn: the thesaurus' language, for the model's own words too;
  // "" for none.
  static Scored scoreWith(const Loaded& loaded, const app::SynonymsInPlace& shown,
                          const std::string& proposalsIn);
  static std::vector<std::size_t> rankInText(const Loaded& loaded, model::FitQuality quality,
                                             std::string_view text, std::size_t begin,
                                             std::size_t end,
                                             const std::vector<std::string>& alternatives,
                                             std::size_t proposed);
  // A place of an auto-spin job ranked as brakvel-spin --auto --model
  // ranks it: the model's own words for it through a guard (one per job:
  // guards are not thread-safe), then all its alternatives by fit.
  static app::RankedPlace rankPlace(const Loaded& loaded, model::FitQuality quality,
                                    const app::AutoSpinJob& job,
                                    const app::AutoSpinJob::Place& place,
                                    thesaurus::ProposalGuard* guard);
  app::Workspace& workspace_;
  std::unique_ptr<WorkProgress> progress_;
  std::shared_ptr<const Loaded> loaded_;
  QString name_;
  QString resolved_;
  QString requested_;  // the name of the load in progress or done last
  std::function<std::string()> language_;
  model::FitQuality quality_ = model::FitQuality::kBalanced;
  std::function<void()> gate_;
  bool running_ = false;
  std::optional<app::SynonymsInPlace> next_;  // the latest lookup, to rank next
  std::uint64_t loading_ = 0;                 // the load in progress, 0 for none
  std::uint64_t loads_ = 0;                   // loads begun
  std::unique_ptr<AutoSpinRun> autoSpin_;
};

}  // namespace brakvel::qt
