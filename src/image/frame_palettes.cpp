// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/frame_palettes.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <vector>

#include "image/colour_reduce.h"
#include "image/nearest_colour.h"
#include "image/palette_search.h"

namespace {

// Reduces the colour tables of indexed frames and rewrites their pixels to match.
// ReduceFramePalettes works frame by frame or once for all: CountIndices weighs the old entries, a
// histogram collects their colours, MakeTable searches a palette and Remap applies it. A
// transparent entry sits directly after the opaque ones, so its index equals the opaque count.
// Only Remap changes a frame, and only once its new pixels are complete.
BYTE* RowOf(const INDEXEDFRAME& f, int y) {
  return f.pixels + f.stride * static_cast<std::size_t>(y);
}

bool IsTransparent(const INDEXEDFRAME& f, BYTE index) {
  return f.nTransIndex >= 0 && index == f.nTransIndex;
}

// Pixels per index, transparent ones left out.
std::array<std::uint64_t, 256> CountIndices(const INDEXEDFRAME& f) {
  std::array<std::uint64_t, 256> counts{};
  for (int y = 0; y < f.height; ++y) {
    const BYTE* row = RowOf(f, y);
    for (int x = 0; x < f.width; ++x) ++counts[row[x]];
  }
  // nTransIndex is a plain int, so the upper bound keeps this write inside the array.
  if (f.nTransIndex >= 0 && f.nTransIndex < 256) counts[f.nTransIndex] = 0;
  return counts;
}

// A colour that no entry of `table` has, for the transparent entry.
RGBQUAD UnusedColour(const RGBQUAD* table, int count) {
  for (int v = 0;; ++v) {
    // Candidates start at blue 255, green 0, red 255; blue then falls by one per step, and green
    // rises after 256 steps. They differ from one another, so a table of count entries leaves one
    // free within the first count + 1 tries.
    const RGBQUAD c{static_cast<BYTE>(255 - (v & 255)), static_cast<BYTE>(v >> 8), 255, 0};
    bool used = false;
    for (int i = 0; i < count && !used; ++i)
      used = table[i].rgbBlue == c.rgbBlue && table[i].rgbGreen == c.rgbGreen &&
             table[i].rgbRed == c.rgbRed;
    if (!used) return c;
  }
}

// Remaps one frame's opaque pixels to `table` (count opaque entries), its transparent pixels to
// `transIndex`, and installs the table.
bool Remap(INDEXEDFRAME& f, const RGBQUAD* table, int count, int transIndex, EDither dither) {
  const std::size_t w = static_cast<std::size_t>(f.width), h = static_cast<std::size_t>(f.height);
  // Colours and transparency are copied out first, because the frame's own pixels and table are
  // both overwritten at the end.
  std::unique_ptr<BYTE[]> bgr(new (std::nothrow) BYTE[w * h * 3]);
  std::unique_ptr<BYTE[]> skip(new (std::nothrow) BYTE[w * h]);
  if (!bgr || !skip) return false;
  for (std::size_t y = 0; y < h; ++y) {
    const BYTE* row = RowOf(f, static_cast<int>(y));
    for (std::size_t x = 0; x < w; ++x) {
      const RGBQUAD& c = f.table[row[x]];
      BYTE* d = &bgr[(y * w + x) * 3];
      d[0] = c.rgbBlue, d[1] = c.rgbGreen, d[2] = c.rgbRed;
      skip[y * w + x] = IsTransparent(f, row[x]);
    }
  }
  REMAPSOURCE src{bgr.get(), w * 3, f.width, f.height, f.bBottomUp};
  src.nLeft = f.nLeft;
  src.nTop = f.nTop;
  src.pSkip = skip.get();
  // The fill value is what gives skipped pixels their new transparent index; nothing later assigns
  // it.
  std::vector<BYTE> out(w * h, static_cast<BYTE>(transIndex < 0 ? 0 : transIndex));
  // The search sees the opaque entries alone, so no opaque pixel can land on the transparent one.
  CNearestColour nearest(table, count);
  RemapPixels(src, nearest, dither, out.data(), w);
  for (std::size_t y = 0; y < h; ++y)
    std::copy_n(out.data() + y * w, w, RowOf(f, static_cast<int>(y)));
  std::fill(f.table, f.table + 256, RGBQUAD{0, 0, 0, 0});
  std::copy_n(table, count + (transIndex >= 0 ? 1 : 0), f.table);
  f.nTransIndex = transIndex;
  return true;
}

// A table of at most `colours` opaque entries for the samples, plus a transparent entry after
// them when `transparent`; returns the opaque count, 0 when nothing is opaque, -1 on failure.
int MakeTable(std::vector<COLOURSAMPLE> samples, int colours, bool transparent, RGBQUAD* table) {
  const int opaque =
      samples.empty() ? 0 : SearchPalette(std::move(samples), colours, kHighQualityPasses, table);
  // A frame with no opaque pixels still gets one black entry, which puts its transparent index at
  // 1.
  if (opaque == 0) table[0] = {0, 0, 0, 0};
  if (transparent) table[std::max(opaque, 1)] = UnusedColour(table, std::max(opaque, 1));
  return std::max(opaque, 1);
}

}  // namespace

