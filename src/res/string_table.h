// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's string table: texts by resource id, in Chinese, the source language.

#include <string>

#include "platform/wintypes.h"

// The text of a string resource, or null when the table has no entry with that id.
const char* FindStringResource(UINT id);
// The text of a string resource, or an empty string when the table has no such entry.
std::string LoadStringResource(UINT id);
