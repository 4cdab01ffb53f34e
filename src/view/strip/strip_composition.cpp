// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/strip/strip_composition.h"

#include <algorithm>

#include "platform/gdi/scoped.h"
#include "view/strip/frame_strip.h"

// Composes the frames one after another on a live canvas and scales the result into a strip tile.
// ComposeTo first checks the recorded keys, then goes on from the live canvas, a checkpoint or a
// blank start, and draws forward to the wanted frame. m_nNext, m_keys and m_checkpoints must
// agree: a stored canvas may be used only while the frames under it match their keys. In a key, a
// transparent index counts as -1 unless m_bTransparent is exactly 1. DrawComposedTile copies the
// canvas into a bitmap and stretches that.
CStripComposition::FrameKey CStripComposition::KeyOf(const CGifFrame& f) {
  return FrameKey{&f,
                  f.m_hDIB,
                  f.m_hPalette,
                  f.m_nLeft,
                  f.m_nTop,
                  f.m_nDisposal,
                  f.m_bTransparent == 1 ? f.m_nTransIndex : -1};
}

// Checkpoint i holds the canvas after frame i, so with nFrame 5 the checkpoint at 4 stays and
// those from 5 on go.
void CStripComposition::DropFrom(int nFrame) {
  m_checkpoints.erase(m_checkpoints.lower_bound(nFrame), m_checkpoints.end());
  if (static_cast<int>(m_keys.size()) > nFrame) m_keys.resize(static_cast<std::size_t>(nFrame));
  // Zero makes ComposeTo restart. An m_nNext equal to nFrame may stay, as that canvas ends just
  // before the changed frame.
  if (m_nNext > nFrame) m_nNext = 0;  // the live canvas holds a frame that changed
}

void CStripComposition::Validate(const CGifViewerDoc& doc, int nUpTo) {
  // An edit anywhere may have changed pixels in place; sizes change everything.
  if (doc.GetChangeCount() != m_nChangeCount || doc.m_nScreenWidth != m_nWidth ||
      doc.m_nScreenHeight != m_nHeight) {
    m_nChangeCount = doc.GetChangeCount();
    m_nWidth = doc.m_nScreenWidth;
    m_nHeight = doc.m_nScreenHeight;
    DropFrom(0);
    return;
  }
  // Frames past the wanted one are not compared here; a later call that reaches them does it.
  const int n = std::min({nUpTo + 1, static_cast<int>(m_keys.size()), doc.GetFrameCount()});
  for (int i = 0; i < n; ++i) {
    if (!(m_keys[static_cast<std::size_t>(i)] == KeyOf(*doc.GetFrame(i)))) {
      DropFrom(i);
      return;
    }
  }
}

const CFrameComposer* CStripComposition::ComposeTo(const CGifViewerDoc& doc, int nIndex) {
  const int w = doc.m_nScreenWidth, h = doc.m_nScreenHeight;
  nIndex = std::min(nIndex, doc.GetFrameCount() - 1);
  if (nIndex < 0) return nullptr;
  Validate(doc, nIndex);
  // With m_nNext at 6, frame 5 is already on the canvas, frame 9 draws 6 to 9, and frame 4 needs a
  // restart, since drawing cannot be undone.
  if (nIndex < m_nNext - 1 || m_nNext == 0 || m_composer.Width() != w || m_composer.Height() != h) {
    // The nearest checkpoint at or before the frame, else the start.
    auto it = m_checkpoints.upper_bound(nIndex);
    if (it != m_checkpoints.begin() && m_composer.CopyFrom(*std::prev(it)->second)) {
      m_nNext = std::prev(it)->first + 1;
    } else {
      if (!m_composer.Reset(w, h, 0)) return nullptr;
      m_nNext = 0;
    }
  }
  // Checkpoints every few frames, as many as the allowance holds at this canvas size.
  const std::uint64_t each = 2 * CFrameComposer::MemoryBytes(w, h);
  const auto most = std::max<std::uint64_t>(1, kCheckpointBytes / std::max<std::uint64_t>(each, 1));
  // With 100 frames and room for 10 checkpoints this gives 11, so they follow frames 10, 21, 32
  // and so on.
  const int every = std::max(8, static_cast<int>(doc.GetFrameCount() / most) + 1);
  for (; m_nNext <= nIndex; ++m_nNext) {
    const CGifFrame& f = *doc.GetFrame(m_nNext);
    m_drawer.Draw(m_composer, f);
    // After a restart the redrawn frames already have keys; only a frame reached for the first
    // time adds one.
    if (static_cast<int>(m_keys.size()) == m_nNext) m_keys.push_back(KeyOf(f));
    if ((m_nNext + 1) % every == 0 && !m_checkpoints.count(m_nNext) &&
        m_checkpoints.size() < most) {
      auto copy = std::make_unique<CFrameComposer>();
      // A failed copy only means a longer way back later.
      if (copy->CopyFrom(m_composer)) m_checkpoints.emplace(m_nNext, std::move(copy));
    }
  }
  return &m_composer;
}

void CFrameStrip::DrawComposedTile(HDC tileDC, int nIndex, int w, int h) {
  const CGifViewerDoc* doc = GetStripDocument();
  if (!m_pComposition) m_pComposition = std::make_unique<CStripComposition>();
  const CFrameComposer* c = m_pComposition->ComposeTo(*doc, nIndex);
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
    // stride counts bytes, the row pointer 32-bit pixels.
    std::uint32_t* row = px + static_cast<std::size_t>(y) * (stride / 4);
    // A canvas pixel of 0 keeps the tile's background. Red 255, green 128, blue 0 is stored as
    // 0xFF8000.
    for (int x = 0; x < c->Width(); ++x)
      if (src[x]) row[x] = RgbaRed(src[x]) << 16 | RgbaGreen(src[x]) << 8 | RgbaBlue(src[x]);
  }
  StretchBlt(tileDC, 0, 0, w, h, canvasDC.get(), 0, 0, c->Width(), c->Height(), SRCCOPY);
}
