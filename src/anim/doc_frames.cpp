// SPDX-License-Identifier: GPL-3.0-or-later
#include "anim/doc_frames.h"

#include <algorithm>
#include <cstring>

#include "image/dib.h"
#include "image/dib_draw.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/scoped.h"

namespace {
// Replays a document's frames onto a composer's canvas and hands over the canvas after each one.
// ComposeDocumentFrames sets up the canvas, then calls Draw and the sink for each frame in
// document order, since a frame builds on what earlier ones left. Draw reads plain 8-bit images in
// place through a colour table, converts others through a bitmap held by the guard here, and
// failing both passes on an empty frame. The drawer's table and scratch buffer are rewritten from
// frame to frame, so one drawer serves one thread at a time.
struct CSectionGuard {
  HBITMAP bmp;
  ~CSectionGuard() {
    if (bmp) DeleteObject(bmp);
  }
};

// 0x00FF8000 becomes red 255, green 128, blue 0.
Rgba FromRgb32(Rgb32 v) {
  return MakeRgba((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}
}  // namespace

// The palette must yield exactly one entry for the index; if it does not, the frame is drawn
// opaque under either rule. On false *colour is left untouched.
bool CDocFrameDrawer::TransparentColour(const CGifFrame& f, Rgba* colour) {
  PALETTEENTRY e{};
  if (f.m_bTransparent != 1 || f.m_nTransIndex < 0 || !f.m_hPalette ||
      GetPaletteEntries(f.m_hPalette, static_cast<UINT>(f.m_nTransIndex), 1, &e) != 1)
    return false;
  *colour = MakeRgba(e.peRed, e.peGreen, e.peBlue);
  return true;
}

// Both attempts return false only before they reach composer.Draw, so a frame is composed exactly
// once.
void CDocFrameDrawer::Draw(CFrameComposer& composer, const CGifFrame& f) {
  if (DrawIndexed(composer, f) || DrawConverted(composer, f)) return;
  // Nothing to draw, but the frame still disposes.
  IndexedFrame none;
  none.left = f.m_nLeft;
  none.top = f.m_nTop;
  none.width = f.m_nWidth;
  none.height = f.m_nHeight;
  none.disposal = f.m_nDisposal;
  composer.Draw(none);
}

bool CDocFrameDrawer::DrawIndexed(CFrameComposer& composer, const CGifFrame& f) {
  if (!f.m_hDIB) return false;
  CGlobalLock lock(f.m_hDIB);
  const std::size_t blockSize = GlobalSize(f.m_hDIB);
  if (!lock || blockSize < sizeof(BITMAPINFOHEADER)) return false;
  BITMAPINFOHEADER bi;
  std::memcpy(&bi, lock.get(), sizeof bi);
  if (bi.biSize != sizeof bi || bi.biBitCount != 8 || bi.biCompression != BI_RGB ||
      bi.biWidth <= 0 || bi.biHeight <= 0)
    return false;
  const std::size_t offset = DIBPixelOffset(&bi);
  const std::size_t stride = static_cast<std::size_t>(DibRowBytes(bi.biWidth, 8));
  // Dividing avoids an overflow in stride times height. Rows are padded to 4 bytes, so a row 5
  // pixels wide takes 8, and 3 such rows need 24 bytes after the offset.
  if (offset > blockSize || (blockSize - offset) / stride < static_cast<std::size_t>(bi.biHeight))
    return false;
  const auto* base = lock.as<const BYTE>();
  // The colour table as a DIB section takes it: at most 256 entries, unused ones black.
  const std::size_t tableBytes = std::min<std::size_t>(offset - sizeof bi, 256 * sizeof(RGBQUAD));
  const int entries = static_cast<int>(tableBytes / sizeof(RGBQUAD));
  std::uint8_t rgb[256 * 3];
  for (int i = 0; i < entries; ++i) {
    const BYTE* q = base + sizeof bi + 4 * i;
    // RGBQUAD stores blue, green, red; the table wants red first.
    rgb[3 * i] = q[2];
    rgb[3 * i + 1] = q[1];
    rgb[3 * i + 2] = q[0];
  }
  BuildColorLut(rgb, entries, -1, m_rule, &m_lut);
  Rgba trans;
  if (TransparentColour(f, &trans)) {
    // If entries 3 and 7 hold the same colour and 3 is the transparent index, the colour rule
    // clears both and the index rule only 3.
    if (m_rule == TransparencyRule::kByColour) {
      MakeColourTransparent(&m_lut, trans);
    } else {
      m_lut.entry[f.m_nTransIndex & 0xFF] = 0;
      m_lut.hasTransparent = true;
    }
  }
  IndexedFrame frame;
  // Bottom row first in the DIB: the top row is the last one stored.
  frame.pixels = base + offset + stride * static_cast<std::size_t>(bi.biHeight - 1);
  // The negative stride steps back through memory from the top row, which flips the image without
  // a copy.
  frame.stride = -static_cast<std::ptrdiff_t>(stride);
  frame.left = f.m_nLeft;
  frame.top = f.m_nTop;
  // Clipped to the smaller of frame and image, so no read goes past the stored pixels.
  frame.width = std::min<LONG>(f.m_nWidth, bi.biWidth);
  frame.height = std::min<LONG>(f.m_nHeight, bi.biHeight);
  frame.lut = &m_lut;
  frame.disposal = f.m_nDisposal;
  // The frame points into the locked block and at m_lut, so this must run while lock is held.
  composer.Draw(frame);
  return true;
}

bool CDocFrameDrawer::DrawConverted(CFrameComposer& composer, const CGifFrame& f) {
  // Other depths and run-length images: the raster's own DIB section reads them exactly as a
  // drawing would.
  CSectionGuard section{CreateDIBSectionFromDIB(f.m_hDIB, f.m_hPalette, nullptr)};
  HBITMAP bmp = section.bmp;
  if (!bmp) return false;
  const int w = std::min<int>(bmp->width, f.m_nWidth), h = std::min<int>(bmp->height, f.m_nHeight);
  if (w <= 0 || h <= 0) return false;
  m_scratch.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  Rgba trans = 0;
  const bool transparent = TransparentColour(f, &trans);
  for (int y = 0; y < h; ++y) {
    Rgba* row = m_scratch.data() + static_cast<std::size_t>(y) * w;
    for (int x = 0; x < w; ++x) {
      const Rgba v = FromRgb32(bmp->Read(x, y));
      // By index is not known here; both rules then go by colour.
      row[x] = transparent && (v & 0x00FFFFFFu) == (trans & 0x00FFFFFFu) ? 0 : v;
    }
  }
  RgbaFrame frame;
  frame.pixels = m_scratch.data();
  frame.stride = w;
  frame.left = f.m_nLeft;
  frame.top = f.m_nTop;
  frame.width = w;
  frame.height = h;
  frame.disposal = f.m_nDisposal;
  composer.Draw(frame);
  return true;
}

bool ComposeDocumentFrames(const CGifViewerDoc& doc, Rgba background, TransparencyRule rule,
                           const ShownPictureSink& sink) {
  CFrameComposer composer;
  if (!composer.Reset(doc.m_nScreenWidth, doc.m_nScreenHeight, background)) return false;
  CDocFrameDrawer drawer(rule);
  for (int i = 0; i < doc.GetFrameCount(); ++i) {
    const CGifFrame* f = doc.GetFrame(i);
    drawer.Draw(composer, *f);
    ShownPicture shown{i, composer.Pixels(), composer.Width(), composer.Height(),
                       static_cast<int>(f->m_nDelay)};
    if (!sink(shown)) return false;
  }
  return true;
}
