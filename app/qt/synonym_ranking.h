// SynonymRanking: the window's context model, which orders the synonym
// view's alternatives by their fit in the sentence under the caret.
//
// The model is a folder of a model's files or a Hugging Face hub name
// already in the local hub cache (nothing is downloaded here). Each lookup
// the workspace shows is ranked on a worker thread, so the window stays
// responsive; a result that comes back after the article or the word under
// the caret changed is dropped by the workspace, never shown for other
// text. Auto-spin keeps, best fit first, the alternatives the quality
// setting keeps. With no model set nothing is ranked and the view and
// auto-spin are as they always were.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/workspace.h"
#include "model/fit_quality.h"

namespace brakvel::qt {

class SynonymRanking : public QObject {
  Q_OBJECT
 public:
  explicit SynonymRanking(app::Workspace& workspace, QObject* parent = nullptr);
  ~SynonymRanking() override;

  // Loads the model named (a folder or a cached hub name); an empty name
  // sets none. Returns "" on success, else what is wrong, and keeps no
  // model then.
  QString setModel(const QString& name);
  const QString& modelName() const { return name_; }
  bool hasModel() const { return static_cast<bool>(loaded_); }

  // Auto-spin keeps the alternatives the quality keeps, best fit first.
  void setQuality(model::FitQuality quality);
  model::FitQuality quality() const { return quality_; }

  // The fits of alternatives in place of text's bytes [begin, end), read by
  // the model (callable from any thread); empty without a model.
  std::vector<double> fits(const app::SynonymsInPlace& shown) const;

  // Ranks what the synonym view shows now, on the worker thread.
  void rankShown();

  // A ranking is running or waits to run.
  bool pending() const { return running_ || next_.has_value(); }

  // Tests: run by the worker before it ranks, so that a test may hold it.
  void setWorkerGate(std::function<void()> gate) { gate_ = std::move(gate); }

 signals:
  // A ranking came back: applied to the view, or dropped as stale.
  void ranked(bool applied);

 private:
  struct Loaded;
  void start(app::SynonymsInPlace shown);
  void giveAutoSpinRanking();
  static std::vector<double> fitsWith(const Loaded& loaded, const app::SynonymsInPlace& shown);
  app::Workspace& workspace_;
  std::shared_ptr<const Loaded> loaded_;
  QString name_;
  model::FitQuality quality_ = model::FitQuality::kBalanced;
  std::function<void()> gate_;
  bool running_ = false;
  std::optional<app::SynonymsInPlace> next_;  // the latest lookup, to rank next
};

}  // namespace brakvel::qt
