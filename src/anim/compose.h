// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Direct composition of GIF frames onto one RGBA canvas: what a viewer shows after each frame.
// Nothing is allocated per frame; palettes become 256-entry lookup tables once per frame, and
// the row loops carry no per-pixel branches.

#include <cstddef>
#include <cstdint>
#include <memory>

// One pixel: bytes R, G, B, A in memory order (r | g << 8 | b << 16 | a << 24 on little-endian
// machines, the only kind this builds for). Opaque colours always carry alpha 255, so the word 0
// is exactly "transparent".
using Rgba = std::uint32_t;
constexpr Rgba MakeRgba(unsigned r, unsigned g, unsigned b, unsigned a = 255) {
  return (r & 0xFFu) | (g & 0xFFu) << 8 | (b & 0xFFu) << 16 | (a & 0xFFu) << 24;
}
constexpr unsigned RgbaRed(Rgba v) {
  return v & 0xFF;
}
constexpr unsigned RgbaGreen(Rgba v) {
  return (v >> 8) & 0xFF;
}
constexpr unsigned RgbaBlue(Rgba v) {
  return (v >> 16) & 0xFF;
}
constexpr unsigned RgbaAlpha(Rgba v) {
  return v >> 24;
}

// How a frame's transparent colour is applied: by its index (what the file says and every
// viewer does), or by its colour (the preview's rule: every pixel whose colour equals the
// transparent entry's shows the canvas, whatever its index).
enum class TransparencyRule { kByIndex, kByColour };

struct ColorLut {
  Rgba entry[256];
  bool hasTransparent = false;
};

// rgb: `count` (0..256) triples R, G, B; entries past them are opaque black. transIndex -1 (or
// outside 0..255): none.
void BuildColorLut(const std::uint8_t* rgb, int count, int transIndex, TransparencyRule rule,
                   ColorLut* lut);
// Makes every entry of the given colour (alpha ignored) transparent.
void MakeColourTransparent(ColorLut* lut, Rgba colour);

// A frame of palette indices; rows top first, `stride` bytes apart (negative for rows stored
// bottom first). The rectangle may reach outside the canvas or start at negative offsets: what
// falls off is clipped.
struct IndexedFrame {
  const std::uint8_t* pixels = nullptr;
  std::ptrdiff_t stride = 0;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  const ColorLut* lut = nullptr;
  int disposal = 0;  // 0..7 as in the file
};

// A frame of RGBA pixels (the word 0 transparent), for images that are not indexed.
struct RgbaFrame {
  const Rgba* pixels = nullptr;
  std::ptrdiff_t stride = 0;  // in pixels
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int disposal = 0;
};

// Disposal, applied when the next frame is drawn: 0 and 1 keep the frame, 2 fills its
// rectangle (clipped) with the background, 3 puts back what was under it; 4..7, undefined in
// the format, are taken as 3, as the preview always has.
class CFrameComposer {
 public:
  CFrameComposer() = default;
  CFrameComposer(const CFrameComposer&) = delete;
  CFrameComposer& operator=(const CFrameComposer&) = delete;

  // A canvas of width × height filled with background; the buffers are kept when the size does
  // not change. False when the size is not positive or the memory cannot be had.
  bool Reset(int width, int height, Rgba background);
  // Back to the background with nothing pending: the start of a pass.
  void Restart();

  // Applies the previous frame's disposal, then draws this one: Pixels() then shows it, until
  // the next call. A frame with no pixels draws nothing but still disposes.
  void Draw(const IndexedFrame& frame);
  void Draw(const RgbaFrame& frame);

  // Becomes a copy of other, so that drawing on goes on exactly as it would on other (a
  // checkpoint to resume from). False when the memory cannot be had.
  bool CopyFrom(const CFrameComposer& other);

  const Rgba* Pixels() const { return m_pCanvas.get(); }
  Rgba* MutablePixels() { return m_pCanvas.get(); }
  int Width() const { return m_nWidth; }
  int Height() const { return m_nHeight; }
  Rgba Background() const { return m_background; }
  // Bytes held by a composer of that size at most (canvas and the saved rectangle).
  static std::uint64_t MemoryBytes(int width, int height);

 private:
  struct Clip {
    int x = 0, y = 0, w = 0, h = 0;  // on the canvas
    int srcX = 0, srcY = 0;          // into the frame
    bool Empty() const { return w <= 0 || h <= 0; }
  };
  Clip ClipFrame(int left, int top, int width, int height) const;
  // Disposal of the frame drawn last, then saving what this one covers when it restores.
  void BeginFrame(const Clip& clip, int disposal);

  std::unique_ptr<Rgba[]> m_pCanvas;
  std::unique_ptr<Rgba[]> m_pSaved;  // canvas-sized, allocated the first time it is needed
  int m_nWidth = 0;
  int m_nHeight = 0;
  Rgba m_background = 0;
  Clip m_pending;  // the last frame's rectangle
  int m_nPendingDisposal = 0;
};
