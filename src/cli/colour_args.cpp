// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/colour_args.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

EColourArg ParseColourArg(const char* command, int argc, char** argv, int* i,
                          QUANTIZEOPTIONS* options, bool bSharedAllowed) {
  const char* arg = argv[*i];
  const bool hasValue = *i + 1 < argc;
  const char* value = hasValue ? argv[*i + 1] : "";
  if (!std::strcmp(arg, "--shared-palette") && bSharedAllowed) {
    options->bSharedPalette = true;
    return EColourArg::kTaken;
  }
  if (!std::strcmp(arg, "--colors")) {
    char* end = nullptr;
    const long n = std::strtol(value, &end, 10);
    if (!hasValue || !*value || *end || n < kMinColors || n > kMaxColors) {
      std::fprintf(stderr, "torvane-cli %s: --colors takes a number from %d to %d\n", command,
                   kMinColors, kMaxColors);
      return EColourArg::kBad;
    }
    options->nColors = static_cast<int>(n);
  } else if (!std::strcmp(arg, "--dither")) {
    if (!hasValue || !ParseDitherName(value, &options->dither)) {
      std::fprintf(stderr, "torvane-cli %s: --dither takes none, floyd-steinberg or ordered\n",
                   command);
      return EColourArg::kBad;
    }
  } else if (!std::strcmp(arg, "--quality")) {
    if (hasValue && !std::strcmp(value, "high")) {
      options->bHighQuality = true;
    } else if (hasValue && !std::strcmp(value, "normal")) {
      options->bHighQuality = false;
    } else {
      std::fprintf(stderr, "torvane-cli %s: --quality takes normal or high\n", command);
      return EColourArg::kBad;
    }
  } else {
    return EColourArg::kNotColour;
  }
  ++*i;
  return EColourArg::kTaken;
}
