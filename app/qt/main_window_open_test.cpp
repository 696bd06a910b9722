// Opening a long article in the real window: it is drawn in slices with a
// progress dialog and Cancel; Cancel leaves the project open before as it
// was (its text, formats, title and file) and the file untouched, whether a
// project is opened or a recovery file restored.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app/qt/main_window.h"
#include "app/qt/qt_rich_editor.h"
#include "app/qt/testing/test_window.h"

namespace brakvel::qt {
namespace {

// A text file just long enough to open with progress.
QString writeLongArticle(const QTemporaryDir& dir, const QString& name) {
  QByteArray text;
  // The line is 57 bytes of ASCII, so bytes equal characters here, and the loop overshoots its
  // target by at most 56.
  const QByteArray line = "A long article of many plain words for the progress bar.\n";
  while (text.size() < MainWindow::kLongArticleChars + 1000) text += line;
  const QString path = dir.filePath(name);
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  // The local QFile closes when the function returns, which flushes the text before a caller reads
  // the file.
  f.write(text);
  return path;
}

// A file that cannot be opened reads as empty, so a comparison with non-empty bytes taken earlier
// fails if the file has vanished.
QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(OpenLongArticleTest, CancelKeepsTheProjectAndAFullOpenShowsItAll) {
  // Declared before the window and so destroyed after it: the folder outlives everything the
  // window keeps there.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString longFile = writeLongArticle(dir, QStringLiteral("long.txt"));
  const QByteArray longBytes = bytesOf(longFile);
  const QDateTime longTime = QFileInfo(longFile).lastModified();

  MainWindow w(gui_test::FoldersIn(dir));
  ASSERT_NO_FATAL_FAILURE(gui_test::ShowAndActivate(w));
  const QString project = dir.filePath(QStringLiteral("short.rew"));
  w.articleEditor().SetText("The short <story~tale> open now.");
  // Characters 4 to 8 are "short"; the bold run gives the project a format that the SaveToString
  // comparison can find missing.
  w.articleEditor().Select(4, 5);
  w.articleEditor().SetSelBold(true);
  w.platform().fileDialog = [&](const app::FileDialogOptions&, bool) {
    return std::optional<QString>(project);
  };
  w.saveProjectAs();
  // Taken after the save, so the title below already belongs to a project with a file.
  const std::string before = w.articleEditor().SaveToString();
  const QString title = w.windowTitle();

  // Cancel at the first report.
  QTimer::singleShot(0, &w, [&] {
    // This runs from the event loop while openFile draws. A failed ASSERT leaves only the lambda;
    // the open then runs on uncancelled and the checks below fail.
    ASSERT_NE(w.platform().openProgressDialog(), nullptr);
    w.platform().openProgressDialog()->cancel();
  });
  w.openFile(longFile);
  EXPECT_EQ(w.articleEditor().SaveToString(), before);
  // The editor's own text and the text its view shows are checked apart, as a half-drawn article
  // could remain in the view alone.
  EXPECT_EQ(w.articleEditor().view()->toPlainText().toStdString(),
            "The short <story~tale> open now.");
  EXPECT_EQ(w.windowTitle(), title);
  EXPECT_EQ(
      w.findChild<QLabel*>(QStringLiteral("statusLine"))->text(),
      QStringLiteral("Opening \"%1\" was cancelled; the article is as it was.").arg(longFile));
  EXPECT_TRUE(bytesOf(longFile) == longBytes);
  // The time would also reveal a rewrite of the file with identical bytes.
  EXPECT_EQ(QFileInfo(longFile).lastModified(), longTime);
  w.close();  // saved: no question
  EXPECT_FALSE(w.isVisible());
}

TEST(OpenLongArticleTest, AFullOpenReportsItsProgressAndShowsTheWholeText) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString longFile = writeLongArticle(dir, QStringLiteral("long.txt"));
  MainWindow w(gui_test::FoldersIn(dir));
  ASSERT_NO_FATAL_FAILURE(gui_test::ShowAndActivate(w));
  int reports = 0;
  QTimer count;
  // A 0 ms timer ticks whenever events are processed. Only ticks that find the dialog past value 0
  // count, so one report proves both that events ran and that progress advanced.
  QObject::connect(&count, &QTimer::timeout, &w, [&] {
    if (QProgressDialog* d = w.platform().openProgressDialog(); d && d->value() > 0) ++reports;
  });
  count.start(0);
  w.openFile(longFile);
  count.stop();
  EXPECT_GT(reports, 0);  // events went on while it was drawn
  const QString shown = w.articleEditor().view()->toPlainText();
  // The file uses bare "\n" line ends, as toPlainText() does, so the two compare without
  // conversion.
  EXPECT_TRUE(shown == QString::fromUtf8(bytesOf(longFile)));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("long.txt \u2013 Brakvel Article Rewriter"));
  EXPECT_FALSE(w.platform().openProgressDialog()->isVisible());
}

TEST(OpenLongArticleTest, ACancelledRestoreKeepsTheRecoveryFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString recovery = writeLongArticle(dir, QStringLiteral("Untitled-1.rew"));
  const QByteArray bytes = bytesOf(recovery);
  MainWindow w(gui_test::FoldersIn(dir));
  // Only registers the file; the restore begins when the window is shown, so the cancelling timer
  // must be running before that.
  w.restoreOnShow(recovery);
  // Cancelled once the restore shows its progress.
  QTimer cancel;
  // Repeats, unlike a single shot, because early ticks may come before the dialog exists; it stops
  // itself after one cancel.
  QObject::connect(&cancel, &QTimer::timeout, &w, [&] {
    if (QProgressDialog* d = w.platform().openProgressDialog()) {
      d->cancel();
      cancel.stop();
    }
  });
  cancel.start(0);
  ASSERT_NO_FATAL_FAILURE(gui_test::ShowAndActivate(w));
  QCoreApplication::processEvents();
  // A stopped timer proves that the dialog appeared and was cancelled; otherwise the empty article
  // below would prove nothing.
  EXPECT_FALSE(cancel.isActive());
  EXPECT_TRUE(w.articleEditor().Text().empty());
  EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("statusLine"))->text(),
            QStringLiteral("Restoring the article was cancelled; it stays in its recovery file "
                           "for the next start."));
  EXPECT_TRUE(bytesOf(recovery) == bytes);
}

}  // namespace
}  // namespace brakvel::qt