bool ReduceFramePalettes(INDEXEDFRAME* frames, int count, const QUANTIZEOPTIONS& options) {
  const int colours = std::clamp(options.nColors, kMinColors, kMaxColors);
  if (!options.bSharedPalette) {
    for (int i = 0; i < count; ++i) {
      INDEXEDFRAME& f = frames[i];
      const auto counts = CountIndices(f);
      const int used = static_cast<int>(
          std::count_if(counts.begin(), counts.end(), [](std::uint64_t n) { return n > 0; }));
      const bool transparent = f.nTransIndex >= 0;
      // A frame that already fits is left untouched: 15 used indices plus transparency pass a
      // limit of 16. Indices are counted, not colours, so two used entries of the same colour
      // count twice.
      if (used + (transparent ? 1 : 0) <= colours) continue;
      CColourHistogram histogram;
      if (!histogram.IsValid()) return false;
      for (int c = 0; c < 256; ++c)
        if (counts[c]) {
          const BYTE bgr[3] = {f.table[c].rgbBlue, f.table[c].rgbGreen, f.table[c].rgbRed};
          histogram.Add(bgr, static_cast<float>(counts[c]));
        }
      RGBQUAD table[256];
      // One place is held back for transparency: with 16 colours, at most 15 are opaque and the
      // transparent index is at most 15.
      const int opaque =
          MakeTable(histogram.Samples(), colours - (transparent ? 1 : 0), transparent, table);
      if (!Remap(f, table, opaque, transparent ? opaque : -1, options.dither)) return false;
    }
    return true;
  }

  CColourHistogram histogram;
  if (!histogram.IsValid()) return false;
  bool transparent = false;
  for (int i = 0; i < count; ++i) {
    const INDEXEDFRAME& f = frames[i];
    // One transparent frame is enough to reserve an entry in the shared table, which costs all
    // frames one opaque colour.
    transparent = transparent || f.nTransIndex >= 0;
    const auto counts = CountIndices(f);
    for (int c = 0; c < 256; ++c)
      if (counts[c]) {
        const BYTE bgr[3] = {f.table[c].rgbBlue, f.table[c].rgbGreen, f.table[c].rgbRed};
        // Area and weight multiply: 1000 pixels in a frame of weight 2 count as much as 2000 in a
        // frame of weight 1.
        histogram.Add(bgr, static_cast<float>(counts[c]) * f.weight);
      }
  }
  RGBQUAD table[256];
  const int opaque =
      MakeTable(histogram.Samples(), colours - (transparent ? 1 : 0), transparent, table);
  // There is no early exit for small frames here, since even a frame with few colours has to move
  // to the shared table.
  for (int i = 0; i < count; ++i) {
    // The tables are all the same; a frame keeps its transparency setting.
    const int trans = frames[i].nTransIndex >= 0 ? opaque : -1;
    if (!Remap(frames[i], table, opaque, trans, options.dither)) return false;
  }
  return true;
}
