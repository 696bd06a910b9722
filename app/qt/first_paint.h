// quitAfterFirstPaint: ends the application once its first window has been
// painted, for start-up benchmarks that time a whole process from its start
// to the first picture on the screen.
#pragma once

class QApplication;

namespace brakvel::qt {

void quitAfterFirstPaint(QApplication& app);

}  // namespace brakvel::qt
