// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writers of shown pictures to other formats: one PNG, an APNG, an animated WebP, an H.264 MP4.
// Pictures are full-canvas RGBA (straight alpha, rows top-down, no padding). The animation
// writers take the pictures one at a time and give the finished file's bytes.

#include <cstdint>
#include <memory>
#include <vector>

#include "formats/picture_stream.h"

struct AnimationFormat {
  int width = 0;
  int height = 0;
  int frameCount = 0;  // the pictures that will be added; an APNG states it before the first
  int loopCount = 0;   // as a GIF's looping block counts: -1 once, 0 forever, n repeats
  int quality = -1;    // WebP: -1 lossless, 0..100 lossy
};

class CAnimationWriter {
 public:
  virtual ~CAnimationWriter() = default;
  virtual FormatResult Add(const std::uint8_t* rgba, int delayCs) = 0;
  // The whole file once every picture was added.
  virtual FormatResult Finish(std::vector<std::uint8_t>* bytes) = 0;
};

std::unique_ptr<CAnimationWriter> MakeApngWriter(const AnimationFormat& format);
std::unique_ptr<CAnimationWriter> MakeWebpWriter(const AnimationFormat& format);
// Frames keep the pictures' timing; sizes are padded to even numbers with the edge pixels, as
// 4:2:0 video needs; transparent pixels show black.
std::unique_ptr<CAnimationWriter> MakeMp4Writer(const AnimationFormat& format);

// One picture as a PNG: RGB when every pixel is opaque, RGBA otherwise.
FormatResult EncodePng(const std::uint8_t* rgba, int width, int height,
                       std::vector<std::uint8_t>* bytes);
