// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The colour options shared by the commands that reduce colours: --colors N, --dither MODE,
// --quality normal|high and, where several frames share one table, --shared-palette.

#include "image/colour_options.h"

enum class EColourArg { kNotColour, kTaken, kBad };

// Looks at argv[*i]; a colour option is taken into `options` with its value (*i moves past
// it). kBad prints why to stderr ("torvane-cli COMMAND: ...").
EColourArg ParseColourArg(const char* command, int argc, char** argv, int* i,
                          QUANTIZEOPTIONS* options, bool bSharedAllowed);

// The options' part of a usage line.
inline constexpr const char* kColourUsage =
    "[--colors N] [--dither none|floyd-steinberg|ordered] [--quality normal|high]";
