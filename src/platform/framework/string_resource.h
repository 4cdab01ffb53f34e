// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The string resources the framework shows (its standard messages, AfxMessageBox by id). The
// program provides them with its string table; the framework keeps no texts of its own.

#include <initializer_list>
#include <string>

#include "platform/wintypes.h"

// The text of a string resource, or null when the table has no entry with that id.
const char* FindStringResource(UINT id);
// The text of a string resource, or an empty string when the table has no such entry.
std::string LoadStringResource(UINT id);
// The text of a string resource with %1, %2, ... replaced by the arguments in order.
std::string FormatStringResource(UINT id, std::initializer_list<std::string> args);
// Replaces %1, %2, ... of a text by the arguments; a number without an argument stays.
std::string FormatText(const std::string& text, std::initializer_list<std::string> args);
