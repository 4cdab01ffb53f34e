#pragma once
// String resources as Qt strings.

#include <QString>

#include "res/string_table.h"

inline QString LoadStringText(UINT id) {
  return QString::fromUtf8(LoadStringResource(id));
}

// Part n (0-based, "\n"-separated) of a string resource such as the document strings.
inline QString LoadStringPart(UINT id, int part) {
  return LoadStringText(id).section('\n', part, part);
}
