// The anchor of the start-up benchmark: a plain Qt window holding one text
// editor, shown and quit after its first paint as the program is with
// --quit-after-first-paint.
#include <QApplication>
#include <QTextEdit>

#include "app/qt/first_paint.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  brakvel::qt::quitAfterFirstPaint(app);
  QTextEdit editor;
  editor.resize(1100, 750);
  editor.show();
  return QApplication::exec();
}
