/*
 * Translates between Qt's key numbers and the virtual-key codes the workspace uses, and folds Qt's
 * modifiers and mouse buttons into one bit set. Both key directions use 0 for "no counterpart", so
 * callers must test for it.
 */
#include "app/qt/key_codes.h"

namespace brakvel::qt {

int virtualKey(int qtKey) {
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
    return qtKey;  // the same ASCII codes
  }
  // The function keys are consecutive in both numberings: F5 gives 0x70 + 4 = 0x74.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 0x70 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Backspace:
      return app::keys::kBack;
    case Qt::Key_Tab:
      return app::keys::kTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Two keys share this code, so the way back can name only one: qtKeyOf gives Key_Return.
      return app::keys::kReturn;
    case Qt::Key_Shift:
      return app::keys::kShiftKey;
    case Qt::Key_Control:
      return app::keys::kControl;
    case Qt::Key_Alt:
      return app::keys::kMenu;
    case Qt::Key_Escape:
      return app::keys::kEscape;
    case Qt::Key_Space:
      return app::keys::kSpace;
    case Qt::Key_PageUp:
      return 0x21;
    case Qt::Key_PageDown:
      return 0x22;
    case Qt::Key_End:
      return app::keys::kEnd;
    case Qt::Key_Home:
      return app::keys::kHome;
    case Qt::Key_Left:
      return app::keys::kLeft;
    case Qt::Key_Up:
      return app::keys::kUp;
    case Qt::Key_Right:
      return app::keys::kRight;
    case Qt::Key_Down:
      return app::keys::kDown;
    case Qt::Key_Insert:
      return 0x2D;
    case Qt::Key_Delete:
      return app::keys::kDelete;
    default:
      return 0;
  }
}

int qtKeyOf(int vk) {
  // Searches virtualKey's own answers, so the codes are written once; a key added to the switch
  // above must join this list too.
  for (int qtKey :
       {int(Qt::Key_Backspace), int(Qt::Key_Tab), int(Qt::Key_Return), int(Qt::Key_Shift),
        int(Qt::Key_Control), int(Qt::Key_Alt), int(Qt::Key_Escape), int(Qt::Key_Space),
        int(Qt::Key_PageUp), int(Qt::Key_PageDown), int(Qt::Key_End), int(Qt::Key_Home),
        int(Qt::Key_Left), int(Qt::Key_Up), int(Qt::Key_Right), int(Qt::Key_Down),
        int(Qt::Key_Insert), int(Qt::Key_Delete)}) {
    if (virtualKey(qtKey) == vk) return qtKey;
  }
  // Capitals only: 'p' is 0x70, which the next test takes for F1.
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return vk;
  // 0x87 is 0x70 + 23, F24.
  if (vk >= 0x70 && vk <= 0x87) return Qt::Key_F1 + (vk - 0x70);
  return 0;
}

// Shift with the left button held gives kShift | kLeftButton; other modifiers and buttons add
// nothing.
app::ShiftState shiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  app::ShiftState s = 0;
  if (modifiers & Qt::ShiftModifier) s |= app::kShift;
  if (modifiers & Qt::AltModifier) s |= app::kAlt;
  if (modifiers & Qt::ControlModifier) s |= app::kCtrl;
  if (buttons & Qt::LeftButton) s |= app::kLeftButton;
  if (buttons & Qt::RightButton) s |= app::kRightButton;
  if (buttons & Qt::MiddleButton) s |= app::kMiddleButton;
  return s;
}

}  // namespace brakvel::qt
