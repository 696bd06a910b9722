// Long work on a worker thread: the windows' events go on while it runs, the
// writer's input to every window is held back, Cancel reaches the work at its
// next step, and what the work throws comes back to the caller.
#include "app/qt/background_task.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <stdexcept>

namespace brakvel::qt {
namespace {

TEST(BackgroundTaskTest, TheWindowsKeepTheirEventsButNotTheWritersInput) {
  QWidget window;
  auto* box = new QLineEdit(&window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  box->setFocus();
  BackgroundTask task(window);

  std::atomic<int> ticks{0};
  QTimer clock;
  QObject::connect(&clock, &QTimer::timeout, &window, [&] { ++ticks; });
  clock.start(1);
  bool closeRefused = false;
  QWidget other;  // another window of the program
  auto* otherBox = new QLineEdit(&other);
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  QTimer::singleShot(0, &window, [&] {
    QTest::keyClicks(box, QStringLiteral("typed"));
    QTest::keyClicks(otherBox, QStringLiteral("typed"));
    QCloseEvent close;
    QApplication::sendEvent(&window, &close);
    closeRefused = !close.isAccepted();
  });

  QThread* worker = nullptr;
  bool sawTicks = false;
  task.run({"Work", "Step %1 of %2"}, [&](app::LongWorkProgress& progress) {
    worker = QThread::currentThread();
    // Ends once the window's own timer has fired while this waits: it
    // could not, were the work holding the window's thread.
    QElapsedTimer waited;
    waited.start();
    while (ticks < 5 && waited.elapsed() < 5000) {
      progress.Report(ticks, 5);
      QThread::msleep(1);
    }
    sawTicks = ticks >= 5;
  });
  EXPECT_TRUE(sawTicks);
  EXPECT_NE(worker, nullptr);
  EXPECT_NE(worker, QThread::currentThread());
  EXPECT_FALSE(task.running());
  EXPECT_EQ(box->text(), QString());  // held back, in every window
  EXPECT_EQ(otherBox->text(), QString());
  EXPECT_TRUE(closeRefused);
  // Once the work ended the window takes input again.
  QTest::keyClicks(box, QStringLiteral("now"));
  EXPECT_EQ(box->text(), QStringLiteral("now"));
}

TEST(BackgroundTaskTest, CancelStopsTheWorkAndItsErrorComesBack) {
  QWidget window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  BackgroundTask task(window);
  struct Stopped : std::runtime_error {
    explicit Stopped(int at) : std::runtime_error("stopped"), at(at) {}
    int at;
  };
  // The dialog shows once the work has taken a moment; its Cancel is then
  // pressed.
  bool shown = false;
  QTimer press;
  QObject::connect(&press, &QTimer::timeout, &window, [&] {
    if (task.dialog() && task.dialog()->isVisible()) {
      shown = true;
      QTest::mouseClick(task.dialog()->findChild<QPushButton*>(), Qt::LeftButton);
    }
  });
  press.start(5);
  int reached = -1;
  try {
    task.run({"Saving", "Saving copy %1 of %2"}, [&](app::LongWorkProgress& progress) {
      for (int step = 1; step <= 100000; ++step) {
        QThread::msleep(1);
        if (!progress.Report(step, 100000)) throw Stopped(step);
      }
    });
  } catch (const Stopped& s) {
    reached = s.at;
  }
  EXPECT_TRUE(shown);
  EXPECT_GT(reached, 0);
  EXPECT_LT(reached, 100000);
  EXPECT_FALSE(task.dialog()->isVisible());

  // The next task starts afresh: not cancelled, its own title.
  bool ran = false;
  task.run({"Auto-spin", "Looking up"},
           [&](app::LongWorkProgress& progress) { ran = progress.Report(0, -1); });
  EXPECT_TRUE(ran);
  EXPECT_EQ(task.dialog()->windowTitle(), QStringLiteral("Auto-spin"));
}

}  // namespace
}  // namespace brakvel::qt
