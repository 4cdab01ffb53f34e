// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/virtual_keys.h"

#include <QGuiApplication>
#include <QKeyEvent>

// Translates Qt key events into virtual-key codes and reports whether a modifier key is held.
// Letters, digits and F1 to F12 are mapped by their offset within a consecutive range, the other
// keys one by one, and a key that is not listed gives 0. The two functions share no state:
// GetKeyState asks Qt for the keyboard instead of looking at an event.
UINT VirtualKeyFromEvent(const QKeyEvent& event) {
  const int key = event.key();
  const bool keypad = event.modifiers() & Qt::KeypadModifier;
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  // Key_F5 lies 4 past Key_F1, so it becomes 0x70 + 4 = 0x74.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return VK_F1 + (key - Qt::Key_F1);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  switch (key) {
    case Qt::Key_Backspace:
      return VK_BACK;
    case Qt::Key_Tab:
      return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Shift:
      return VK_SHIFT;
    case Qt::Key_Control:
      return VK_CONTROL;
    case Qt::Key_Alt:
      return VK_MENU;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_PageUp:
      return VK_PRIOR;
    case Qt::Key_PageDown:
      return VK_NEXT;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Down:
      return VK_DOWN;
    case Qt::Key_Insert:
      return VK_INSERT;
    case Qt::Key_Delete:
      return VK_DELETE;
    case Qt::Key_Plus:
      // Qt reports the same key for both plus keys, so the keypad modifier has to tell them apart.
      return keypad ? UINT{VK_ADD} : 0xBBu;
    case Qt::Key_Minus:
      return keypad ? UINT{VK_SUBTRACT} : 0xBDu;
    default:
      return 0;
  }
}

short GetKeyState(int nVirtKey) {
  // Queries the keyboard at the moment of the call, not the state as of the last event handled.
  const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
  bool down = false;
  switch (nVirtKey) {
    case VK_SHIFT:
      down = mods & Qt::ShiftModifier;
      break;
    case VK_CONTROL:
      down = mods & Qt::ControlModifier;
      break;
    case VK_MENU:
      down = mods & Qt::AltModifier;
      break;
    default:
      break;
  }
  // As a signed 16-bit value 0x8000 is -32768, so a test for a negative result works as well as a
  // test of the high bit.
  return down ? static_cast<short>(0x8000) : 0;
}
