// Entry of the desktop program: `brakvel-rewriter [FILE...]` opens each file
// in a window of its own (an empty window without files); --reset-settings
// starts with the settings cleared. Two options serve the screenshot script:
// --page opens a page after start-up ("edit", "rewrite", "options" or
// "about"), and --rewrite runs "Rewrite article" once; a third serves the
// start-up benchmark: --quit-after-first-paint ends the program once its
// window has been painted. --help and --version are answered before any
// window (or display) is needed.
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QPalette>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/qt/chrome.h"
#include "app/qt/first_paint.h"
#include "app/qt/huge_page_heap.h"
#include "app/qt/login_dialog.h"
#include "app/qt/main_window.h"
#include "app/qt/program_help.h"
#include "app/qt/type1_fonts.h"
#include "talcdb/dataset/platform.h"
#include "thesaurus/talc_thesaurus.h"

int main(int argc, char** argv) {
  if (const std::string text = brakvel::qt::HelpOrVersionRequested(argc, argv); !text.empty()) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  brakvel::qt::reserveHugePageHeap();
  brakvel::qt::skipType1Fonts();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Brakvel Article Rewriter"));
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(brakvel::qt::chrome::programIcon(64))));

  QCommandLineParser parser;
  const QCommandLineOption page(QStringLiteral("page"),
                                QStringLiteral("Page to show after start-up."),
                                QStringLiteral("edit|rewrite|options|about"));
  parser.addOption(page);
  const QCommandLineOption rewrite(QStringLiteral("rewrite"),
                                   QStringLiteral("Rewrite the article once after start-up."));
  parser.addOption(rewrite);
  const QCommandLineOption quitAfterPaint(QStringLiteral("quit-after-first-paint"),
                                          QStringLiteral("Quit once the window is painted."));
  parser.addOption(quitAfterPaint);
  const QCommandLineOption resetSettings(QStringLiteral("reset-settings"),
                                         QStringLiteral("Start with the settings cleared."));
  parser.addOption(resetSettings);
  const QCommandLineOption darkPalette(
      QStringLiteral("dark-palette"),
      QStringLiteral("Start with a dark palette, as a dark desktop theme gives."));
  parser.addOption(darkPalette);
  parser.addPositionalArgument(QStringLiteral("files"),
                               QStringLiteral("Projects or text files to open."),
                               QStringLiteral("[FILE...]"));
  parser.process(app);
  if (parser.isSet(resetSettings)) brakvel::qt::MainWindow::resetSettings();
  if (parser.isSet(darkPalette)) {
    QPalette dark;
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
      dark.setColor(role, QColor(45, 45, 48));
    for (QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText})
      dark.setColor(role, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(61, 174, 233));
    QApplication::setPalette(dark);
  }
  if (parser.isSet(quitAfterPaint)) brakvel::qt::quitAfterFirstPaint(app);

  // Encrypted thesauri ask for their password in the "Database Login" dialog.
  talcdb::SetLoginHandler(brakvel::qt::showLoginDialog);
  QStringList files = parser.positionalArguments();
  std::vector<std::unique_ptr<brakvel::qt::MainWindow>> windows;
  // Every window, also those that recovery files restored at start open.
  std::function<brakvel::qt::MainWindow&()> makeWindow;
  makeWindow = [&windows, &makeWindow]() -> brakvel::qt::MainWindow& {
    auto w = std::make_unique<brakvel::qt::MainWindow>(
        brakvel::qt::MainWindow::defaultFolders(), std::make_unique<thesaurus::TalcThesaurus>());
    w->setAttribute(Qt::WA_QuitOnClose);
    w->platform().restoredWindowOpener = [&makeWindow](const QString& recoveryFile) {
      brakvel::qt::MainWindow& restored = makeWindow();
      restored.restoreOnShow(recoveryFile);
      restored.show();
    };
    windows.push_back(std::move(w));
    return *windows.back();
  };
  do {
    brakvel::qt::MainWindow* w = &makeWindow();
    w->show();
    if (!files.isEmpty()) {
      // After the window's start (and any offer of a recovery file).
      const QString file = QFileInfo(files.takeFirst()).absoluteFilePath();
      brakvel::qt::MainWindow* target = w;
      QTimer::singleShot(0, target, [target, file] { target->openFile(file); });
    }
  } while (!files.isEmpty());
  brakvel::qt::MainWindow& window = *windows.front();
  const QString name = parser.value(page);
  const bool rewriteOnce = parser.isSet(rewrite);
  QTimer::singleShot(0, &window, [&window, name, rewriteOnce] {
    if (rewriteOnce) window.rewriteArticle();
    if (name == QLatin1String("rewrite")) window.showRewritePage();
    if (name == QLatin1String("options")) window.toggleOptions();
    if (name == QLatin1String("about")) window.showAboutPage();
  });
  return QApplication::exec();
}
