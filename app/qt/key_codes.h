// The desktop's key codes and shift states for Qt's keys, modifiers and
// mouse buttons, as the editor contract and the workspace count them.
#pragma once

#include <Qt>

#include "app/rich_editor.h"

namespace brakvel::qt {

// The virtual-key code of a Qt key; 0 for keys without one.
int virtualKey(int qtKey);
// The Qt key of a virtual-key code; 0 for codes without one.
int qtKeyOf(int virtualKey);
app::ShiftState shiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);

}  // namespace brakvel::qt
