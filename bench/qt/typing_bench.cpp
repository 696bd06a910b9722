// Typing into the article editor with the status line under it against the
// editor alone, in one run, on articles of 1,000 and 10,000 words (a group
// every ten words, a group left open every thousand); and what the status
// line does once the writer pauses (reading the article again, underlining
// its problems). Runs on the offscreen platform.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release
//   ninja -C build-bench typing_bench && build-bench/bench/qt/typing_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <string>

#include "app/qt/article_status_bar.h"
#include "app/qt/editor_view.h"
#include "app/qt/qt_rich_editor.h"
#include "spin/marker_set.h"

namespace {

std::string MakeArticle(int words) {
  std::string s;
  for (int i = 0; i < words; ++i) {
    if (i > 0) s += (i % 100 == 0) ? "\r\n" : " ";
    if (i % 1000 == 500) {
      s += "<open~never closed";
    } else if (i % 10 == 9) {
      s += "<word~term~<phrase~saying>>";
    } else {
      s += "text";
    }
  }
  return s;
}

// The article editor in a window, with the status line under it or not.
struct Editor {
  QWidget window;
  brakvel::qt::QtRichEditor editor;
  brakvel::qt::ArticleStatusBar* bar = nullptr;

  Editor(int words, bool withStatus) {
    spin::CurrentMarkers() = spin::MarkerStyle(0);
    auto* column = new QVBoxLayout(&window);
    column->addWidget(editor.view());
    if (withStatus) {
      bar = new brakvel::qt::ArticleStatusBar(editor, &window);
      column->addWidget(bar);
    }
    window.resize(900, 600);
    window.show();
    editor.SetText(MakeArticle(words));
    QCoreApplication::processEvents();
    if (bar) bar->refresh();
    editor.SetSelStart(static_cast<int>(editor.Text().size()));
    editor.view()->setFocus();
    QCoreApplication::processEvents();
  }
};

// One key typed and drawn. The status line's pause never passes here, as
// while a writer types on.
void BM_Typing(benchmark::State& state) {
  Editor e(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    QTest::keyClick(e.editor.view(), Qt::Key_X);
    QCoreApplication::processEvents();
  }
  state.SetLabel(state.range(1) ? "with status line" : "editor alone");
}
BENCHMARK(BM_Typing)
    ->ArgsProduct({{1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The work after a pause: the article read again, the line and the underlines set.
void BM_StatusAfterPause(benchmark::State& state) {
  Editor e(static_cast<int>(state.range(0)), true);
  for (auto _ : state) e.bar->refresh();
}
BENCHMARK(BM_StatusAfterPause)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
