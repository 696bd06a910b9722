// The desktop program's window, driven offscreen as a writer drives it, on
// articles of 10 KB, 100 KB and 1 MB (typing, caret moves and the status
// line's pause at 10 MB too) in paragraphs of ordinary length (about
// 600 characters, a variation group every twenty words): a typed character,
// a caret move with its thesaurus lookup, "Apply to all" and "Rewrite
// article"; and the status line's work once the writer pauses (with and
// without a key typed before the pause); a typed
// character while the spell check reads the article in the background, and
// one whole check. Each
// benchmark reports the wall time and the CPU time of the user-interface
// thread (the process's one busy thread) per action.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//   ninja -C build-bench typing_bench default_tdb && build-bench/bench/qt/typing_bench
//
// The thesaurus is the one the build generates beside the program
// (BRAKVEL_THESAURUS_DIR); without it lookups find nothing and the caret
// benchmark measures the rest.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>
#include <string>

#include "app/qt/article_status_bar.h"
#include "app/qt/editor_view.h"
#include "app/qt/main_window.h"
#include "app/qt/qt_rich_editor.h"
#include "app/qt/spell_check.h"
#include "spin/utf8.h"
#include "thesaurus/talc_thesaurus.h"

namespace {

// `bytes` of English prose in paragraphs of about 600 characters, a group
// every twenty words; "happy" comes back now and then for "Apply to all".
std::string MakeArticle(std::size_t bytes) {
  static const char* const kWords[] = {"the",   "writer", "walks",  "along",  "a",      "quiet",
                                       "road",  "and",    "finds",  "happy",  "people", "who",
                                       "speak", "about",  "simple", "things", "like",   "bread",
                                       "rain",  "small",  "dogs",   "bright", "houses", "today"};
  std::string s;
  std::size_t word = 0;
  std::size_t paragraph = 0;
  while (s.size() < bytes) {
    if (word % 20 == 19) {
      s += "<quick~fast~rapid>";
    } else {
      s += kWords[(word * 7 + word / 24) % 24];
    }
    ++word;
    paragraph += 1;
    if (paragraph == 100) {
      s += ".\r\n";
      paragraph = 0;
    } else {
      s += ' ';
    }
  }
  return s;
}

// `text` with every second "road" misspelt "raod" (one in about 50 words).
std::string WithTypos(std::string text) {
  int word = 0;
  for (std::size_t at = text.find("road"); at != std::string::npos; at = text.find("road", at)) {
    if (++word % 2 == 0) text.replace(at, 4, "raod");
    at += 4;
  }
  return text;
}

// The real window over the generated thesaurus, the article in place and the
// caret in its middle, focus in the article.
class Window {
 public:
  explicit Window(std::size_t bytes, bool typos = false)
      : article_(typos ? WithTypos(MakeArticle(bytes)) : MakeArticle(bytes)) {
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
    if (!QTest::qWaitForWindowExposed(window_.get()))
      std::fprintf(stderr, "the window was never exposed\n");
    reset();
  }

  brakvel::qt::QtRichEditor& article() { return window_->articleEditor(); }
  brakvel::qt::MainWindow& window() { return *window_; }

  // The article as first given, the caret in its middle, everything drawn.
  void reset() {
    article().SetText(article_);
    article().view()->setFocus();
    article().SetSelStart(static_cast<int>(article_.size() / 2));
    settle();
  }
  // Every queued drawing and timer that is due, done.
  void settle() {
    article().flush();
    QCoreApplication::processEvents();
  }
  std::size_t size() const { return article_.size(); }

  // Every kRun keys, outside the timing, the writer's Ctrl+Z takes the
  // paragraph back to its first length (one step for a run of typing, one
  // per Backspace), so every size measures keys into a paragraph of 600 to
  // 600 + kRun characters: however many keys a size's timing loop takes, the
  // paragraph it types into stays the length of an ordinary one.
  static constexpr int kRun = 50;
  void keyTyped(benchmark::State& state) {
    if (++keys_ < kRun) return;
    state.PauseTiming();
    keys_ = 0;
    const int length = article().TextLength();
    const int original = static_cast<int>(spin::CharCount(article_));
    for (int i = 0; i < kRun + 1 && article().TextLength() != original; ++i) {
      QTest::keyClick(article().view(), Qt::Key_Z, Qt::ControlModifier);
      QCoreApplication::processEvents();
    }
    if (article().TextLength() != original) {
      state.SkipWithError("undo did not restore the article");
    } else if (length == original) {
      state.SkipWithError("the keys changed nothing");
    }
    state.ResumeTiming();
  }

