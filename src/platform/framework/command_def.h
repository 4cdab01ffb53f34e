// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The record a command table is made of: the texts and keys a command's menu item, toolbar
// button and status bar use. Toolkit-free, so a table can be checked without windows.

struct COMMANDDEF {
  unsigned nID;
  const char* pszMenuText;   // "&" marks the mnemonic, "\t" starts the shortcut label
  const char* pszPrompt;     // status text, then "\n" and the tooltip
  const char* pszKeys;       // accelerators, ", "-separated in portable key-sequence form
  const char* pszThemeIcon;  // desktop theme icon name, or null
};
