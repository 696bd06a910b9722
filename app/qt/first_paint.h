// quitAfterFirstPaint: ends the application once its first window has been
// painted, for start-up benchmarks that time a process from its start to the
// first picture on the screen: the line "first paint" on standard output marks
// that moment, and the process then exits.
#pragma once

class QApplication;

namespace brakvel::qt {

void quitAfterFirstPaint(QApplication& app);

}  // namespace brakvel::qt
