// "Save rewritten articles" with "differ by at least N %" in the real window
// on the offscreen platform: every two saved files differ by the bound, the
// caption and the status line tell how many were saved and how close the
// closest two are, and a bound the article cannot meet saves fewer and says so.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "app/qt/main_window.h"
#include "app/qt/qt_rich_editor.h"
#include "app/qt/sel_button.h"
#include "app/qt/spell_check.h"
#include "app/qt/testing/test_window.h"
#include "spin/copy_difference.h"

namespace brakvel::qt {
namespace {

// Drives the save panel with real key presses and clicks, then compares the files on disk with the
// messages on screen. The fixture's save() fills in the count and the percentage and prepares the
// folder that the replaced folder dialog hands back when the save link is clicked. One test reads
// the files back, measures their pairs with CopyDifference and builds the expected message from
// its own result; the other asks for more copies than the article has variants.
std::string readFile(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class DistinctCopiesWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    const app::WorkspaceFolders folders = gui_test::FoldersIn(dir_);
    window_ = std::make_unique<MainWindow>(folders);
    window_->platform().folderDialog = [this] { return folder_; };
    // "grey" is British: the captions here leave the spelling report (tested
    // on its own) out.
    window_->spellCheck().setChoice(SpellCheck::kNoChecking);
    ASSERT_NO_FATAL_FAILURE(gui_test::ShowAndActivate(*window_));
  }
  void TearDown() override { window_.reset(); }

  template <typename T = QWidget>
  T* child(const QString& name) {
    T* w = window_->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  void typeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
  }
  // Fills the boxes, chooses a fresh folder and saves; returns the folder.
  QString save(const QString& count, const QString& percent) {
    static int round = 0;
    const QString folder = dir_.filePath(QStringLiteral("out%1").arg(++round));
    QDir().mkpath(folder);
    folder_ = folder;
    QWidget* panel = child(QStringLiteral("savePanel"));
    if (!panel->isVisible()) {
      QTest::mouseClick(child(QStringLiteral("Save rewritten articles")), Qt::LeftButton, {},
                        QPoint(5, 5));
    }
    auto* countBox = child<QSpinBox>(QStringLiteral("countBox"));
    countBox->setFocus();
    countBox->selectAll();
    QTest::keyClicks(countBox, count);
    typeInto(child<QLineEdit>(QStringLiteral("differenceBox")), percent);
    QTest::mouseClick(child<QLabel>(QStringLiteral("saveLink")), Qt::LeftButton);
    QCoreApplication::processEvents();
    return folder;
  }
  QString caption() { return child<QLabel>(QStringLiteral("saveLink"))->text(); }
  QString statusLine() { return child<QLabel>(QStringLiteral("statusLine"))->text(); }

  QTemporaryDir dir_;
  std::unique_ptr<MainWindow> window_;
  std::optional<QString> folder_;
};

TEST_F(DistinctCopiesWindowTest, FiveCopiesDifferingByThirtyPercent) {
  window_->articleEditor().view()->setFocus();
  QTest::keyClicks(window_->articleEditor().view(),
                   QStringLiteral("<The~A> <quick~fast~swift> <brown~red~grey> fox "
                                  "<jumps over~leaps over~clears> the <lazy~sleepy~idle> dog "
                                  "<in the garden~by the river~at dawn>."));
  window_->showRewritePage();
  // Letters are no percentage: the box takes digits only.
  const QString folder = save(QStringLiteral("5"), QStringLiteral("3x0"));
  EXPECT_EQ(child<QLineEdit>(QStringLiteral("differenceBox"))->text(), QStringLiteral("30"));

  std::vector<std::string> copies;
  for (int i = 1; i <= 5; ++i) {
    copies.push_back(readFile(QDir(folder).filePath(QStringLiteral("Article_%1.txt").arg(i))));
    ASSERT_FALSE(copies.back().empty()) << i;
  }
  EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("Article_6.txt"))));
  double closest = 1.0;
  for (std::size_t i = 0; i < copies.size(); ++i) {
    // j stays below i, so a pair is measured once and no copy is compared with itself: five copies
    // give 10 pairs.
    for (std::size_t j = 0; j < i; ++j) {
      const double d = spin::CopyDifference(copies[i], copies[j]);
      EXPECT_GE(d, 0.3) << copies[i] << "\n" << copies[j];
      closest = std::min(closest, d);
    }
  }
  // The percentage is cut, not rounded. The tiny addend makes up for binary fractions: 0.57 * 100
  // comes out just below 57 and would otherwise be cut to 56.
  const QString line = QStringLiteral("Saved 5 copies; the closest two differ by %1\u00a0%")
                           .arg(static_cast<int>(closest * 100.0 + 1e-9));
  EXPECT_EQ(caption(), line);
  EXPECT_EQ(statusLine(), line);
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return !child(QStringLiteral("savePanel"))->isVisible(); }, 3000));
}

TEST_F(DistinctCopiesWindowTest, AnImpossibleBoundSavesFewerAndSaysSo) {
  window_->articleEditor().view()->setFocus();
  // The single group allows two texts, so a third copy would repeat one of them. Two thirds passes
  // the bound of 60 and is shown as 66, cut from 66.67.
  QTest::keyClicks(window_->articleEditor().view(),
                   QStringLiteral("<red~blue> sky"));  // two words: 2/3 apart
  window_->showRewritePage();
  const QString folder = save(QStringLiteral("5"), QStringLiteral("60"));
  EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("Article_2.txt"))));
  EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("Article_3.txt"))));
  EXPECT_EQ(statusLine(), QStringLiteral("Only 2 of 5 copies differ from each other by at "
                                         "least 60\u00a0%: those 2 were saved."));
  EXPECT_EQ(caption(), QStringLiteral("Saved 2 copies; the closest two differ by 66\u00a0%"));
}

}  // namespace
}  // namespace brakvel::qt
