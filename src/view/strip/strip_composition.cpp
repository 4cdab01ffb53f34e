// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/strip/strip_composition.h"

#include <algorithm>

#include "platform/gdi/scoped.h"
#include "view/strip/frame_strip.h"

const CFrameComposer* CStripComposition::ComposeTo(const CGifViewerDoc& doc, int nIndex) {
  const int w = doc.m_nScreenWidth, h = doc.m_nScreenHeight;
  if (nIndex < m_nNext || m_composer.Width() != w || m_composer.Height() != h) {
    if (!m_composer.Reset(w, h, 0)) return nullptr;
    m_nNext = 0;
  }
  for (; m_nNext <= nIndex && m_nNext < doc.GetFrameCount(); ++m_nNext)
    m_drawer.Draw(m_composer, *doc.GetFrame(m_nNext));
  return &m_composer;
}

void CFrameStrip::DrawComposedTile(HDC tileDC, int nIndex, int w, int h) {
  const CGifViewerDoc* doc = GetStripDocument();
  // Outside an ordered paint (one tile redrawn alone) the frames are composed afresh.
  std::unique_ptr<CStripComposition> alone;
  if (!m_bComposeRun || !m_pComposition) {
    (m_bComposeRun ? m_pComposition : alone) = std::make_unique<CStripComposition>();
  }
  CStripComposition& composition = m_bComposeRun ? *m_pComposition : *alone;
  const CFrameComposer* c = composition.ComposeTo(*doc, nIndex);
  if (!c) return;
  // The canvas at its own size, the tile's background where nothing was drawn, then scaled
  // to the tile as the frame images are.
  HBITMAP bmp = CreateCompatibleBitmap(tileDC, c->Width(), c->Height());
  CMemoryDC canvasDC(tileDC, bmp, true);
  if (!canvasDC || !bmp) return;
  RECT all{0, 0, c->Width(), c->Height()};
  FillRect(canvasDC.get(), &all, m_brushTile);
  int stride = 0;
  std::uint32_t* px = GetBitmapPixels(bmp, &stride);
  if (!px) return;
  for (int y = 0; y < c->Height(); ++y) {
    const Rgba* src = c->Pixels() + static_cast<std::size_t>(y) * c->Width();
    std::uint32_t* row = px + static_cast<std::size_t>(y) * (stride / 4);
    for (int x = 0; x < c->Width(); ++x)
      if (src[x]) row[x] = RgbaRed(src[x]) << 16 | RgbaGreen(src[x]) << 8 | RgbaBlue(src[x]);
  }
  StretchBlt(tileDC, 0, 0, w, h, canvasDC.get(), 0, 0, c->Width(), c->Height(), SRCCOPY);
}
