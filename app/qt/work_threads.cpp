#include "app/qt/work_threads.h"

namespace brakvel::qt {
namespace {

// A model load, a ranking and an auto-spin or a save of copies at once.
constexpr int kWorkThreads = 4;

struct Pool : QThreadPool {
  Pool() { setMaxThreadCount(kWorkThreads); }
};

}  // namespace

QThreadPool& WorkThreads() {
  static Pool pool;
  return pool;
}

}  // namespace brakvel::qt
