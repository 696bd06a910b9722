// One article file opened and painted, as whole processes for
// compare_processes.py --first-line and /usr/bin/time: "plain FILE" puts the
// file's text into a plain QTextEdit with setPlainText (the anchor), "editor
// FILE" loads the file's bytes into the program's article editor as opening a
// project does (RichEditor::LoadFromString: RTF, or plain text when the file
// is not RTF) with the status line under it, in a window of the program's
// size. Both print "first paint" once the window is painted, then quit.
//
//   large_article plain|editor FILE
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QTextEdit>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>
#include <string>

#include "app/qt/article_status_bar.h"
#include "app/qt/editor_view.h"
#include "app/qt/first_paint.h"
#include "app/qt/qt_rich_editor.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: large_article plain|editor FILE\n");
    return 2;
  }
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
  return QApplication::exec();
}
