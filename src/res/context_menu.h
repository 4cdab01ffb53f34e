#pragma once
// Menu 139: the frame view's context menu. Its texts differ from the document menu's (other
// mnemonics, no key names), so it keeps its own table.

#include <span>

struct MENUITEMDEF {
  unsigned nID;  // 0: separator
  const char* pszText;
};

std::span<const MENUITEMDEF> GetFrameContextMenu();
