// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's placement in a profile section: show state ("ShowCmd": 1 normal,
// 2 minimised, 3 maximised) and the normal rectangle ("Left", "Top", "Width", "Height").

#include <QPoint>
#include <QRect>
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

// Where a floating bar whose frame is `bar` goes beside a main window whose frame is `main`: to
// its right, else to its left, else against the screen's right edge over it; at the main
// window's top, and wholly inside `screen` whenever it fits.
QPoint PlaceBeside(const QRect& main, const QSize& bar, const QRect& screen);
