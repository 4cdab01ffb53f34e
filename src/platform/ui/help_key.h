// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Help topics of windows: a window that has a topic of its own keeps its context number; F1
// pressed anywhere inside it asks for that topic (the command manager turns F1 into ID_HELP in
// every window, modal ones included).

#include "platform/wintypes.h"

class QWidget;

// A window's topic is its template's id, or the id of the command it serves, on top of this
// base, so that the numbers stay apart from other topics.
constexpr DWORD kHelpContextBase = 0x20000;

void SetHelpContext(QWidget* window, DWORD contextId);
// The context number of the widget or of its nearest parent that has one; 0 for none.
DWORD GetHelpContext(const QWidget* widget);
