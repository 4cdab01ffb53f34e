// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Interface texts are written in Chinese, the source language, and marked for Qt Linguist with
// QT_TRANSLATE_NOOP(context, text) in tables or tr() in Qt classes. Toolkit-free code reaches
// the translation the window layer installs through TranslateText; without one (the core's
// tests, the CLI) every text stays the source text.

#include <string>

// The same definition Qt gives, so lupdate finds the marked texts in code built without Qt.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

// The contexts of the tables' texts in the translation files.
constexpr const char* kStringTableContext = "StringTable";
constexpr const char* kCommandTableContext = "CommandTable";
constexpr const char* kContextMenuContext = "ContextMenu";

// Returns the translation of source (UTF-8) in context, or source itself.
using PFNTRANSLATETEXT = std::string (*)(const char* context, const char* source);

// Replaces the translator in use (null: none) and returns the previous one.
PFNTRANSLATETEXT SetTextTranslator(PFNTRANSLATETEXT translator);
// Empty for a null source.
std::string TranslateText(const char* context, const char* source);
