// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// String resources of the tables the application handed over, as Qt strings in the interface
// language.

#include <QCoreApplication>
#include <QString>

#include "platform/framework/translate.h"
#include "platform/ui/ui_tables.h"

// The translation of a table text (UTF-8 source) in context; empty for null.
inline QString TranslateTableText(const char* context, const char* source) {
  return source ? QCoreApplication::translate(context, source) : QString();
}

inline QString LoadStringText(UINT id) {
  return TranslateTableText(kStringTableContext, UiFindString(id));
}

// Part n (0-based, "\n"-separated) of a string resource such as the document strings.
inline QString LoadStringPart(UINT id, int part) {
  return LoadStringText(id).section('\n', part, part);
}
