// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's placement in a profile section: show state ("ShowCmd": 1 normal,
// 2 minimised, 3 maximised) and the normal rectangle ("Left", "Top", "Width", "Height").

#include <QString>

#include "platform/wintypes.h"

class QWidget;

constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;

// Writes nothing when the window has no normal rectangle yet.
void SaveWindowPlacement(const QWidget* window, const QString& section);
// Applies the stored placement (defaults 100, 100, 400 x 574, shown normally) and shows the
// window; FALSE for a null window.
BOOL RestoreWindowPlacement(QWidget* window, const QString& section);
