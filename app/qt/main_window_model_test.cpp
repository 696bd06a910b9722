// The context model in the real window on the offscreen platform, over the
// English thesaurus the build generates and the tiny random-weight test
// model: its options kept between runs, the synonym view ordered by the
// model's own fits, a ranking dropped when the word under the caret or the
// article changed before it came back, and no model leaving the view as
// it always was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "app/qt/main_window.h"
#include "app/qt/qt_rich_editor.h"
#include "app/qt/synonym_ranking.h"
#include "app/qt/testing/test_window.h"
#include "app/qt/work_progress.h"
#include "model/default_models.h"
#include "model/hub_cache.h"
#include "model/hub_client.h"
#include "thesaurus/talc_thesaurus.h"

namespace brakvel::qt {
namespace {

const QString kTinyModel = QStringLiteral(BRAKVEL_SOURCE_DIR "/model/testdata/tiny-bert");

class ModelWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    const QString built = QDir(QCoreApplication::applicationDirPath()).filePath("default.tdb");
    ASSERT_TRUE(QFile::exists(built)) << "build the thesauri first";
    ASSERT_TRUE(QFile::link(built, dir_.filePath(QStringLiteral("default.tdb"))));
    openWindow();
  }
  void TearDown() override {
    if (window_) {
      gate_->release(1000);  // no worker stays held
      EXPECT_TRUE(QTest::qWaitFor(
          [&] { return !ranking().pending() && !ranking().loading() && !ranking().autoSpinning(); },
          5000));
    }
    window_.reset();
    MainWindow::resetSettings();
  }
  void openWindow() {
    window_ = std::make_unique<MainWindow>(gui_test::FoldersIn(dir_),
                                           std::make_unique<thesaurus::TalcThesaurus>());
    ASSERT_NO_FATAL_FAILURE(gui_test::ShowAndActivate(*window_));
  }

  QtRichEditor& article() { return window_->articleEditor(); }
  // Sets a model and waits until it is loaded (or refused).
  void useModel(const QString& name) {
    window_->setContextModel(name);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ranking().loading(); }, 5000));
  }
  // Auto-spin, waited for: whether its groups were put in.
  bool autoSpinAndWait() {
    QSignalSpy ended(&ranking(), &SynonymRanking::autoSpinEnded);
    window_->autoSpin();
    if (ended.isEmpty() && !ended.wait(30000)) return false;
    return ended.at(0).at(0).toBool();
  }
  QString statusLine() { return window_->findChild<QLabel*>(QStringLiteral("statusLine"))->text(); }
  // Cancel pressed on the work's progress dialog.
  void cancelWork() {
    QProgressDialog* dialog = ranking().progress().dialog();
    ASSERT_NE(dialog, nullptr);
    auto* button = dialog->findChild<QPushButton*>();
    ASSERT_NE(button, nullptr);
    button->click();
  }
  SynonymRanking& ranking() { return window_->synonymRanking(); }
  // Workers wait for the test to let them go.
  void holdWorkers() {
    ranking().setWorkerGate([gate = gate_] { gate->acquire(); });
  }
  // Lets every worker held now go; those to come are held again.
  void letGo() {
    gate_->release(1000);
    QTest::qWait(100);
    gate_->tryAcquire(gate_->available());
  }
  // Lets every held worker go; true once all came back, one applied.
  bool finishAll(QSignalSpy& ranked) {
    gate_->release(1000);
    const bool done = QTest::qWaitFor([&] { return !ranking().pending(); }, 5000);
    gate_->tryAcquire(gate_->available());  // the next workers are held again
    return done && std::any_of(ranked.begin(), ranked.end(),
                               [](const QList<QVariant>& r) { return r.at(0).toBool(); });
  }

  void type(const QString& text) {
    article().view()->setFocus();
    article().view()->selectAll();
    QTest::keyClicks(article().view(), text);
    article().flush();
  }
  void clickOn(const std::string& word) {
    article().flush();
    QTextCursor c(article().view()->document());
    c.setPosition(article().viewPosition(static_cast<int>(article().Text().find(word)) + 2));
    const QPoint at = article().view()->cursorRect(c).center();
    QTest::mouseClick(article().view()->viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
  }
  std::vector<std::string> shownCandidates() {
    std::vector<std::string> texts;
    // The thesaurus' alternatives: the random test model's own words, kept
    // by the guard, may join them.
    for (const thesaurus::Candidate& c : window_->workspace().SynonymSenses().candidates) {
      if (!c.proposed) texts.push_back(c.text);
    }
    return texts;
  }
  // The alternatives of what is shown now, best fit first by the model.
  std::vector<std::string> byFit() {
    const std::optional<app::SynonymsInPlace> shown = window_->workspace().SynonymsToRank();
    EXPECT_TRUE(shown.has_value());
    if (!shown) return {};
    const std::vector<double> fits = ranking().fits(*shown);
    std::vector<std::size_t> order(fits.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return fits[a] > fits[b]; });
    std::vector<std::string> ranked;
    for (std::size_t i : order) ranked.push_back(shown->alternatives[i]);
    return ranked;
  }

  // For a table of words in their sentences, at two qualities: the synonym
  // view's first alternative against auto-spin's first.
  void expectTheViewsFirstIsAutoSpinsFirst();

  QTemporaryDir dir_;
  std::shared_ptr<QSemaphore> gate_ = std::make_shared<QSemaphore>();
  std::unique_ptr<MainWindow> window_;
};

