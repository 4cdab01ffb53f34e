// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether an interface text still shows Chinese: ideographs, CJK punctuation or full-width forms.

#include <QString>

namespace testsupport {

inline bool HasChinese(const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if ((u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3000 && u <= 0x303F) ||
        (u >= 0xFF00 && u <= 0xFFEF))
      return true;
  }
  return false;
}

}  // namespace testsupport
