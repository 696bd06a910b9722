// The window's own chrome: the pictures it draws in place of a system title
// bar (the header, the three window buttons, the program icon), the frame
// of dark grey and white lines, and the hit rules of the window buttons and
// the resize corner. Pure drawing and geometry; the main window owns the
// widgets that show them.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>

class QPainter;

namespace brakvel::qt::chrome {

inline constexpr QColor kDarkGrey{51, 51, 51};
inline constexpr QColor kLightFrame{204, 204, 204};
inline constexpr QColor kEditorBack{243, 241, 234};
inline constexpr QColor kDarkRed{132, 0, 0};
inline constexpr QColor kLinkRed{106, 0, 0};
inline constexpr QColor kHighlightGreen{0, 255, 0};

inline constexpr QSize kHeaderSize{685, 114};
inline constexpr QSize kWindowButtonsSize{89, 14};
inline constexpr int kGripSize = 25;
inline constexpr int kCursorZone = 20;

// What a release at X inside the window-buttons picture does.
enum class WindowButton { None, Minimise, Maximise, Close };
WindowButton windowButtonAt(int x);

// True where the bare window shows the diagonal resize cursor.
bool inResizeCorner(int x, int y, int width, int height);

// The program's typeface: Arial, or the system's stand-in for it; the second
// form at a size in pixels.
QFont arial();
QFont arial(int pixels, bool bold = false);

// Fills `rect` with the frame: dark grey, white, dark grey lines, white inside.
void paintFrame(QPainter& painter, const QRect& rect);

// The header picture, painted at the painter's origin over kHeaderSize;
// headerPicture() is the same picture as an image.
void paintHeader(QPainter& painter);
QImage headerPicture();
QImage windowButtonsPicture();
QImage programIcon(int size);

}  // namespace brakvel::qt::chrome
