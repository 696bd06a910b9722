// A caret move to a new word in the desktop program's window, offscreen,
// with a context model: the time from the move until the synonym view
// shows the word's alternatives ranked by their fit in the sentence (the
// lookup on the window's thread, the ranking on its worker, the view
// redrawn). The anchor is the same move without a model (the lookup and
// the view alone). Two cases: the word is in a sentence not read before
// (one pass of the model), or in the sentence of the word before (its pass
// is kept).
//
//   cmake --build build --target caret_ranking_bench default_tdb
//   build/bench/qt/caret_ranking_bench [--model NAME|DIR]
//
// The model (default distilbert/distilbert-base-uncased) must be in the
// hub cache already (brakvel-model fetch NAME) or be a folder.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/qt/main_window.h"
#include "app/qt/qt_rich_editor.h"
#include "app/qt/synonym_ranking.h"
#include "thesaurus/talc_thesaurus.h"

namespace {

QString g_model = QStringLiteral("distilbert/distilbert-base-uncased");

// Sentences of ordinary prose, each with two words the thesaurus knows.
struct Sentence {
  const char* text;
  const char* first;
  const char* second;
};
constexpr Sentence kSentences[] = {
    {"The bright boy solved the puzzle before anyone else in the class.", "bright", "puzzle"},
    {"She walked along the bank of the river every quiet morning.", "bank", "quiet"},
    {"Our new manager made a difficult decision about the budget.", "difficult", "decision"},
    {"The old house at the end of the road looked empty and cold.", "empty", "road"},
    {"He told a funny story that made the whole room laugh.", "funny", "story"},
    {"A strong wind broke several branches in the small garden.", "strong", "garden"},
    {"The doctor gave her clear advice about rest and food.", "clear", "advice"},
    {"They built a large bridge across the wide valley last year.", "large", "valley"},
    {"The children were happy to see the snow on the hills.", "happy", "hills"},
    {"His quick answer surprised the teacher and the students.", "quick", "surprised"},
    {"The company reported a sharp rise in its yearly profit.", "sharp", "profit"},
    {"We found a cheap hotel near the busy station.", "cheap", "busy"},
    {"The film tells the sad tale of a lonely sailor.", "sad", "lonely"},
    {"Farmers need heavy rain after the long dry summer.", "heavy", "dry"},
    {"The museum keeps a rare collection of ancient coins.", "rare", "ancient"},
    {"A gentle voice called from the dark corridor.", "gentle", "dark"},
};

class Window {
 public:
  explicit Window(const QString& model) {
    const QString built = QStringLiteral(BRAKVEL_THESAURUS_DIR "/default.tdb");
    if (QFile::exists(built)) QFile::link(built, dir_.filePath(QStringLiteral("default.tdb")));
    app::WorkspaceFolders folders;
    folders.program = dir_.path().toStdString();
    folders.state = dir_.filePath(QStringLiteral("data")).toStdString();
    folders.launch = dir_.path().toStdString();
    window_ = std::make_unique<brakvel::qt::MainWindow>(
        folders, std::make_unique<thesaurus::TalcThesaurus>());
    window_->resize(1100, 750);
    window_->show();
    window_->activateWindow();
    if (!QTest::qWaitForWindowExposed(window_.get())) std::fprintf(stderr, "never exposed\n");
    window_->setContextModel(model);
    if (!QTest::qWaitFor([&] { return !ranking().loading(); }, 120000))
      std::fprintf(stderr, "the model never loaded\n");
    std::string text;
    for (const Sentence& s : kSentences) {
      if (!text.empty()) text += ' ';
      text += s.text;
    }
    article().SetText(text);
    article().view()->setFocus();
    article().flush();
    QCoreApplication::processEvents();
  }
  brakvel::qt::QtRichEditor& article() { return window_->articleEditor(); }
  brakvel::qt::SynonymRanking& ranking() { return window_->synonymRanking(); }
  const std::string& text() { return article_text_ = article().Text(); }

  // Moves the caret into word (its first occurrence) and
  // waits for the ranked view; the seconds taken, or < 0 when the view
  // was not ranked. Without a model: until the lookup is shown.
  double moveTo(const char* word) {
    const std::size_t at = text().find(std::string(" ") + word + " ");
    const std::size_t at2 = at == std::string::npos ? text().find(word) : at + 1;
    // An event loop that ends at the ranking: no polling in the timing.
    QEventLoop loop;
    bool applied = false;
    bool finished = false;
    const QMetaObject::Connection done =
        QObject::connect(&ranking(), &brakvel::qt::SynonymRanking::ranked, &loop, [&](bool shown) {
          applied = shown;
          finished = !ranking().pending();
          if (finished) loop.quit();
        });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    article().SetSelStart(static_cast<int>(at2) + 2);
    article().flush();
    QCoreApplication::processEvents();
    if (ranking().hasModel()) {
      if (!finished) loop.exec();
      if (!applied) return -1;
    }
    QObject::disconnect(done);
    window_->repaint();
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
  }

 private:
  QTemporaryDir dir_;
  std::string article_text_;
  std::unique_ptr<brakvel::qt::MainWindow> window_;
};

Window& Shared(bool withModel) {
  static Window plain{QString()};
  static Window ranked{g_model};
  return withModel ? ranked : plain;
}

// range(0): 1 with the model; range(1): 1 for the second word of a
// sentence whose first was just ranked.
void BM_CaretToNewWord(benchmark::State& state) {
  Window& w = Shared(state.range(0) != 0);
  if (state.range(0) != 0 && !w.ranking().hasModel()) {
    state.SkipWithError("the model could not be loaded");
    return;
  }
  const bool sameSentence = state.range(1) != 0;
  std::size_t next = 0;
  std::vector<double> times;
  for (auto _ : state) {
    const Sentence& s = kSentences[next++ % std::size(kSentences)];
    // The first word of each sentence comes after the other sentence's
    // (a new pass); the second after the first (its pass kept).
    if (sameSentence) {
      state.PauseTiming();
      w.moveTo(s.first);
      state.ResumeTiming();
    }
    const double seconds = w.moveTo(sameSentence ? s.second : s.first);
    if (seconds < 0) {
      state.SkipWithError("the view was not ranked");
      return;
    }
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_CaretToNewWord)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"model", "same_sentence"})
    ->UseManualTime()
    ->Iterations(48)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--model") == 0) g_model = QString::fromLocal8Bit(argv[i + 1]);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
