// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The document's frames through the direct composition: what the preview shows.

#include <cstdint>
#include <functional>
#include <vector>

#include "anim/compose.h"
#include "model/gif_viewer_doc.h"

// Draws document frames (packed DIBs with the frame's palette) onto a composer. Uncompressed
// 8-bit images are read in place; other depths and run-length images go through one reused
// scratch buffer. Transparency follows the given rule; the colour rule takes the transparent
// colour from the frame's palette, as the preview always has.
class CDocFrameDrawer {
 public:
  explicit CDocFrameDrawer(TransparencyRule rule = TransparencyRule::kByColour) : m_rule(rule) {}
  void Draw(CFrameComposer& composer, const CGifFrame& frame);

 private:
  // False when the frame has no pixels that can be drawn.
  bool DrawIndexed(CFrameComposer& composer, const CGifFrame& frame);
  bool DrawConverted(CFrameComposer& composer, const CGifFrame& frame);
  // The transparent colour of a transparent frame, as 0x00BBGGRR-free RGBA; false for none.
  static bool TransparentColour(const CGifFrame& frame, Rgba* colour);

  TransparencyRule m_rule;
  ColorLut m_lut;
  std::vector<Rgba> m_scratch;
};

// One shown picture: the canvas after frame `index`, valid during the call.
struct ShownPicture {
  int index = 0;
  const Rgba* pixels = nullptr;  // width × height, rows top first, no padding
  int width = 0;
  int height = 0;
  int delay = 0;  // hundredths of a second
};
// False from the sink stops the run.
using ShownPictureSink = std::function<bool(const ShownPicture&)>;

// Composes the document's frames in order onto a canvas of the document's size filled with
// background; false when the canvas cannot be had or the sink stopped.
bool ComposeDocumentFrames(const CGifViewerDoc& doc, Rgba background, TransparencyRule rule,
                           const ShownPictureSink& sink);
