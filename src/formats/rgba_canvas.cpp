// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/rgba_canvas.h"

#include <cstring>
#include <new>

namespace {
// Keeps a picture as tightly packed RGBA rows and changes rectangles of it in place. Each
// rectangle method finds a row at (y * width + x) * 4 and trusts the caller that the rectangle
// lies inside the canvas. Reset comes first, since it sets the size that the other methods
// calculate with.
constexpr std::size_t kPixelBytes = 4;
}

bool CRgbaCanvas::Reset(int width, int height) {
  try {
    m_pixels.assign(
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kPixelBytes, 0);
    // Without this, a RestoreRect after Reset could bring back pixels of the earlier canvas.
    m_saved.clear();
  } catch (const std::bad_alloc&) {
    return false;
  }
  m_width = width;
  m_height = height;
  return true;
}

void BlendOver(const std::uint8_t* src, std::uint8_t* dst) {
  const unsigned sa = src[3];
  if (sa == 255) {
    std::memcpy(dst, src, kPixelBytes);
    return;
  }
  // A clear source leaves the pixel alone. It also keeps a255 at 255 or more below, so the
  // division cannot meet zero.
  if (sa == 0) return;
  const unsigned da = dst[3];
  // Alpha of the result in 255ths squared, so the colour division keeps its precision.
  const unsigned a255 = sa * 255 + da * (255 - sa);
  // Each colour is weighted by its alpha, and half the divisor is added to round. For 200 at alpha
  // 128 over an opaque 100, a255 is 65025 and num is 9766500, which gives 150.
  for (int c = 0; c < 3; ++c) {
    const unsigned num = src[c] * sa * 255 + dst[c] * da * (255 - sa);
    dst[c] = static_cast<std::uint8_t>((num + a255 / 2) / a255);
  }
  dst[3] = static_cast<std::uint8_t>((a255 + 127) / 255);
}

void CRgbaCanvas::Draw(const CanvasRect& rect, const std::uint8_t* src, bool over) {
  const std::size_t rowBytes = static_cast<std::size_t>(rect.width) * kPixelBytes;
  for (int y = 0; y < rect.height; ++y) {
    std::uint8_t* dst = m_pixels.data() +
                        (static_cast<std::size_t>(rect.y + y) * static_cast<std::size_t>(m_width) +
                         static_cast<std::size_t>(rect.x)) *
                            kPixelBytes;
    const std::uint8_t* row = src + static_cast<std::size_t>(y) * rowBytes;
    if (!over) {
      std::memcpy(dst, row, rowBytes);
      continue;
    }
    for (int x = 0; x < rect.width; ++x) BlendOver(row + x * kPixelBytes, dst + x * kPixelBytes);
  }
}

void CRgbaCanvas::ClearRect(const CanvasRect& rect) {
  const std::size_t rowBytes = static_cast<std::size_t>(rect.width) * kPixelBytes;
  for (int y = 0; y < rect.height; ++y)
    std::memset(m_pixels.data() +
                    (static_cast<std::size_t>(rect.y + y) * static_cast<std::size_t>(m_width) +
                     static_cast<std::size_t>(rect.x)) *
                        kPixelBytes,
                0, rowBytes);
}

void CRgbaCanvas::SaveRect(const CanvasRect& rect) {
  const std::size_t rowBytes = static_cast<std::size_t>(rect.width) * kPixelBytes;
  m_saved.resize(rowBytes * static_cast<std::size_t>(rect.height));
  for (int y = 0; y < rect.height; ++y)
    std::memcpy(m_saved.data() + static_cast<std::size_t>(y) * rowBytes,
                m_pixels.data() +
                    (static_cast<std::size_t>(rect.y + y) * static_cast<std::size_t>(m_width) +
                     static_cast<std::size_t>(rect.x)) *
                        kPixelBytes,
                rowBytes);
}

// Does nothing when no pixels are saved. Otherwise the rectangle must have the saved one's size,
// because Draw reads width * height pixels from m_saved.
void CRgbaCanvas::RestoreRect(const CanvasRect& rect) {
  if (m_saved.empty()) return;
  Draw(rect, m_saved.data(), false);
}
