// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/doc_colours.h"

#include <memory>
#include <vector>

#include "image/dib.h"
#include "image/frame_palettes.h"
#include "image/normalize.h"

namespace {
// Reduces a document's colours on private 8-bit copies of its frames, which replace the frames'
// images only after every copy was made and the palettes were reduced, so an earlier failure
// leaves the document untouched. The pixels of a copy start after its header and 256 table
// entries: 40 + 1024 = 1064.
constexpr std::size_t kPixelOffset = sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD);
}  // namespace

float FrameShowWeight(const CGifFrame& frame) {
  return static_cast<float>(frame.m_nDelay < 2 ? 10 : frame.m_nDelay);
}

BOOL ReduceDocumentColours(CGifViewerDoc& doc, const QUANTIZEOPTIONS& options) {
  if (options.IsOctreeDefault() && !options.bSharedPalette) return TRUE;
  const int count = doc.GetFrameCount();
  // Plain 8-bit copies with full tables, whatever depth or encoding the frames kept.
  std::vector<HDIB> copies(static_cast<std::size_t>(count), nullptr);
  auto freeCopies = [&copies] {
    for (HDIB h : copies)
      if (h) GlobalFree(h);
  };
  std::vector<INDEXEDFRAME> frames;
  // The locks keep the pixel and table pointers in `frames` valid until ReduceFramePalettes has
  // returned.
  std::vector<std::unique_ptr<CGlobalLock>> locks;
  for (int i = 0; i < count; ++i) {
    const CGifFrame* pFrame = doc.GetFrame(i);
    {
      CGlobalLock lock(pFrame->m_hDIB);
      if (lock)
        copies[static_cast<std::size_t>(i)] = ConvertTo8Bit(lock.get(), GlobalSize(pFrame->m_hDIB));
    }
    if (!copies[static_cast<std::size_t>(i)]) {
      freeCopies();
      return FALSE;
    }
    locks.push_back(std::make_unique<CGlobalLock>(copies[static_cast<std::size_t>(i)]));
    BYTE* base = locks.back()->as<BYTE>();
    const auto* bi = reinterpret_cast<const BITMAPINFOHEADER*>(base);
    INDEXEDFRAME f{};
    f.pixels = base + kPixelOffset;
    // Rows are padded to 4 bytes: a width of 5 gives (5 + 3) & ~3 = 8.
    f.stride = (static_cast<std::size_t>(bi->biWidth) + 3) & ~std::size_t{3};
    f.width = bi->biWidth;
    f.height = bi->biHeight;
    f.bBottomUp = true;
    f.table = reinterpret_cast<RGBQUAD*>(base + sizeof(BITMAPINFOHEADER));
    f.nTransIndex = pFrame->m_bTransparent ? static_cast<int>(pFrame->m_nTransIndex) : -1;
    f.nLeft = pFrame->m_nLeft;
    f.nTop = pFrame->m_nTop;
    f.weight = FrameShowWeight(*pFrame);
    frames.push_back(f);
  }
  const bool ok = ReduceFramePalettes(frames.data(), count, options);
  // Nothing uses the pointers from here on, and the copies must be unlocked before they are freed
  // or handed over.
  locks.clear();
  if (!ok) {
    freeCopies();
    return FALSE;
  }
  for (int i = 0; i < count; ++i) {
    CGifFrame* pFrame = doc.GetFrame(i);
    HDIB old = pFrame->SetImage(copies[static_cast<std::size_t>(i)]);
    if (!old) continue;  // the copy stays ours and is freed below
    GlobalFree(old);
    // The frame owns this copy now; clearing the slot keeps freeCopies from freeing it.
    copies[static_cast<std::size_t>(i)] = nullptr;
    if (pFrame->m_hPalette) DeleteObject(pFrame->m_hPalette);
    pFrame->m_hPalette = CreateDIBPalette(pFrame->m_hDIB);
    // Read back from the reduced entry, so an index that was moved there reaches the frame.
    const int trans = frames[static_cast<std::size_t>(i)].nTransIndex;
    pFrame->m_bTransparent = trans >= 0;
    if (trans >= 0) pFrame->m_nTransIndex = trans;
  }
  freeCopies();
  return TRUE;
}
