// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Virtual-key codes and mouse-key flags as the window handlers receive them.

#include "platform/wintypes.h"

class QKeyEvent;

enum : UINT {
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  VK_ADD = 0x6B,
  VK_SUBTRACT = 0x6D,
  VK_F1 = 0x70,
};

enum : UINT { MK_LBUTTON = 0x01, MK_RBUTTON = 0x02, MK_SHIFT = 0x04, MK_CONTROL = 0x08 };

// The virtual key of a Qt key event; 0 when the key has none.
UINT VirtualKeyFromEvent(const QKeyEvent& event);
// Negative (high bit set) while the key is held: VK_SHIFT, VK_CONTROL, VK_MENU.
short GetKeyState(int nVirtKey);
