// The threads that long work of the window runs on (saving copies,
// Auto-spin, the context model). They are not Qt's global pool: the raster
// paint engine hands large fills to that pool and waits for them, so work
// that filled it (two threads on two cores) would stop the window painting
// until the work ended, and a test that holds its work would hang.
#pragma once

#include <QThreadPool>

namespace brakvel::qt {

QThreadPool& WorkThreads();

}  // namespace brakvel::qt
