// SPDX-License-Identifier: GPL-3.0-or-later
#include "anim/compose.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
// The row loops: one build for AVX2 machines (gathers for the table look-ups) and one baseline.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define TORVANE_ROW_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define TORVANE_ROW_CLONES
#endif

// For tables with no transparent entry: each pixel is overwritten, so the canvas need not be read.
// dst, src and lut must not overlap, here and in the loops below.
TORVANE_ROW_CLONES
void CopyRow(Rgba* __restrict dst, const std::uint8_t* __restrict src, const Rgba* __restrict lut,
             int n) {
  for (int x = 0; x < n; ++x) dst[x] = lut[src[x]];
}

TORVANE_ROW_CLONES
void BlendRow(Rgba* __restrict dst, const std::uint8_t* __restrict src, const Rgba* __restrict lut,
              int n) {
  for (int x = 0; x < n; ++x) {
    const Rgba v = lut[src[x]];
    // The mask replaces a branch. For v = 0, keep is all ones and the canvas pixel stays; for
    // opaque red, v = 0xFF0000FF, keep is 0 and the result is v alone.
    const Rgba keep = v ? 0u : ~0u;
    dst[x] = v | (dst[x] & keep);
  }
}

// Nothing is mixed by alpha: a word other than 0 replaces the canvas pixel whole, its alpha byte
// included, even when that alpha is below 255.
TORVANE_ROW_CLONES
void BlendRgbaRow(Rgba* __restrict dst, const Rgba* __restrict src, int n) {
  for (int x = 0; x < n; ++x) {
    const Rgba v = src[x];
    const Rgba keep = v ? 0u : ~0u;
    dst[x] = v | (dst[x] & keep);
  }
}

void FillRect(Rgba* canvas, int stride, int x, int y, int w, int h, Rgba v) {
  for (int r = 0; r < h; ++r) {
    // Widened before multiplying, so the offset into a large canvas does not overflow int. The
    // rectangle must already be clipped, as nothing is checked here.
    Rgba* row = canvas + static_cast<std::size_t>(y + r) * stride + x;
    std::fill(row, row + w, v);
  }
}

// Both buffers are canvas-sized with the same stride, so one offset serves both. BeginFrame uses
// it in both directions, to save a rectangle and to put it back.
void CopyRect(Rgba* to, const Rgba* from, int stride, int x, int y, int w, int h) {
  for (int r = 0; r < h; ++r) {
    const std::size_t at = static_cast<std::size_t>(y + r) * stride + x;
    std::memcpy(to + at, from + at, static_cast<std::size_t>(w) * sizeof(Rgba));
  }
}
}  // namespace