TEST_F(ModelWindowTest, OptionsAreKeptBetweenRuns) {
  auto* box = window_->findChild<QLineEdit*>(QStringLiteral("contextModelBox"));
  auto* quality = window_->findChild<QComboBox*>(QStringLiteral("fitQualityBox"));
  ASSERT_TRUE(box && quality);
  EXPECT_FALSE(ranking().hasModel());
  EXPECT_EQ(ranking().quality(), model::FitQuality::kBalanced);
  useModel(kTinyModel);
  EXPECT_TRUE(ranking().hasModel());
  quality->setCurrentIndex(quality->findData(QStringLiteral("adventurous")));
  EXPECT_EQ(ranking().quality(), model::FitQuality::kAdventurous);
  window_->saveSettings();
  window_.reset();
  openWindow();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !ranking().loading(); }, 5000));
  EXPECT_TRUE(ranking().hasModel());
  EXPECT_EQ(ranking().modelName(), kTinyModel);
  EXPECT_EQ(ranking().quality(), model::FitQuality::kAdventurous);
}

TEST_F(ModelWindowTest, AModelThatCannotBeUsedIsToldAndNoneKept) {
  useModel(kTinyModel);
  for (const QString& name : {QStringLiteral("no-such-org/no-such-model"), dir_.path()}) {
    SCOPED_TRACE(name.toStdString());
    useModel(name);
    EXPECT_FALSE(ranking().hasModel());
    bool told = false;
    for (QLabel* label : window_->findChildren<QLabel*>()) {
      told = told || label->text().startsWith(QStringLiteral("Context model not used: "));
    }
    EXPECT_TRUE(told);
  }
}

TEST_F(ModelWindowTest, SynonymsAreShownBestFitFirst) {
  useModel(kTinyModel);
  holdWorkers();
  QSignalSpy ranked(&ranking(), &SynonymRanking::ranked);
  type(QStringLiteral("I am happy today"));
  clickOn("happy");
  const std::vector<std::string> thesaurusOrder = shownCandidates();
  ASSERT_GE(thesaurusOrder.size(), 3u);
  const std::vector<std::string> expected = byFit();
  ASSERT_TRUE(finishAll(ranked));
  EXPECT_EQ(shownCandidates(), expected);
  // The view's first alternative, under the first heading, is the best.
  const std::string firstLine = window_->synonymView().Line(2);
  EXPECT_EQ(firstLine.substr(0, firstLine.find(" , ")), expected.front())
      << window_->synonymView().Text();
}

