// SPDX-License-Identifier: GPL-3.0-or-later
#include "anim/optimize_colours.h"

#include <algorithm>
#include <vector>

#include "image/colour_reduce.h"
#include "image/nearest_colour.h"
#include "image/palette_search.h"
#include "image/remap.h"

namespace {

// Delays of 0 and 1 play as 10 hundredths in browsers.
float ShowWeight(int delay) {
  // A frame with delay 1 therefore counts twice as much as one with delay 5.
  return static_cast<float>(delay < 2 ? 10 : delay);
}

// The reduced pictures, one after the other, as draw(i) asks for them (0, 1, 2, ...).
class CReducedPictures {
 public:
  // The source is held as its own copy because input->draw is later replaced by a call into this
  // object; reading through the replaced input would recurse. count must not exceed the 256
  // entries of m_table.
  CReducedPictures(OptimizeInput source, const RGBQUAD* table, int count, EDither dither)
      : m_source(std::move(source)), m_nearest(table, count), m_dither(dither) {
    std::copy_n(table, count, m_table);
  }

  // Pictures build on the ones before, so index must run 0, 1, 2, ...; any other jump returns
  // false. Index 0 may come at any time and starts a new pass from cleared state.
  bool Draw(int index, CFrameComposer& composer) {
    const int w = m_source.width, h = m_source.height;
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    if (index == 0) {
      if (!m_composer.Reset(w, h, 0)) return false;
      m_composer.Restart();
      m_previous.assign(n, 0);
      m_output.assign(n, 0);
      m_bgr.resize(n * 3);
      m_skip.resize(n);
      m_indices.resize(n);
    } else if (index != m_next) {
      return false;
    }
    m_next = index + 1;
    if (!m_source.draw(index, m_composer)) return false;
    // The optimiser's own composer is kept in step (its disposal bookkeeping) and then shows
    // the reduced picture.
    if (!m_source.draw(index, composer)) return false;
    const Rgba* now = m_composer.Pixels();
    for (std::size_t i = 0; i < n; ++i) {
      const Rgba p = now[i];
      // Pictures are compared in their original colours, before reduction. The first picture has
      // nothing before it, so all its opaque pixels are mapped, even those equal to the zeros in
      // m_previous.
      const bool same = index > 0 && p == m_previous[i];
      m_skip[i] = same || RgbaAlpha(p) == 0;
      m_bgr[3 * i] = static_cast<BYTE>(RgbaBlue(p));
      m_bgr[3 * i + 1] = static_cast<BYTE>(RgbaGreen(p));
      m_bgr[3 * i + 2] = static_cast<BYTE>(RgbaRed(p));
    }
    REMAPSOURCE src{m_bgr.data(), static_cast<std::size_t>(w) * 3, w, h, false};
    src.pSkip = m_skip.data();
    RemapPixels(src, m_nearest, m_dither, m_indices.data(), static_cast<std::size_t>(w));
    for (std::size_t i = 0; i < n; ++i) {
      const Rgba p = now[i];
      if (RgbaAlpha(p) == 0) {
        // Only changed opaque pixels take a new table colour. An unchanged one keeps what m_output
        // holds from an earlier picture, because dithering it again could pick another entry.
        m_output[i] = 0;
      } else if (!(index > 0 && p == m_previous[i])) {
        const RGBQUAD& c = m_table[m_indices[i]];
        m_output[i] = MakeRgba(c.rgbRed, c.rgbGreen, c.rgbBlue);
      }
    }
    // The original colours are remembered, not the reduced ones, to match the comparison above.
    std::copy(now, now + n, m_previous.begin());
    std::copy(m_output.begin(), m_output.end(), composer.MutablePixels());
    return true;
  }

 private:
  OptimizeInput m_source;
  CNearestColour m_nearest;
  RGBQUAD m_table[256] = {};
  EDither m_dither;
  CFrameComposer m_composer;
  int m_next = 0;
  std::vector<Rgba> m_previous, m_output;
  std::vector<BYTE> m_bgr, m_skip, m_indices;
};

}  // namespace

// Draws every picture once to collect weighted colours, then installs the reducing draw.
// input->draw is replaced only as the last step, after everything that can return false.
bool ReduceOptimizeInputColours(OptimizeInput* input, const QUANTIZEOPTIONS& options) {
  const int frames = static_cast<int>(input->delays.size());
  CFrameComposer composer;
  if (!composer.Reset(input->width, input->height, 0)) return false;
  composer.Restart();
  CColourHistogram histogram;
  if (!histogram.IsValid()) return false;
  const std::size_t n =
      static_cast<std::size_t>(input->width) * static_cast<std::size_t>(input->height);
  for (int i = 0; i < frames; ++i) {
    if (!input->draw(i, composer)) return false;
    const float weight = ShowWeight(input->delays[static_cast<std::size_t>(i)]);
    const Rgba* p = composer.Pixels();
    for (std::size_t k = 0; k < n; ++k) {
      // Transparent pixels show no colour and must not pull table entries towards theirs.
      if (RgbaAlpha(p[k]) == 0) continue;
      const BYTE bgr[3] = {static_cast<BYTE>(RgbaBlue(p[k])), static_cast<BYTE>(RgbaGreen(p[k])),
                           static_cast<BYTE>(RgbaRed(p[k]))};
      histogram.Add(bgr, weight);
    }
  }
  // 256 colours leave no index for the transparency the optimiser may use.
  const int colours = std::min(std::clamp(options.nColors, kMinColors, kMaxColors), 255);
  RGBQUAD table[256];
  int count = SearchPalette(histogram.Samples(), colours, kHighQualityPasses, table);
  if (count <= 0) count = 1;  // every pixel transparent: any table will do
  // Shared ownership lets the std::function be copied. All copies advance the same object, so two
  // passes over them must not be interleaved.
  auto reduced = std::make_shared<CReducedPictures>(*input, table, count, options.dither);
  input->draw = [reduced](int index, CFrameComposer& c) { return reduced->Draw(index, c); };
  return true;
}
