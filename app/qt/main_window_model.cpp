// The context model's options of the option panel: the model (a folder of
// its files, or a hub name the local hub cache holds) with a button to
// choose a folder, and the quality of its ranking. With no model the
// synonym view and auto-spin are as without one.
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/qt/main_window.h"
#include "app/qt/synonym_ranking.h"

namespace brakvel::qt {

// Builds the context model's controls and carries a chosen name to the ranking object and its
// outcome back to the window. A name typed or a folder picked goes through setContextModel into
// `ranking_`, whose signals later report a finished, refused or cancelled load. The controls must
// exist before setContextModel runs, since it writes to the name box. `ranking_` must exist before
// connectContextModel runs, while the handlers set up here touch it only when they fire.
QWidget* MainWindow::createModelOptions(QWidget* panel) {
  auto* box = new QWidget(panel);
  auto* col = new QVBoxLayout(box);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(2);
  auto* row = new QHBoxLayout;
  contextModel_ = new QLineEdit(box);
  contextModel_->setObjectName(QStringLiteral("contextModelBox"));
  contextModel_->setPlaceholderText(QStringLiteral("context model: none"));
  contextModel_->setToolTip(
      QStringLiteral("A model that orders synonyms by their fit in the sentence: a folder of "
                     "its files, a Hugging Face name already downloaded (ORG/NAME), or "
                     "\"default\" for the model of the thesaurus' language"));
  contextModel_->setClearButtonEnabled(true);
  auto* browse = new QToolButton(box);
  browse->setObjectName(QStringLiteral("contextModelBrowse"));
  browse->setText(QStringLiteral("…"));
  browse->setToolTip(QStringLiteral("Choose the folder of a model"));
  row->addWidget(contextModel_, 1);
  row->addWidget(browse);
  fitQuality_ = new QComboBox(box);
  fitQuality_->setObjectName(QStringLiteral("fitQualityBox"));
  fitQuality_->addItem(QStringLiteral("quality: strict"), QStringLiteral("strict"));
  fitQuality_->addItem(QStringLiteral("quality: balanced"), QStringLiteral("balanced"));
  fitQuality_->addItem(QStringLiteral("quality: adventurous"), QStringLiteral("adventurous"));
  // Set before the change handler is connected below, so filling the box does not reach
  // `ranking_`.
  fitQuality_->setCurrentIndex(1);
  fitQuality_->setToolTip(
      QStringLiteral("How far auto-spin's synonyms may stray from the best fit"));
  col->addLayout(row);
  col->addWidget(fitQuality_);

  // editingFinished also comes when the box merely loses focus, so an unchanged name with a model
  // in use is not loaded again. The same name is tried again when no model is in use, but an empty
  // box then asks for nothing.
  connect(contextModel_, &QLineEdit::editingFinished, this, [this] {
    if (contextModel_->text().trimmed() != ranking_->modelName() ||
        (!ranking_->hasModel() && !contextModel_->text().trimmed().isEmpty())) {
      setContextModel(contextModel_->text());
    }
  });
  connect(browse, &QToolButton::clicked, this, [this] {
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Folder of a context model"), contextModel_->text());
    // A dismissed dialog returns an empty string, which would otherwise clear the model.
    if (!folder.isEmpty()) setContextModel(folder);
  });
  connect(fitQuality_, &QComboBox::currentIndexChanged, this, [this] {
    // The item's data is parsed, not its visible label, so labels can be reworded freely.
    ranking_->setQuality(model::ParseFitQuality(fitQuality_->currentData().toString().toStdString())
                             .value_or(model::FitQuality::kBalanced));
  });
  return box;
}

void MainWindow::setContextModel(const QString& name) {
  // setText does not emit editingFinished, so this cannot start a second load.
  if (contextModel_->text() != name) contextModel_->setText(name);
  ranking_->loadModel(name);
}

void MainWindow::autoSpin() { ranking_->autoSpin(); }

void MainWindow::connectContextModel() {
  connect(ranking_.get(), &SynonymRanking::modelLoaded, this, [this](const QString& error) {
    // An empty error means success; a refused model returns before anything is ranked.
    if (!error.isEmpty()) {
      statusLine_->setText(QStringLiteral("Context model not used: ") + error);
      statusLine_->setToolTip(statusLine_->text());
      return;
    }
    // What the synonym view shows now is ranked at once.
    ranking_->rankShown();
  });
  connect(ranking_.get(), &SynonymRanking::modelLoadCancelled, this, [this] {
    // The box already shows the name whose load was cancelled, so it goes back to the one
    // `ranking_` still reports.
    contextModel_->setText(ranking_->modelName());
    statusLine_->setText(ranking_->hasModel()
                             ? QStringLiteral("Loading the context model was cancelled; ") +
                                   ranking_->modelName() + QStringLiteral(" is still used.")
                             : QStringLiteral("Loading the context model was cancelled."));
    statusLine_->setToolTip(statusLine_->text());
  });
}

}  // namespace brakvel::qt
