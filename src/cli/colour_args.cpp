// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/colour_args.h"

#include <cstring>
#include <string>

// Lays the given options over what the caller put into options; one that is absent keeps the
// caller's value. Reading stops at the first bad value, when earlier ones are already stored, so
// options counts only when 0 is returned.
int ReadColourOptions(const CliArgs& args, QUANTIZEOPTIONS* options) {
  if (args.Has(kSharedPaletteOption.name)) options->bSharedPalette = true;
  if (const char* value = args.Value(kColorsOption.name)) {
    long n = 0;
    // The range check makes the later narrowing from long to int lossless.
    if (!ParseCliInt(value, kMinColors, kMaxColors, &n))
      return args.UsageError("--colors takes a number from " + std::to_string(kMinColors) + " to " +
                             std::to_string(kMaxColors));
    options->nColors = static_cast<int>(n);
  }
  if (const char* value = args.Value(kDitherOption.name)) {
    if (!ParseDitherName(value, &options->dither))
      return args.UsageError("--dither takes none, floyd-steinberg or ordered");
  }
  if (const char* value = args.Value(kQualityOption.name)) {
    if (!std::strcmp(value, "high"))
      options->bHighQuality = true;
    else if (!std::strcmp(value, "normal"))
      options->bHighQuality = false;
    else
      return args.UsageError("--quality takes normal or high");
  }
  return 0;
}
