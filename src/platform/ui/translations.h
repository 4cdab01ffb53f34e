// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The interface language: the program's own texts (Chinese sources, translated by the .qm files
// embedded under ":/i18n") and Qt's own texts (standard buttons, file and colour dialogs).

#include <QString>
#include <span>

struct CInterfaceLanguage {
  const char* code;        // "zh", "en": what --lang and the profile take
  const char* nativeName;  // the language's name in itself, as the language menu shows it
};

// Chinese, the source language and the default, comes first.
std::span<const CInterfaceLanguage> InterfaceLanguages();
bool IsInterfaceLanguage(const QString& code);

// Switches the program's and Qt's translations to code, replacing those installed before; Qt
// then sends QEvent::LanguageChange to every window. False, changing nothing, for an unknown
// code or a translation file that cannot be loaded. Needs the application object.
bool SetInterfaceLanguage(const QString& code);
// The code set last; the default before any was set.
QString CurrentInterfaceLanguage();

// The choice remembered in the profile ("Settings", "Language"), or the default.
QString SavedInterfaceLanguage();
void SaveInterfaceLanguage(const QString& code);