void BuildColorLut(const std::uint8_t* rgb, int count, int transIndex, TransparencyRule rule,
                   ColorLut* lut) {
  count = std::clamp(count, 0, 256);
  for (int i = 0; i < count; ++i)
    lut->entry[i] = MakeRgba(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
  // All 256 entries get a value, so the row loops can look up any byte unchecked. With count 4,
  // indices 4 to 255 draw opaque black.
  std::fill(lut->entry + count, lut->entry + 256, MakeRgba(0, 0, 0));
  lut->hasTransparent = false;
  if (transIndex < 0 || transIndex > 255) return;
  if (rule == TransparencyRule::kByColour) {
    // The colour is passed by value, so it outlives its own entry being set to 0 partway through
    // the loop.
    MakeColourTransparent(lut, lut->entry[transIndex]);
  } else {
    // Only this index changes; another entry of the same colour stays opaque.
    lut->entry[transIndex] = 0;
    lut->hasTransparent = true;
  }
}

void MakeColourTransparent(ColorLut* lut, Rgba colour) {
  const Rgba rgb = colour & 0x00FFFFFFu;
  for (Rgba& e : lut->entry) {
    // An entry that is already 0 has the same low 24 bits as black, so it is passed over rather
    // than taken for black.
    if (e != 0 && (e & 0x00FFFFFFu) == rgb) {
      e = 0;
      lut->hasTransparent = true;
    }
  }
}

bool CFrameComposer::Reset(int width, int height, Rgba background) {
  if (width <= 0 || height <= 0) return false;
  const std::size_t area = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (width != m_nWidth || height != m_nHeight || !m_pCanvas) {
    m_pCanvas.reset(new (std::nothrow) Rgba[area]);
    // The saved rectangle's buffer has the old canvas size, so it goes too; BeginFrame allocates
    // another when a frame needs it.
    m_pSaved.reset();
    if (!m_pCanvas) {
      // With no canvas left, Draw and Restart return at once until a later Reset succeeds.
      m_nWidth = m_nHeight = 0;
      return false;
    }
    m_nWidth = width;
    m_nHeight = height;
  }
  m_background = background;
  Restart();
  return true;
}

bool CFrameComposer::CopyFrom(const CFrameComposer& other) {
  if (!other.m_pCanvas) return false;
  // Reset also clears the pending disposal, which is why that is copied only at the end, once
  // every allocation has succeeded.
  if (!Reset(other.m_nWidth, other.m_nHeight, other.m_background)) return false;
  const std::size_t area = static_cast<std::size_t>(m_nWidth) * static_cast<std::size_t>(m_nHeight);
  std::copy(other.m_pCanvas.get(), other.m_pCanvas.get() + area, m_pCanvas.get());
  // Only a pending restore reads the saved rectangle.
  if (other.m_nPendingDisposal >= 3 && other.m_pSaved) {
    if (!m_pSaved) m_pSaved.reset(new (std::nothrow) Rgba[area]);
    if (!m_pSaved) return false;
    std::copy(other.m_pSaved.get(), other.m_pSaved.get() + area, m_pSaved.get());
  }
  m_pending = other.m_pending;
  m_nPendingDisposal = other.m_nPendingDisposal;
  return true;
}

void CFrameComposer::Restart() {
  if (!m_pCanvas) return;
  std::fill(
      m_pCanvas.get(),
      m_pCanvas.get() + static_cast<std::size_t>(m_nWidth) * static_cast<std::size_t>(m_nHeight),
      m_background);
  // Otherwise the first frame of the new pass would apply the disposal of the last frame of the
  // old one.
  m_pending = Clip{};
  m_nPendingDisposal = 0;
}

std::uint64_t CFrameComposer::MemoryBytes(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  // Twice the area, for canvas and saved copy: 640 × 480 gives 2 × 307200 × 4 = 2457600 bytes.
  return 2 * static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * sizeof(Rgba);
}

// Intersects the frame with the canvas and notes how far into the frame the visible part starts.
// On a canvas 100 wide, left -10 and width 30 give x 0, w 20 and srcX 10. With no overlap the
// result is the empty Clip.
CFrameComposer::Clip CFrameComposer::ClipFrame(int left, int top, int width, int height) const {
  Clip c;
  // 64-bit: offsets and sizes may come from a file, up to 65535 each, or from the document.
  const long long x0 = std::max<long long>(left, 0), y0 = std::max<long long>(top, 0);
  const long long x1 = std::min<long long>(static_cast<long long>(left) + width, m_nWidth);
  const long long y1 = std::min<long long>(static_cast<long long>(top) + height, m_nHeight);
  if (x1 <= x0 || y1 <= y0 || width <= 0 || height <= 0) return c;
  c.x = static_cast<int>(x0);
  c.y = static_cast<int>(y0);
  c.w = static_cast<int>(x1 - x0);
  c.h = static_cast<int>(y1 - y0);
  c.srcX = static_cast<int>(x0 - left);
  c.srcY = static_cast<int>(y0 - top);
  return c;
}

// The order matters: the old frame is disposed of first, so that what is saved for this one is the
// canvas without the old frame's leftovers.
void CFrameComposer::BeginFrame(const Clip& clip, int disposal) {
  Rgba* canvas = m_pCanvas.get();
  if (!m_pending.Empty()) {
    if (m_nPendingDisposal == 2) {
      FillRect(canvas, m_nWidth, m_pending.x, m_pending.y, m_pending.w, m_pending.h, m_background);
    } else if (m_nPendingDisposal >= 3 && m_pSaved) {
      CopyRect(canvas, m_pSaved.get(), m_nWidth, m_pending.x, m_pending.y, m_pending.w,
               m_pending.h);
    }
  }
  // Stored even when empty, so that the next call has nothing to dispose of for a frame that lay
  // wholly outside the canvas.
  m_pending = clip;
  m_nPendingDisposal = disposal;
  if (disposal >= 3 && !clip.Empty()) {
    if (!m_pSaved)
      m_pSaved.reset(
          new (std::nothrow)
              Rgba[static_cast<std::size_t>(m_nWidth) * static_cast<std::size_t>(m_nHeight)]);
    // Without room to save, the frame stays (as disposal 1 would leave it).
    if (m_pSaved) CopyRect(m_pSaved.get(), canvas, m_nWidth, clip.x, clip.y, clip.w, clip.h);
  }
}

void CFrameComposer::Draw(const IndexedFrame& f) {
  if (!m_pCanvas) return;
  const Clip c = ClipFrame(f.left, f.top, f.width, f.height);
  // Comes before the early return, so a frame outside the canvas still ends the previous one. A
  // frame without pixels keeps its rectangle pending, and its own disposal is applied to it later.
  BeginFrame(c, f.disposal);
  if (c.Empty() || !f.pixels || !f.lut) return;
  const Rgba* lut = f.lut->entry;
  for (int r = 0; r < c.h; ++r) {
    // The stride is signed and pixels points at the top row: with stride -16, row 2 starts 32
    // bytes before it.
    const std::uint8_t* src = f.pixels + (c.srcY + r) * f.stride + c.srcX;
    Rgba* dst = m_pCanvas.get() + static_cast<std::size_t>(c.y + r) * m_nWidth + c.x;
    if (f.lut->hasTransparent)
      BlendRow(dst, src, lut, c.w);
    else
      CopyRow(dst, src, lut, c.w);
  }
}

// Same steps as for indexed frames, but there is no table to tell whether any pixel is
// transparent, so every row is blended.
void CFrameComposer::Draw(const RgbaFrame& f) {
  if (!m_pCanvas) return;
  const Clip c = ClipFrame(f.left, f.top, f.width, f.height);
  BeginFrame(c, f.disposal);
  if (c.Empty() || !f.pixels) return;
  for (int r = 0; r < c.h; ++r) {
    const Rgba* src = f.pixels + (c.srcY + r) * f.stride + c.srcX;
    Rgba* dst = m_pCanvas.get() + static_cast<std::size_t>(c.y + r) * m_nWidth + c.x;
    BlendRgbaRow(dst, src, c.w);
  }
}
