// SPDX-License-Identifier: GPL-3.0-or-later
// A frames block as another process may have put it on the clipboard: parsed, turned into
// frames and pasted into a document, whose every pixel is then read.
#include <cstdint>
#include <span>

#include "image/dib.h"
#include "view/strip/frames_block.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FRAMESBLOCK block;
  if (!ParseFramesBlock(std::span(data, size), &block)) return 0;
  auto frames = MakeFramesFromBlock(block);
  CGifViewerDoc doc;
  InsertBlockFrames(doc, 0, frames, block);
  for (int i = 0; i < doc.GetFrameCount(); ++i) {
    const CGifFrame* f = doc.GetFrame(i);
    BYTE v = 0;
    for (int y = 0; y < f->m_nHeight; ++y)
      for (int x = 0; x < f->m_nWidth; ++x) GetDIBPixel(f->m_hDIB, y, x, &v);
  }
  return 0;
}
