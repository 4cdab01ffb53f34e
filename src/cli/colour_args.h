// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The colour options shared by the commands that reduce colours: --colors N, --dither MODE,
// --quality normal|high and, where several frames share one table, --shared-palette. A command
// lists the ones it takes in its option table and reads them with ReadColourOptions.

#include "cli/cli_command.h"
#include "image/colour_options.h"

inline constexpr CliOption kColorsOption = {"--colors", nullptr, "N",
                                            "reduce to at most N colours (2..256, default 256)"};
inline constexpr CliOption kDitherOption = {"--dither", nullptr, "none|floyd-steinberg|ordered",
                                            "how the reduced colours are spread (default none)"};
inline constexpr CliOption kQualityOption = {"--quality", nullptr, "normal|high",
                                             "high refines the palette further (default normal)"};
inline constexpr CliOption kSharedPaletteOption = {"--shared-palette", nullptr, nullptr,
                                                   "give every frame one shared colour table"};

// Takes the colour options given into options. 0, or the usage error's exit status (2) after
// saying what the option allows.
int ReadColourOptions(const CliArgs& args, QUANTIZEOPTIONS* options);
