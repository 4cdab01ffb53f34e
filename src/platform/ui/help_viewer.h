// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The help viewer: an HTML help file shown in a window of our own. Topics are reached by
// context number through anchors named "ctx-" and the number in hex (upper case).

#include <QString>
#include <functional>

#include "platform/wintypes.h"

constexpr UINT HH_DISPLAY_TOPIC = 0;
constexpr UINT HH_HELP_CONTEXT = 15;

// Shows the default topic or the topic of a context number; FALSE when the file cannot be read.
BOOL HtmlHelp(const QString& helpFile, UINT uCommand, DWORD dwData);

// Replaces the viewer (tests record the requests); an empty function restores it.
using HtmlHelpHandler = std::function<BOOL(const QString& helpFile, UINT uCommand, DWORD dwData)>;
void SetHtmlHelpHandler(HtmlHelpHandler handler);

QString HelpAnchor(DWORD contextId);

// After a language switch an open help window asks for the page to show instead of the one it
// shows (same topic); without a finder, or when it gives the same or no page, it stays.
using HelpPageFinder = std::function<QString(const QString& shownFile)>;
void SetHelpPageFinder(HelpPageFinder finder);

class QWidget;
// The window that showed help last, or null.
QWidget* GetHelpWindow();