 private:
  QTemporaryDir dir_;
  std::string article_;
  int keys_ = 0;
  std::unique_ptr<brakvel::qt::MainWindow> window_;
};

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(10 << 10)->Arg(100 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
}

// One key typed into the middle of the article, drawn; the status line's
// pause never passes, as while a writer types on. The paragraph is taken
// back every Window::kRun keys.
void BM_TypeCharacter(benchmark::State& state) {
  Window w(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    QTest::keyClick(w.article().view(), Qt::Key_X);
    QCoreApplication::processEvents();
    w.keyTyped(state);
  }
  w.window().repaint();
}
BENCHMARK(BM_TypeCharacter)->Apply(Sizes)->Arg(10 << 20);

// Backspace in the middle of the article; the paragraph is taken back every
// Window::kRun keys.
void BM_DeleteCharacter(benchmark::State& state) {
  Window w(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    QTest::keyClick(w.article().view(), Qt::Key_Backspace);
    QCoreApplication::processEvents();
    w.keyTyped(state);
  }
}
BENCHMARK(BM_DeleteCharacter)->Apply(Sizes)->Arg(10 << 20);

// The caret moved one character by the arrow key: the word under it goes
// into the variation panel and is looked up in the thesaurus.
void BM_CaretMoveWithLookup(benchmark::State& state) {
  Window w(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    QTest::keyClick(w.article().view(), Qt::Key_Right);
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_CaretMoveWithLookup)->Apply(Sizes)->Arg(10 << 20);

// "Apply to all": the group the writer built on one "happy" put in place of
// every other one (about one in 24 words).
void BM_ApplyToAll(benchmark::State& state) {
  Window w(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    w.reset();
    const int at = static_cast<int>(w.article().Text().find("happy"));
    w.article().SetSelStart(at + 2);
    w.settle();
    auto& panel = w.window().variationPanel();
    panel.SetFocus();
    panel.SetSelStart(static_cast<int>(panel.Text().size()));
    QTest::keyClick(panel.view(), Qt::Key_Return);
    QTest::keyClicks(panel.view(), QStringLiteral("glad"));
    w.settle();
    state.ResumeTiming();
    w.window().workspace().ApplyToAll();
    w.settle();
  }
}
BENCHMARK(BM_ApplyToAll)->Apply(Sizes)->Iterations(3);

// "Rewrite article": one fresh copy into the result view.
void BM_RewriteArticle(benchmark::State& state) {
  Window w(static_cast<std::size_t>(state.range(0)));
  w.window().showRewritePage();
  for (auto _ : state) {
    w.window().rewriteArticle();
    w.settle();
  }
}
BENCHMARK(BM_RewriteArticle)->Apply(Sizes);

// The status line's work after a pause: the article read again, the line and
// the underlines set.
void BM_StatusAfterPause(benchmark::State& state) {
  Window w(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    w.window().articleStatus().refresh();
    w.settle();
  }
}
BENCHMARK(BM_StatusAfterPause)->Apply(Sizes)->Arg(10 << 20);

// The same after one key typed into the middle of the article (outside the
// timing): what a pause costs the writer who typed before it. The paragraph
// is taken back every Window::kRun keys.
void BM_StatusAfterTyping(benchmark::State& state) {
  Window w(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    QTest::keyClick(w.article().view(), Qt::Key_X);
    QCoreApplication::processEvents();
    state.ResumeTiming();
    w.window().articleStatus().refresh();
    w.settle();
    w.keyTyped(state);
  }
}
BENCHMARK(BM_StatusAfterTyping)->Apply(Sizes)->Arg(10 << 20);

// The same after a group of two options typed (outside the timing): the
// count of copies doubles, so the line writes it out again.
void BM_StatusAfterGroupTyped(benchmark::State& state) {
  Window w(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    QTest::keyClicks(w.article().view(), QStringLiteral("<a~b>"));
    QCoreApplication::processEvents();
    state.ResumeTiming();
    w.window().articleStatus().refresh();
    w.settle();
    w.keyTyped(state);
  }
}
BENCHMARK(BM_StatusAfterGroupTyped)->Apply(Sizes)->Arg(10 << 20);

// Waits until the spell check has nothing under way.
bool SpellCheckDone(brakvel::qt::SpellCheck& check) {
  return QTest::qWaitFor([&] { return !check.working(); }, 60000);
}

// One key typed into the middle of the article while the spell check reads
// the whole article on its worker thread: a check is started (outside the
// timing) whenever none is under way, so every key meets one. The check's
// result is thrown away, as the key changed the article; what is left on the
// user-interface thread is what the writer would feel.
void BM_TypeCharacterWhileChecking(benchmark::State& state) {
  Window w(static_cast<std::size_t>(state.range(0)));
  brakvel::qt::SpellCheck& check = w.window().spellCheck();
  check.checkNow();  // opens the dictionary first
  if (!SpellCheckDone(check) || check.dictionaryName().isEmpty()) {
    state.SkipWithError("no spelling dictionary for the thesaurus' language");
    return;
  }
  int started = 0;
  int met = 0;
  for (auto _ : state) {
    if (!check.working()) {
      state.PauseTiming();
      check.checkNow();
      ++started;
      state.ResumeTiming();
    }
    met += check.working() ? 1 : 0;
    QTest::keyClick(w.article().view(), Qt::Key_X);
    QCoreApplication::processEvents();
    w.keyTyped(state);
  }
  state.counters["checks"] = started;
  state.counters["keys_meeting_a_check"] =
      benchmark::Counter(met, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TypeCharacterWhileChecking)->Apply(Sizes);

// One key typed into the middle of an article with a misspelt word in every
// 50, all underlined (3,000 at 1 MB): what the underlines cost each key.
void BM_TypeCharacterAmongTypos(benchmark::State& state) {
  Window w(static_cast<std::size_t>(state.range(0)), true);
  brakvel::qt::SpellCheck& check = w.window().spellCheck();
  QSignalSpy drawn(&check, &brakvel::qt::SpellCheck::checked);
  check.checkNow();
  if (!drawn.wait(60000) || check.dictionaryName().isEmpty()) {
    state.SkipWithError("no spelling dictionary for the thesaurus' language");
    return;
  }
  for (auto _ : state) {
    QTest::keyClick(w.article().view(), Qt::Key_X);
    QCoreApplication::processEvents();
    w.keyTyped(state);
  }
  state.counters["underlined"] = static_cast<double>(check.misspelt().size());
}
BENCHMARK(BM_TypeCharacterAmongTypos)->Apply(Sizes);

// One whole check of the article, from its start to its underlines drawn:
// the text copied, read on the worker and the result drawn. The articles
// hold no misspelt word; "typos" has one in every 50 words ("raod"), each
// underlined.
void SpellCheckArticle(benchmark::State& state, bool typos) {
  Window w(static_cast<std::size_t>(state.range(0)), typos);
  brakvel::qt::SpellCheck& check = w.window().spellCheck();
  QSignalSpy drawn(&check, &brakvel::qt::SpellCheck::checked);
  check.checkNow();  // opens the dictionary first
  if (!drawn.wait(60000) || check.dictionaryName().isEmpty()) {
    state.SkipWithError("no spelling dictionary for the thesaurus' language");
    return;
  }
  for (auto _ : state) {
    check.checkNow();
    if (!drawn.wait(60000)) state.SkipWithError("the check never ended");
  }
  state.counters["misspelt"] = static_cast<double>(check.misspelt().size());
}
void BM_SpellCheckArticle(benchmark::State& state) { SpellCheckArticle(state, false); }
void BM_SpellCheckArticleWithTypos(benchmark::State& state) { SpellCheckArticle(state, true); }
BENCHMARK(BM_SpellCheckArticle)->Apply(Sizes)->UseRealTime();
BENCHMARK(BM_SpellCheckArticleWithTypos)->Apply(Sizes)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
