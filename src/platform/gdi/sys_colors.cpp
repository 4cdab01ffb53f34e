// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gdi/sys_colors.h"

namespace {

constexpr COLORREF kClassic[kSysColorCount] = {
    RGB(192, 192, 192),  // scroll bar
    RGB(0, 128, 128),    // desktop
    RGB(0, 0, 128),      // active caption
    RGB(128, 128, 128),  // inactive caption
    RGB(192, 192, 192),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(192, 192, 192),  // active border
    RGB(192, 192, 192),  // inactive border
    RGB(128, 128, 128),  // application workspace
    RGB(0, 0, 128),      // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(192, 192, 192),  // button face
    RGB(128, 128, 128),  // button shadow
    RGB(128, 128, 128),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(192, 192, 192),  // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(0, 0, 0),        // 3-D dark shadow
    RGB(223, 223, 223),  // 3-D light
    RGB(0, 0, 0),        // tooltip text
    RGB(255, 255, 225),  // tooltip background
};

struct SysColorTable {
  COLORREF colors[kSysColorCount];
  BrushObject brushes[kSysColorCount];
  SysColorTable() {
    for (auto& b : brushes) b.m_bStock = true;
    Reset();
  }
  void Set(int i, COLORREF c) {
    colors[i] = c & 0x00FFFFFF;
    brushes[i].color = colors[i];
  }
  void Reset() {
    for (int i = 0; i < kSysColorCount; ++i) Set(i, kClassic[i]);
  }
};

SysColorTable& Table() {
  static SysColorTable t;
  return t;
}

bool Known(int index) {
  return index >= 0 && index < kSysColorCount;
}

}  // namespace

COLORREF GetSysColor(int index) {
  return Known(index) ? Table().colors[index] : 0;
}

HBRUSH GetSysColorBrush(int index) {
  return Known(index) ? &Table().brushes[index] : nullptr;
}

BOOL SetSysColors(int n, const int* indices, const COLORREF* colors) {
  if (n < 0 || (n > 0 && (!indices || !colors))) return FALSE;
  for (int i = 0; i < n; ++i)
    if (Known(indices[i])) Table().Set(indices[i], colors[i]);
  return TRUE;
}

void ResetSysColors() {
  Table().Reset();
}
