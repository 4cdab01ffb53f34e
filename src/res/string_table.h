// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's string table: texts by resource id, exactly as the interface shows them. It
// provides the framework's string resources (FindStringResource, LoadStringResource).

#include "platform/framework/string_resource.h"
