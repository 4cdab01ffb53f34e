// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/colour_reduce.h"

#include <cstring>

#include "image/nearest_colour.h"
#include "image/palette_search.h"
#include "image/quantize.h"

namespace {
// Turns true-colour rows into palette indices by one of two routes. The octree makes table and
// indices in one call, reading the rows in place through the callback, and without dithering its
// result is final. The refined route gathers a histogram and searches a table from it, so it has
// no indices yet. Both then meet in the remap pass, which fills the index buffer from the finished
// table.
const BYTE* ReadSourceRow(const void* context, int y, BYTE*) {
  const auto& src = *static_cast<const REMAPSOURCE*>(context);
  return src.bgr + src.stride * static_cast<std::size_t>(y);
}
}  // namespace

namespace {
QUANTIZEOPTIONS g_frameReduceOptions;
}  // namespace

const QUANTIZEOPTIONS& FrameReduceOptions() {
  return g_frameReduceOptions;
}
void SetFrameReduceOptions(const QUANTIZEOPTIONS& options) {
  g_frameReduceOptions = options;
}

bool ParseDitherName(const char* text, EDither* dither) {
  static const struct {
    const char* name;
    EDither value;
  } kNames[] = {{"none", EDither::kNone},
                {"floyd-steinberg", EDither::kFloydSteinberg},
                {"ordered", EDither::kOrdered}};
  for (const auto& n : kNames)
    if (!std::strcmp(text, n.name)) return *dither = n.value, true;
  return false;
}

int ReduceColours(const REMAPSOURCE& src, const QUANTIZEOPTIONS& options, BYTE* dst8,
                  std::size_t dstStride, RGBQUAD* table) {
  if (src.width <= 0 || src.height <= 0) return -1;
  // Out-of-range requests are clamped, not refused: 1 becomes 2 and 1000 becomes 256.
  const int maxColors = options.nColors < kMinColors   ? kMinColors
                        : options.nColors > kMaxColors ? kMaxColors
                                                       : options.nColors;
  int colors;
  if (options.bHighQuality) {
    CColourHistogram histogram;
    if (!histogram.IsValid()) return -1;
    for (int y = 0; y < src.height; ++y)
      histogram.AddRow(src.bgr + src.stride * static_cast<std::size_t>(y), src.width, 1.0f);
    colors = SearchPalette(histogram.Samples(), maxColors, kHighQualityPasses, table);
  } else {
    colors = QuantizeOctreeRows(ReadSourceRow, &src, dst8, table, src.width, src.height, maxColors);
    // With dithering the octree's indices are dropped and only its table is used; a negative
    // result also leaves here, as a failure.
    if (colors < 0 || options.dither == EDither::kNone) return colors;
  }
  if (colors <= 0) return -1;
  CNearestColour nearest(table, colors);
  RemapPixels(src, nearest, options.dither, dst8, dstStride);
  return colors;
}

std::uint64_t ReduceColoursBytes(int width, int height, const QUANTIZEOPTIONS& options) {
  // A negative side counts as 0; cast directly it would become a huge unsigned number.
  const std::uint64_t w = width > 0 ? static_cast<std::uint64_t>(width) : 0;
  const std::uint64_t h = height > 0 ? static_cast<std::uint64_t>(height) : 0;
  std::uint64_t bytes = options.bHighQuality ? CColourHistogram::kBytes + (std::uint64_t{48} << 20)
                                             : QuantizeScratchBytes(width, height);
  // The dither's strength map and error rows, the cell tables of the nearest-colour search.
  if (options.dither != EDither::kNone) bytes += 4 * w * h + 24 * (w + 2);
  // A fixed 1 MiB goes on top; a dithered 100 by 50 picture has by then gained 20000 + 2448 bytes.
  return bytes + (std::uint64_t{1} << 20);
}
