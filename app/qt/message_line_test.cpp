// The page bar's message line: a message that fits is shown whole, a longer
// one is cut with a Details link that shows it whole without a tooltip, by
// mouse or keyboard; a new or empty message takes the link and the panel
// away.
#include "app/qt/message_line.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QTest>

#include "app/qt/labels.h"

namespace brakvel::qt {
namespace {

const QString kLong = QStringLiteral(
    "The rewritten articles were not saved into \"/home/writer/Documents/Articles/"
    "Spring campaign/Drafts for the second week\": permission denied");

TEST(MessageLineTest, ALongMessageIsCutAndShownWholeOnRequest) {
  QWidget window;
  window.resize(400, 32);
  auto* line = new MessageLine(&window);
  line->setGeometry(0, 0, 400, 32);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  line->setText(QStringLiteral("Saved 5 copies"));
  QTest::qWait(1);
  EXPECT_FALSE(line->isCut());
  EXPECT_FALSE(line->detailsLink()->isVisible());

  line->setText(kLong);
  line->repaint();
  QCoreApplication::processEvents();
  EXPECT_TRUE(line->isCut());
  // The cut text is painted, in the line's text colour.
  {
    QPalette p = line->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    line->setPalette(p);
    const QImage shown = line->grab().toImage();
    int red = 0;
    for (int x = 0; x < shown.width() / 2; ++x)
      for (int y = 0; y < shown.height(); ++y)
        red += shown.pixelColor(x, y).red() > 200 && shown.pixelColor(x, y).green() < 80;
    EXPECT_GT(red, 50);
  }
  ASSERT_TRUE(line->detailsLink()->isVisible());
  EXPECT_LE(line->detailsLink()->geometry().right(), line->width());

  // By keyboard: Return on the focused link opens the panel.
  line->detailsLink()->setFocus();
  QTest::keyClick(line->detailsLink(), Qt::Key_Return);
  ASSERT_NE(line->detailsPanel(), nullptr);
  EXPECT_TRUE(line->detailsPanel()->isVisible());
  auto* whole = line->detailsPanel()->findChild<QLabel*>();
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->text(), kLong);
  EXPECT_TRUE(whole->wordWrap());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(line->detailsPanel()->isVisible());

  // A click on the cut line itself opens it too; a new message closes it.
  QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(20, 16));
  EXPECT_TRUE(line->detailsPanel()->isVisible());
  line->setText(QString());
  line->repaint();
  QCoreApplication::processEvents();
  EXPECT_FALSE(line->detailsPanel()->isVisible());
  EXPECT_FALSE(line->detailsLink()->isVisible());

  // A wider line shows the same message whole.
  line->setText(kLong);
  window.resize(2000, 32);
  line->setGeometry(0, 0, 2000, 32);
  line->repaint();
  QCoreApplication::processEvents();
  EXPECT_FALSE(line->isCut());
  EXPECT_FALSE(line->detailsLink()->isVisible());
}

}  // namespace
}  // namespace brakvel::qt
