// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// String resources of the tables the application handed over, as Qt strings.

#include <QString>

#include "platform/ui/ui_tables.h"

inline QString LoadStringText(UINT id) {
  const char* text = UiFindString(id);
  return text ? QString::fromUtf8(text) : QString();
}

// Part n (0-based, "\n"-separated) of a string resource such as the document strings.
inline QString LoadStringPart(UINT id, int part) {
  return LoadStringText(id).section('\n', part, part);
}
