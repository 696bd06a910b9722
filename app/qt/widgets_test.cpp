// The window's own widgets: the flat button's looks and events, the page
// bar and link labels, the chrome's hit rules and pictures, and the save
// prompt's answers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/qt/chrome.h"
#include "app/qt/chrome_widgets.h"
#include "app/qt/labels.h"
#include "app/qt/save_prompt.h"
#include "app/qt/sel_button.h"

namespace brakvel::qt {
namespace {

// Renders the widget afresh into an image, so the tests check what its painting code draws and not
// what the screen happens to show. `at` is in image pixels, which equal the widget's own
// coordinates while the device pixel ratio is 1.
QColor pixel(QWidget& w, QPoint at) { return w.grab().toImage().pixelColor(at); }

// Delivers the event directly, without moving the real pointer. sendEvent returns after the widget
// has handled it, so a test may check the new look on its next line.
void enter(QWidget& w) {
  QEnterEvent e(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QApplication::sendEvent(&w, &e);
}

void leave(QWidget& w) {
  QEvent e(QEvent::Leave);
  QApplication::sendEvent(&w, &e);
}

TEST(SelButton, NewButtonDefaults) {
  SelButton b(QStringLiteral("Button1"));
  EXPECT_EQ(b.caption(), QStringLiteral("Button1"));
  EXPECT_EQ(b.size(), QSize(105, 20));
  EXPECT_EQ(b.colorBorder(), QColor(128, 128, 128));
  EXPECT_EQ(b.colorOver(), QColor(132, 185, 164));
  EXPECT_EQ(b.colorDown(), QColor(132, 185, 164));
  EXPECT_EQ(b.colorOverCaption(), QColor(Qt::black));
  EXPECT_EQ(b.borderWidth(), 1);
  EXPECT_EQ(b.alignment(), Qt::AlignLeft);
  // family() gives the family asked for, not the one the system matched, so this also holds on a
  // machine without Arial.
  EXPECT_EQ(b.font().family(), QStringLiteral("Arial"));
  EXPECT_EQ(b.font().pointSize(), 8);
}

// With a caption 100 pixels wide in the 200 pixel button, the normal positions are 5 (left), 200 -
// 100 - 6 = 94 (right) and 100 - 50 = 50 (centred). Pressed, they become 6, 93 and 51: the caption
// moves one pixel inwards from the edge it is aligned to, and one to the right when centred.
TEST(SelButton, CaptionPlacementByAlignment) {
  SelButton b(QStringLiteral("Wide enough caption"));
  b.resize(200, 20);
  // Measured in the button's own font, so the expected positions follow whatever font stands in
  // for Arial here.
  const int text = QFontMetrics(b.font()).horizontalAdvance(b.caption());
  struct Case {
    Qt::Alignment alignment;
    int normal;
    int down;
  } cases[] = {
      {Qt::AlignLeft, 5, 6},
      {Qt::AlignRight, 200 - text - 6, 200 - text - 7},
      {Qt::AlignHCenter, 100 - text / 2, 100 - text / 2 + 1},
  };
  for (const Case& c : cases) {
    b.setAlignment(c.alignment);
    EXPECT_EQ(b.captionX(SelButton::Look::Normal), c.normal) << int(c.alignment);
    EXPECT_EQ(b.captionX(SelButton::Look::Down), c.down) << int(c.alignment);
  }
}

TEST(SelButton, LooksFollowThePointerAndTheButton) {
  SelButton b(QStringLiteral(""));
  b.setColor(Qt::white);
  b.setBorderWidth(2);
  b.setColorBorder(QColor(10, 20, 30));
  b.setColorOver(QColor(1, 2, 3));
  b.setColorDown(QColor(4, 5, 6));
  b.show();
  // Clear of the two-pixel frame, so this point shows the face colour of the current look.
  const QPoint inside(10, 10);
  EXPECT_EQ(pixel(b, QPoint(0, 0)), QColor(10, 20, 30));
  EXPECT_EQ(pixel(b, QPoint(1, 1)), QColor(10, 20, 30));  // second frame line
  EXPECT_EQ(pixel(b, QPoint(2, 2)), QColor(Qt::white));
  enter(b);
  EXPECT_EQ(b.look(), SelButton::Look::Over);
  EXPECT_EQ(pixel(b, inside), QColor(1, 2, 3));
  QTest::mousePress(&b, Qt::LeftButton, {}, inside);
  EXPECT_EQ(b.look(), SelButton::Look::Down);
  EXPECT_EQ(pixel(b, inside), QColor(4, 5, 6));
  QTest::mouseRelease(&b, Qt::LeftButton, {}, inside);
  EXPECT_EQ(b.look(), SelButton::Look::Normal);  // a click paints the normal look
  leave(b);
  EXPECT_EQ(pixel(b, inside), QColor(Qt::white));
}

// The slots run directly inside the emitting call, so `events` is complete, and in emission order,
// as soon as each simulated click returns.
TEST(SelButton, EventsInOrderAndNoneWhenDisabled) {
  SelButton b(QStringLiteral("b"));
  b.show();
  std::vector<std::string> events;
  QObject::connect(&b, &SelButton::mouseDown, [&] { events.push_back("down"); });
  QObject::connect(&b, &SelButton::mouseUp, [&] { events.push_back("up"); });
  QObject::connect(&b, &SelButton::clicked, [&] { events.push_back("click"); });
  QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "click"}));
  // Released outside: no click.
  events.clear();
  QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
  // x = 500 is far beyond the default width of 105, yet the button that took the press still gets
  // the release and reports "up".
  QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(500, 5));
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
  events.clear();
  b.setEnabled(false);
  // The hover is tried separately from the click, because a disabled button must neither light up
  // under the pointer nor emit anything.
  enter(b);
  EXPECT_EQ(b.look(), SelButton::Look::Normal);
  QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(events.empty());
}

