// SPDX-License-Identifier: GPL-3.0-or-later
#include "anim/read_frames.h"

#include <cstring>

#include "platform/wintypes.h"

// Turns a read image's 8-bit DIB into an IndexedFrame and hands it to the composer. The colour
// table goes into the caller's lut, which the frame points to during the draw. If the handle
// cannot be locked or a side is not positive, the frame is still drawn, with position and disposal
// but no pixels.
void DrawGifReadImage(CFrameComposer& composer, const GIFREADIMAGE& image, ColorLut* lut) {
  IndexedFrame frame;
  frame.left = image.nLeft;
  frame.top = image.nTop;
  frame.disposal = image.nDisposal;
  CGlobalLock lock(image.hDIB);
  BITMAPINFOHEADER bi{};
  if (lock) std::memcpy(&bi, lock.get(), sizeof bi);
  if (lock && bi.biWidth > 0 && bi.biHeight > 0) {
    const auto* quads = lock.as<const BYTE>() + sizeof bi;
    std::uint8_t rgb[256 * 3];
    for (int i = 0; i < 256; ++i) {
      // Table entries are stored blue, green, red, so red comes from byte 2.
      rgb[3 * i] = quads[4 * i + 2];
      rgb[3 * i + 1] = quads[4 * i + 1];
      rgb[3 * i + 2] = quads[4 * i];
    }
    BuildColorLut(rgb, 256, image.nTransIndex, TransparencyRule::kByIndex, lut);
    const std::size_t stride = static_cast<std::size_t>(DibRowBytes(bi.biWidth, 8));
    // Rows are stored bottom first: the top row is the last.
    frame.pixels = quads + 256 * 4 + stride * static_cast<std::size_t>(bi.biHeight - 1);
    frame.stride = -static_cast<std::ptrdiff_t>(stride);
    frame.width = bi.biWidth;
    frame.height = bi.biHeight;
    frame.lut = lut;
  }
  composer.Draw(frame);
}