TEST_F(ModelWindowTest, ARankingOfTextThatChangedIsDropped) {
  useModel(kTinyModel);
  holdWorkers();
  QSignalSpy ranked(&ranking(), &SynonymRanking::ranked);
  // Another word clicked: the first ranking comes back stale.
  type(QStringLiteral("I am happy and glad today"));
  clickOn("happy");
  clickOn("glad");
  const std::vector<std::string> gladByFit = byFit();
  ASSERT_TRUE(finishAll(ranked));
  const auto applied = std::count_if(ranked.begin(), ranked.end(),
                                     [](const QList<QVariant>& r) { return r.at(0).toBool(); });
  EXPECT_EQ(applied, 1);  // the ranking of "glad" alone
  EXPECT_EQ(shownCandidates(), gladByFit);

  // The article edited beside the word: fits of the text before it are
  // not shown, though the same fits are shown before the edit.
  app::Workspace& workspace = window_->workspace();
  const std::optional<app::SynonymsInPlace> old = workspace.SynonymsToRank();
  ASSERT_TRUE(old.has_value());
  std::vector<double> reversed = ranking().fits(*old);
  for (double& fit : reversed) fit = -fit;
  const int caret = article().SelStart();
  article().Select(article().TextLength(), 0);
  article().SetSelText(" and sad");
  article().Select(caret, 0);
  ASSERT_EQ(article().Text(), "I am happy and glad today and sad");
  ranked.clear();
  finishAll(ranked);  // whatever the edit looked up again
  const std::string view = window_->synonymView().Text();
  EXPECT_FALSE(workspace.ShowSynonymsByFit(*old, reversed));
  EXPECT_EQ(window_->synonymView().Text(), view);
  const std::optional<app::SynonymsInPlace> now = workspace.SynonymsToRank();
  ASSERT_TRUE(now.has_value());
  std::vector<double> fits = ranking().fits(*now);
  for (double& fit : fits) fit = -fit;
  EXPECT_TRUE(workspace.ShowSynonymsByFit(*now, fits));
  EXPECT_NE(window_->synonymView().Text(), view);
}

TEST_F(ModelWindowTest, WithoutAModelTheViewIsAsAlways) {
  QSignalSpy ranked(&ranking(), &SynonymRanking::ranked);
  type(QStringLiteral("I am happy today"));
  clickOn("happy");
  const std::string view = window_->synonymView().Text();
  const std::vector<std::string> order = shownCandidates();
  EXPECT_EQ(ranked.count(), 0);
  // A model set ranks the view at once; cleared, the next lookup shows the
  // thesaurus' order again and nothing more is ranked.
  window_->setContextModel(kTinyModel);
  ASSERT_TRUE(ranked.wait(5000));
  useModel(QString());
  clickOn("today");
  clickOn("happy");
  QTest::qWait(100);
  EXPECT_EQ(ranked.count(), 1);
  EXPECT_EQ(window_->synonymView().Text(), view);
  EXPECT_EQ(shownCandidates(), order);
}

// Auto-spin's group of "happy" in "I am happy today": its alternatives.
std::vector<std::string> HappyGroup(const std::string& article) {
  const std::size_t open = article.find("<happy~");
  if (open == std::string::npos) return {};
  const std::size_t close = article.find('>', open);
  std::vector<std::string> alternatives;
  std::size_t at = open + 7;
  while (at < close) {
    const std::size_t tilde = std::min(article.find('~', at), close);
    alternatives.push_back(article.substr(at, tilde - at));
    at = tilde + 1;
  }
  return alternatives;
}

TEST_F(ModelWindowTest, AutoSpinKeepsWhatFitsBestFirst) {
  const QString text = QStringLiteral("I am happy today");
  auto spun = [&](const QString& model, const QString& quality) {
    useModel(model);
    auto* box = window_->findChild<QComboBox*>(QStringLiteral("fitQualityBox"));
    box->setCurrentIndex(box->findData(quality));
    article().SelectAll();
    article().SetSelText(text.toStdString());
    EXPECT_TRUE(autoSpinAndWait());
    return HappyGroup(article().Text());
  };
  const std::vector<std::string> plain = spun(QString(), QStringLiteral("balanced"));
  const std::vector<std::string> adventurous = spun(kTinyModel, QStringLiteral("adventurous"));
  const std::vector<std::string> strict = spun(kTinyModel, QStringLiteral("strict"));
  ASSERT_FALSE(plain.empty());
  ASSERT_FALSE(adventurous.empty());
  EXPECT_LE(strict.size(), adventurous.size());
  // Best fit first, by the model's own fits in the sentence.
  app::SynonymsInPlace place;
  place.text = text.toStdString();
  place.begin = 5;
  place.end = 10;
  place.alternatives = adventurous;
  const std::vector<double> fits = ranking().fits(place);
  EXPECT_TRUE(std::is_sorted(fits.rbegin(), fits.rend())) << ::testing::PrintToString(fits);
  // The test model's order is not the thesaurus'.
  EXPECT_NE(adventurous, plain);
}

