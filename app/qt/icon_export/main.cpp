// brakvel-icon-export OUTDIR SIZE...: writes the program icon, painted by the
// same code as the window icon, as OUTDIR/SIZExSIZE/apps/brakvel-rewriter.png
// for each size (the hicolor icon theme's layout). Run by the build, so the
// installed PNG icons never differ from the program's own.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>

#include "app/qt/chrome.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: brakvel-icon-export OUTDIR SIZE...\n");
    return 2;
  }
  QGuiApplication app(argc, argv);
  const QString out = QString::fromLocal8Bit(argv[1]);
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size <= 0) {
      std::fprintf(stderr, "brakvel-icon-export: '%s' is no size\n", argv[i]);
      return 2;
    }
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(out).arg(size);
    const QString file = folder + QStringLiteral("/brakvel-rewriter.png");
    if (!QDir().mkpath(folder) || !brakvel::qt::chrome::programIcon(size).save(file, "PNG")) {
      std::fprintf(stderr, "brakvel-icon-export: cannot write '%s'\n",
                   file.toLocal8Bit().constData());
      return 1;
    }
  }
  return 0;
}
