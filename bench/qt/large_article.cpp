// One article file opened and painted, as whole processes for
// compare_processes.py --first-line and /usr/bin/time: "plain FILE" puts the
// file's text into a plain QTextEdit with setPlainText (the anchor), "editor
// FILE" loads the file's bytes into the program's article editor as opening a
// project does (RichEditor::LoadFromString: RTF, or plain text when the file
// is not RTF) with the status line under it, in a window of the program's
// size. Both print "first paint" once the window is painted, then quit; the
// editor first finishes the formats it gives the view in slices after the
// first paint, and both print "resident KB" (their resident memory with the
// window still up) as they go, the editor "done MS" before it (the time from
// the start of main until its view had every format). "make BYTES TEXT RTF
// LIGHT" writes an article of about BYTES bytes (the typing benchmark's prose:
// paragraphs of about 600 characters, a group every twenty words) as plain
// text to TEXT and, as the program saves it, to RTF with its groups in colour
// and every fiftieth word bold (as an auto-spun article is coloured) and to
// LIGHT with only each paragraph's first word bold; the text is the same.
// "read FILE RUNS" reads the file with the RTF reader alone RUNS times and
// prints the median milliseconds of a read (for profiling the reader).
//
//   large_article plain|editor FILE
//   large_article make BYTES TEXT RTF LIGHT
//   large_article read FILE RUNS
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/qt/article_status_bar.h"
#include "app/qt/editor_view.h"
#include "app/qt/first_paint.h"
#include "app/qt/qt_rich_editor.h"
#include "app/rich_text.h"
#include "app/rtf_reader.h"
#include "app/rtf_writer.h"

namespace {

// The article of about `bytes` bytes in both forms.
int makeArticle(std::size_t bytes, const char* textPath, const char* rtfPath,
                const char* lightPath) {
  static const char* const kWords[] = {"the",   "writer", "walks",  "along",  "a",      "quiet",
                                       "road",  "and",    "finds",  "happy",  "people", "who",
                                       "speak", "about",  "simple", "things", "like",   "bread",
                                       "rain",  "small",  "dogs",   "bright", "houses", "today"};
  app::CharFormat plain;
  app::CharFormat group = plain;
  group.color = app::Rgb(0, 0, 255);
  app::CharFormat bold = plain;
  bold.bold = true;
  std::string text;
  app::RichText doc;
  app::RichText light;
  std::size_t paragraph = 0;
  for (std::size_t word = 0; text.size() < bytes; ++word) {
    const std::string piece =
        word % 20 == 19 ? "<quick~fast~rapid>" : kWords[(word * 7 + word / 24) % 24];
    doc.Append(piece, word % 20 == 19 ? group : word % 50 == 0 ? bold : plain);
    light.Append(piece, paragraph == 0 ? bold : plain);
    text += piece;
    const std::string after = ++paragraph == 100 ? ".\r\n" : " ";
    if (paragraph == 100) paragraph = 0;
    doc.Append(after, plain);
    light.Append(after, plain);
    text += after;
  }
  std::ofstream(textPath, std::ios::binary) << text;
  std::ofstream(rtfPath, std::ios::binary) << app::WriteRtf(doc);
  std::ofstream(lightPath, std::ios::binary) << app::WriteRtf(light);
  return 0;
}

// The median milliseconds of `runs` reads of the file at `path`.
int readArticle(const char* path, int runs) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string content = bytes.str();
  std::vector<double> ms;
  std::size_t size = 0;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const app::RichText text = app::ReadRtf(content);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
    size = text.Size();
  }
  std::sort(ms.begin(), ms.end());
  std::printf("read %.1f ms (median of %d), %zu characters\n", ms[ms.size() / 2], runs, size);
  return 0;
}

// The process's resident memory now, in kB (0 when unknown).
long residentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::string(argv[1]) == "make") {
    return makeArticle(std::stoul(argv[2]), argv[3], argv[4], argv[5]);
  }
  if (argc == 4 && std::string(argv[1]) == "read") {
    return readArticle(argv[2], std::max(1, std::stoi(argv[3])));
  }
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: large_article plain|editor FILE | make BYTES TEXT RTF LIGHT"
                 " | read FILE RUNS\n");
    return 2;
  }
  QElapsedTimer clock;
  clock.start();
  QApplication app(argc, argv);
  brakvel::qt::quitAfterFirstPaint(app);
  QFile file(QString::fromLocal8Bit(argv[2]));
  if (!file.open(QIODevice::ReadOnly)) return 1;
  const QByteArray bytes = file.readAll();
  QMainWindow window;
  window.resize(1100, 750);
  std::unique_ptr<brakvel::qt::QtRichEditor> editor;
  if (std::string(argv[1]) == "plain") {
    auto* text = new QTextEdit;
    text->setPlainText(QString::fromUtf8(bytes));
    window.setCentralWidget(text);
  } else {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    editor = std::make_unique<brakvel::qt::QtRichEditor>();
    editor->LoadFromString(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    layout->addWidget(editor->view());
    layout->addWidget(new brakvel::qt::ArticleStatusBar(*editor));
    window.setCentralWidget(page);
  }
  window.show();
  const int status = QApplication::exec();
  if (editor) {
    while (editor->formatsPending()) QCoreApplication::processEvents();
    std::printf("done %lld\n", static_cast<long long>(clock.elapsed()));
  }
  std::printf("resident %ld\n", residentKb());
  return status;
}