// Auto-spin's group of the text `original` in a spun article: its
// alternatives, first offered first; empty when it was left alone.
std::vector<std::string> GroupOf(const std::string& article, const std::string& original) {
  const std::string head = "<" + original + "~";
  const std::size_t open = article.find(head);
  if (open == std::string::npos) return {};
  const std::size_t close = article.find('>', open);
  std::vector<std::string> alternatives;
  std::size_t at = open + head.size();
  while (at < close) {
    const std::size_t tilde = std::min(article.find('~', at), close);
    alternatives.push_back(article.substr(at, tilde - at));
    at = tilde + 1;
  }
  return alternatives;
}

// The synonym view's first alternative for a word in its sentence is what
// auto-spin offers first for it there, at each quality: the same fits, the
// same first-place rule (which leans on the thesaurus' order more than the
// rest of the view's order does), in the same span ("a bright" when the
// forms take their own article). With the English model its own words
// may come first.
void ModelWindowTest::expectTheViewsFirstIsAutoSpinsFirst() {
  struct Case {
    const char* text;
    const char* word;
  };
  const Case cases[] = {
      {"I am happy today", "happy"},
      {"He is a bright boy", "bright"},
      {"The large house stands near the river bank.", "large"},
      {"She reads a full page every day.", "full"},
      {"She will choose to appear in the light.", "appear"},
  };
  int compared = 0;
  for (const QString& quality : {QStringLiteral("balanced"), QStringLiteral("adventurous")}) {
    auto* box = window_->findChild<QComboBox*>(QStringLiteral("fitQualityBox"));
    box->setCurrentIndex(box->findData(quality));
    for (const Case& c : cases) {
      SCOPED_TRACE(quality.toStdString() + ": " + c.text);
      QSignalSpy ranked(&ranking(), &SynonymRanking::ranked);
      article().SelectAll();
      article().SetSelText(c.text);
      article().Select(0, 0);
      clickOn(c.word);
      ASSERT_TRUE(
          QTest::qWaitFor([&] { return !ranking().pending() && !ranked.isEmpty(); }, 10000));
      const std::optional<app::SynonymsInPlace> shown = window_->workspace().SynonymsToRank();
      ASSERT_TRUE(shown.has_value());
      ASSERT_EQ(shown->text, c.text);
      const thesaurus::WordCandidates& senses = window_->workspace().SynonymSenses();
      ASSERT_FALSE(senses.candidates.empty());
      const std::string viewFirst = senses.candidates.front().text;
      // What the alternatives replace (a short text: its bytes are the
      // article's).
      const std::string original =
          std::string(c.text).substr(senses.begin, senses.end - senses.begin);
      article().Select(0, 0);
      ASSERT_TRUE(autoSpinAndWait());
      const std::vector<std::string> group = GroupOf(article().Text(), original);
      if (group.empty()) continue;  // left alone at this quality
      EXPECT_EQ(viewFirst, group.front()) << window_->synonymView().Text();
      ++compared;
    }
  }
  EXPECT_GE(compared, 6);
}

TEST_F(ModelWindowTest, TheViewsFirstSynonymIsAutoSpinsFirst) {
  useModel(kTinyModel);
  expectTheViewsFirstIsAutoSpinsFirst();
}

TEST_F(ModelWindowTest, TheViewsFirstSynonymIsAutoSpinsFirstWithTheEnglishModel) {
  const std::string name = "distilbert/distilbert-base-uncased";
  if (!model::FindCachedSnapshot(model::HubSettingsFromEnvironment(), name, "main",
                                 {"config.json", "model.safetensors", "vocab.txt"})) {
    GTEST_SKIP() << name << " is not in the Hugging Face cache";
  }
  useModel(QString::fromStdString(name));
  ASSERT_TRUE(ranking().hasModel());
  expectTheViewsFirstIsAutoSpinsFirst();
}

