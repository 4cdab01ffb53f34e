// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One item of a menu that the program's resources list: the command it runs and its text.
// Kept free of any toolkit so menu tables can live beside the other resources.

struct MENUITEMDEF {
  unsigned nID;         // 0: separator
  const char* pszText;  // "&" marks the mnemonic
};