// The cases sit on both edges of each zone: 1 to 22, 24 to 47 and 49 to 88. Columns 0, 23 and 48
// separate the buttons and belong to none, so a zone that grows or shrinks by one pixel fails
// here.
TEST(Chrome, WindowButtonZones) {
  using chrome::WindowButton;
  const std::pair<int, WindowButton> cases[] = {
      {0, WindowButton::None},  {1, WindowButton::Minimise},  {22, WindowButton::Minimise},
      {23, WindowButton::None}, {24, WindowButton::Maximise}, {47, WindowButton::Maximise},
      {48, WindowButton::None}, {49, WindowButton::Close},    {88, WindowButton::Close},
  };
  for (auto [x, zone] : cases) EXPECT_EQ(chrome::windowButtonAt(x), zone) << "x = " << x;
}

// For a window of 947 by 671 the limits are 947 - 20 = 927 and 671 - 20 = 651, and a point must
// lie past both. (928, 600) passes only in x and (100, 660) only in y, so neither counts as the
// corner.
TEST(Chrome, ResizeCursorZoneIsTheLastTwentyPixels) {
  const struct {
    int x, y;
    bool corner;
  } cases[] = {
      {927, 651, false}, {928, 652, true}, {946, 670, true}, {928, 600, false}, {100, 660, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(chrome::inResizeCorner(c.x, c.y, 947, 671), c.corner) << c.x << "," << c.y;
  }
}

TEST(Chrome, FrameIsDarkWhiteDarkLinesAroundWhite) {
  QImage img(20, 20, QImage::Format_RGB32);
  // Red is in neither the frame nor its filling, so a pixel that paintFrame leaves out shows up as
  // a mismatch.
  img.fill(Qt::red);
  QPainter p(&img);
  chrome::paintFrame(p, img.rect());
  p.end();
  const QColor expected[] = {chrome::kDarkGrey, Qt::white, chrome::kDarkGrey, Qt::white, Qt::white};
  // Row 10 is the middle of the image, away from the top and bottom lines, so it crosses just the
  // vertical ones. Column 19 - i mirrors column i, which checks the right side in the same pass.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(img.pixelColor(i, 10), expected[i]) << i;
    EXPECT_EQ(img.pixelColor(19 - i, 10), expected[i]) << i;
  }
  EXPECT_EQ(chrome::headerPicture().size(), QSize(685, 114));
  // The width of 89 matches the hit zones, whose last column is 88.
  EXPECT_EQ(chrome::windowButtonsPicture().size(), QSize(89, 14));
}

// The header widget paints the header picture itself, pixel for pixel, over
// its whole fixed size.
TEST(Chrome, HeaderWidgetShowsTheHeaderPicture) {
  QWidget window;
  auto* header = new HeaderPicture(&window);
  EXPECT_EQ(header->size(), chrome::kHeaderSize);
  // QImage's comparison also takes the pixel format into account, so both pictures are brought to
  // one format first; otherwise equal pixels could still compare as different.
  const QImage shown = header->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage picture = chrome::headerPicture().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), picture.size());
  EXPECT_EQ(shown, picture);
  const QColor band = shown.pixelColor(20, 30);  // the red band, not a blank widget
  EXPECT_GT(band.red(), 120);
  EXPECT_LT(band.green(), 10);
}

TEST(PageLabel, ColoursForActiveHoverAndNormal) {
  PageLabel label(QStringLiteral("Edit Article"));
  EXPECT_EQ(label.height(), 32);
  EXPECT_EQ(label.background(), QColor(51, 51, 51));
  enter(label);
  EXPECT_EQ(label.background(), QColor(102, 102, 102));
  leave(label);
  EXPECT_EQ(label.background(), QColor(51, 51, 51));
  // Made active before the pointer enters, so the check below shows that the active colour wins
  // over the hover grey, not just that it exists.
  label.setActive(true);
  enter(label);
  EXPECT_EQ(label.background(), QColor(132, 0, 0));  // the active label keeps its red
  EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(242, 242, 242));
}