// The program's auto-spin with a model makes what brakvel-spin --auto
// --model makes of the same article, with the same thesaurus, model and
// quality: the same ranking, the model's own words through the same guard.
// The tiny model's words never fit well enough to be offered; the real
// English model's are, when it is in the hub cache.
void ExpectAutoSpinAsTheCommandLine(const QString& model, MainWindow& window, QtRichEditor& article,
                                    const QTemporaryDir& dir,
                                    const std::function<bool()>& autoSpinAndWait) {
  const std::string text =
      "The bright boy was happy to see the large house near the river bank. She reads a full "
      "page every day, and she will choose to appear in the light.";
  QFile file(dir.filePath(QStringLiteral("article.txt")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text.data(), static_cast<qint64>(text.size()));
  file.close();
  for (const QString& quality : {QStringLiteral("balanced"), QStringLiteral("adventurous")}) {
    SCOPED_TRACE(quality.toStdString());
    auto* box = window.findChild<QComboBox*>(QStringLiteral("fitQualityBox"));
    box->setCurrentIndex(box->findData(quality));
    article.SelectAll();
    article.SetSelText(text);
    article.Select(0, 0);
    ASSERT_TRUE(autoSpinAndWait());

    QProcess tool;
    tool.start(
        QStringLiteral(BRAKVEL_SPIN_EXE),
        {QStringLiteral("--auto"), dir.filePath(QStringLiteral("default.tdb")),
         QStringLiteral("--model"), model, QStringLiteral("--quality"), quality, file.fileName()});
    ASSERT_TRUE(tool.waitForFinished(120000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const std::string spun = tool.readAllStandardOutput().toStdString();
    EXPECT_NE(spun, text);
    EXPECT_EQ(article.Text(), spun);
  }
}

TEST_F(ModelWindowTest, AutoSpinMakesWhatTheCommandLineMakes) {
  useModel(kTinyModel);
  ExpectAutoSpinAsTheCommandLine(kTinyModel, *window_, article(), dir_,
                                 [this] { return autoSpinAndWait(); });
}

TEST_F(ModelWindowTest, AutoSpinWithTheEnglishModelMakesWhatTheCommandLineMakes) {
  const std::string name = "distilbert/distilbert-base-uncased";
  if (!model::FindCachedSnapshot(model::HubSettingsFromEnvironment(), name, "main",
                                 {"config.json", "model.safetensors", "vocab.txt"})) {
    GTEST_SKIP() << name << " is not in the Hugging Face cache";
  }
  useModel(QString::fromStdString(name));
  ASSERT_TRUE(ranking().hasModel());
  ExpectAutoSpinAsTheCommandLine(QString::fromStdString(name), *window_, article(), dir_,
                                 [this] { return autoSpinAndWait(); });
}

// Loading a model runs on a worker: the window goes on taking typing, a
// progress dialog that leaves the window usable comes up once it takes a
// moment, and Cancel keeps the model used so far.
TEST_F(ModelWindowTest, AModelLoadsOffTheWindowsThread) {
  useModel(kTinyModel);
  holdWorkers();
  const QString other = kTinyModel + QStringLiteral("/");
  window_->setContextModel(other);
  EXPECT_TRUE(ranking().loading());
  type(QStringLiteral("typed while it loads"));
  EXPECT_EQ(article().Text(), "typed while it loads");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return ranking().progress().dialog() && ranking().progress().dialog()->isVisible(); },
      3000));
  EXPECT_EQ(ranking().progress().dialog()->windowModality(), Qt::NonModal);
  EXPECT_TRUE(ranking().loading());  // still held: the events above came meanwhile
  QSignalSpy cancelled(&ranking(), &SynonymRanking::modelLoadCancelled);
  cancelWork();
  EXPECT_EQ(cancelled.count(), 1);
  EXPECT_FALSE(ranking().loading());
  gate_->release(1000);
  QTest::qWait(200);  // the cancelled load comes back and is dropped
  EXPECT_EQ(ranking().modelName(), kTinyModel);
  EXPECT_EQ(window_->findChild<QLineEdit*>(QStringLiteral("contextModelBox"))->text(), kTinyModel);
  EXPECT_TRUE(statusLine().startsWith(QStringLiteral("Loading the context model was cancelled")))
      << statusLine().toStdString();
  // Let go, the same load goes through.
  gate_->tryAcquire(gate_->available());
  window_->setContextModel(other);
  gate_->release(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ranking().loading(); }, 5000));
  EXPECT_EQ(ranking().modelName(), other);
}

