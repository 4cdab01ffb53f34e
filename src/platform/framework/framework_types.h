// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Integer types of the framework's message and hint parameters.

#include <cstdint>

#include "platform/wintypes.h"

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using UINT_PTR = std::uintptr_t;

// An iteration cookie for the framework's lists; null ends the walk.
struct PositionTag;
using POSITION = PositionTag*;
