// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's string table: texts by resource id, in Chinese, the source language. It
// provides the framework's string resources (FindStringResource, LoadStringResource).

#include "platform/framework/string_resource.h"
