// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The canvas an APNG's frames are composed on: straight-alpha RGBA, with the one saved
// rectangle that "dispose to previous" needs.

#include <cstdint>
#include <vector>

struct CanvasRect {
  int x, y, width, height;  // inside the canvas
};

class CRgbaCanvas {
 public:
  // Transparent black; false when memory ran out.
  bool Reset(int width, int height);
  const std::uint8_t* Pixels() const { return m_pixels.data(); }
  // `src` holds rect.width x rect.height RGBA pixels. Without `over` they replace the canvas
  // pixels; with it they are laid over them by their alpha.
  void Draw(const CanvasRect& rect, const std::uint8_t* src, bool over);
  void ClearRect(const CanvasRect& rect);
  void SaveRect(const CanvasRect& rect);
  // Puts back what the last SaveRect of the same rectangle kept.
  void RestoreRect(const CanvasRect& rect);

 private:
  int m_width = 0, m_height = 0;
  std::vector<std::uint8_t> m_pixels, m_saved;
};

// Straight-alpha "source over destination" of one pixel, rounded to nearest.
void BlendOver(const std::uint8_t* src, std::uint8_t* dst);