// Auto-spin with the model ranks on a worker: the article stays editable
// meanwhile, and an edit drops the ranking when it comes back; Cancel
// leaves the article as it was; left alone, the groups go in.
TEST_F(ModelWindowTest, AutoSpinRanksOffTheWindowsThreadAndDropsAStaleResult) {
  useModel(kTinyModel);
  const std::string text = "I am happy today";
  type(QString::fromStdString(text));
  article().Select(0, 0);
  holdWorkers();
  QSignalSpy ended(&ranking(), &SynonymRanking::autoSpinEnded);
  window_->autoSpin();
  EXPECT_TRUE(ranking().autoSpinning());
  EXPECT_EQ(article().Text(), text);
  // The window takes an edit while the worker is held.
  article().view()->setFocus();
  article().view()->moveCursor(QTextCursor::End);
  QTest::keyClicks(article().view(), QStringLiteral(" and sad"));
  article().flush();
  const std::string edited = text + " and sad";
  ASSERT_EQ(article().Text(), edited);
  EXPECT_TRUE(ranking().autoSpinning());
  letGo();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ended.isEmpty(); }, 5000));
  EXPECT_FALSE(ended.at(0).at(0).toBool());
  EXPECT_EQ(article().Text(), edited);
  EXPECT_TRUE(statusLine().startsWith(QStringLiteral("The article changed while auto-spin")))
      << statusLine().toStdString();

  // Cancelled from its progress dialog.
  article().Select(0, 0);
  ended.clear();
  window_->autoSpin();
  ASSERT_TRUE(ranking().autoSpinning());
  cancelWork();
  letGo();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ended.isEmpty(); }, 5000));
  EXPECT_FALSE(ended.at(0).at(0).toBool());
  EXPECT_EQ(article().Text(), edited);
  EXPECT_EQ(statusLine(), QStringLiteral("Auto-spin was cancelled; the article is unchanged."));

  // Left alone, it puts in what the same ranking gives on the window's thread.
  ranking().setWorkerGate({});
  ASSERT_TRUE(autoSpinAndWait());
  const std::string spun = article().Text();
  EXPECT_FALSE(HappyGroup(spun).empty()) << spun;
  article().SelectAll();
  article().SetSelText(edited);
  article().Select(0, 0);
  window_->workspace().AutoSpin();
  EXPECT_EQ(article().Text(), spun);
}

// "default" is the model of the thesaurus' language, followed when another
// thesaurus opens; nothing is downloaded, so an empty hub cache names the
// model wanted.
TEST_F(ModelWindowTest, TheDefaultModelFollowsTheThesaurusLanguage) {
  const QString german = QDir(QCoreApplication::applicationDirPath()).filePath("de_DE.tdb");
  ASSERT_TRUE(QFile::exists(german)) << "build the thesauri first";
  ASSERT_TRUE(QFile::link(german, dir_.filePath(QStringLiteral("de_DE.tdb"))));
  const QByteArray cache = dir_.filePath(QStringLiteral("hub")).toUtf8();
  const QByteArray before = qgetenv("HF_HUB_CACHE");
  qputenv("HF_HUB_CACHE", cache);
  window_.reset();
  openWindow();  // lists the German thesaurus too
  app::Workspace& workspace = window_->workspace();
  const std::vector<std::string>& thesauri = workspace.View().thesauri;
  const auto index = [&](const char* name) {
    return static_cast<int>(std::find(thesauri.begin(), thesauri.end(), name) - thesauri.begin());
  };
  ASSERT_LT(index("de_DE"), static_cast<int>(thesauri.size()));
  workspace.SelectThesaurus(index("default"));
  QSignalSpy loaded(&ranking(), &SynonymRanking::modelLoaded);
  useModel(QStringLiteral("default"));
  ASSERT_EQ(loaded.count(), 1);
  EXPECT_TRUE(loaded.at(0).at(0).toString().contains(QLatin1String(model::kEnglishModel)))
      << loaded.at(0).at(0).toString().toStdString();
  EXPECT_FALSE(ranking().hasModel());
  workspace.SelectThesaurus(index("de_DE"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.count() == 2; }, 5000));
  EXPECT_TRUE(loaded.at(1).at(0).toString().contains(QLatin1String(model::kMultilingualModel)))
      << loaded.at(1).at(0).toString().toStdString();
  // A name of its own is kept whatever the thesaurus.
  useModel(kTinyModel);
  workspace.SelectThesaurus(index("default"));
  QTest::qWait(50);
  EXPECT_EQ(ranking().resolvedName(), kTinyModel);
  if (before.isEmpty()) {
    qunsetenv("HF_HUB_CACHE");
  } else {
    qputenv("HF_HUB_CACHE", before);
  }
}

}  // namespace
}  // namespace brakvel::qt