// The kind settles weight and colour, bold dark red for a command and plain blue for a web link,
// while the pointer changes the underline. Both kinds are taken through enter and leave, so an
// underline that stays behind is caught.
TEST(LinkLabel, UnderlinedOnlyUnderThePointer) {
  for (auto kind : {LinkLabel::Kind::Command, LinkLabel::Kind::Web}) {
    LinkLabel link(QStringLiteral("Apply to all"), kind);
    EXPECT_EQ(link.font().bold(), kind == LinkLabel::Kind::Command);
    EXPECT_EQ(link.palette().color(QPalette::WindowText),
              kind == LinkLabel::Kind::Command ? QColor(106, 0, 0) : QColor(Qt::blue));
    EXPECT_FALSE(link.font().underline());
    enter(link);
    EXPECT_TRUE(link.font().underline());
    leave(link);
    EXPECT_FALSE(link.font().underline());
  }
}

// Every way of answering: the mouse, Return on the focused button, Tab to
// another and Space, the mnemonics with and without Alt; Escape and closing
// the prompt's window are Cancel, never No.
TEST(SavePrompt, EveryWayOfAnsweringGivesItsTag) {
  QWidget owner;
  owner.setGeometry(100, 100, 947, 671);
  owner.show();
  // One prompt serves all the cases, so each ask() has to start afresh. After "Tab Return", for
  // instance, the focus was last on No, and the next case still expects it on Yes.
  SavePrompt prompt(&owner);
  using Keys = std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>;
  // The key cases rest on the focus order Yes, No, Cancel: one Tab from Yes reaches No, two reach
  // Cancel, and Shift+Tab wraps round from Yes to Cancel.
  const struct {
    const char* how;
    SavePrompt::Answer click;  // NotAnswered: keys instead
    Keys keys;
    bool closeWindow;
    SavePrompt::Answer answer;
  } cases[] = {
      {"click Yes", SavePrompt::Yes, {}, false, SavePrompt::Yes},
      {"click No", SavePrompt::No, {}, false, SavePrompt::No},
      {"click Cancel", SavePrompt::Cancel, {}, false, SavePrompt::Cancel},
      {"Return", SavePrompt::NotAnswered, {{Qt::Key_Return, {}}}, false, SavePrompt::Yes},
      {"Space", SavePrompt::NotAnswered, {{Qt::Key_Space, {}}}, false, SavePrompt::Yes},
      {"Tab Return",
       SavePrompt::NotAnswered,
       {{Qt::Key_Tab, {}}, {Qt::Key_Return, {}}},
       false,
       SavePrompt::No},
      {"Tab Tab Space",
       SavePrompt::NotAnswered,
       {{Qt::Key_Tab, {}}, {Qt::Key_Tab, {}}, {Qt::Key_Space, {}}},
       false,
       SavePrompt::Cancel},
      {"Shift+Tab Return",
       SavePrompt::NotAnswered,
       {{Qt::Key_Backtab, Qt::ShiftModifier}, {Qt::Key_Return, {}}},
       false,
       SavePrompt::Cancel},
      {"Alt+N", SavePrompt::NotAnswered, {{Qt::Key_N, Qt::AltModifier}}, false, SavePrompt::No},
      {"Alt+C", SavePrompt::NotAnswered, {{Qt::Key_C, Qt::AltModifier}}, false, SavePrompt::Cancel},
      {"y", SavePrompt::NotAnswered, {{Qt::Key_Y, {}}}, false, SavePrompt::Yes},
      {"n", SavePrompt::NotAnswered, {{Qt::Key_N, {}}}, false, SavePrompt::No},
      {"Escape", SavePrompt::NotAnswered, {{Qt::Key_Escape, {}}}, false, SavePrompt::Cancel},
      {"window closed", SavePrompt::NotAnswered, {}, true, SavePrompt::Cancel},
  };
  for (const auto& c : cases) {
    // ask() does not return until it is answered, so the input is queued beforehand and runs from
    // the event loop inside ask(). Capturing `c` by reference works because the loop cannot move
    // on to the next case before then.
    QTimer::singleShot(0, &prompt, [&] {
      EXPECT_TRUE(prompt.isVisible()) << c.how;
      // The small tolerance absorbs the rounding of centres when one size is odd and the other
      // even.
      EXPECT_LE((prompt.geometry().center() - owner.geometry().center()).manhattanLength(), 2);
      EXPECT_EQ(prompt.focusWidget(), prompt.yesButton()) << c.how;
      if (c.click != SavePrompt::NotAnswered) {
        QTest::mouseClick(prompt.button(c.click), Qt::LeftButton);
      } else if (c.closeWindow) {
        prompt.close();
      } else {
        for (const auto& [key, mods] : c.keys) {
          // Looked up again for each key, since a Tab moves the focus and the next key must go to
          // the newly focused button. With nothing focused the prompt itself gets the key.
          QWidget* focused = prompt.focusWidget();
          QTest::keyClick(focused ? focused : &prompt, key, mods);
        }
      }
    });
    EXPECT_EQ(prompt.ask(), c.answer) << c.how;
    EXPECT_FALSE(prompt.isVisible()) << c.how;
  }
}

}  // namespace
}  // namespace brakvel::qt
