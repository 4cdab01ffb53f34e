#pragma once
// One record per command: the texts and keys its menu item, toolbar button and status bar use.
// Kept free of any toolkit so the table can be checked without windows.

#include <span>

struct COMMANDDEF {
  unsigned nID;
  const char* pszMenuText;   // "&" marks the mnemonic, "\t" starts the shortcut label
  const char* pszPrompt;     // status text, then "\n" and the tooltip
  const char* pszKeys;       // accelerators, ", "-separated in portable key-sequence form
  const char* pszThemeIcon;  // desktop theme icon name, or null
};

std::span<const COMMANDDEF> GetCommandTable();
const COMMANDDEF* FindCommand(unsigned nID);

// The main toolbar's buttons in order; 0 marks a separator.
std::span<const unsigned> GetToolbarButtons();
