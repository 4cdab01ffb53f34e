// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shown pictures straight from a GIF, streaming: a scan locates every image, the images are
// decoded on the pool into a few slots, and composition runs in frame order on the calling
// thread. Memory is the canvas and the slots, never the whole file or every frame, and the
// pictures are the same whatever the number of threads.

#include <cstdint>
#include <stop_token>
#include <vector>

#include "anim/doc_frames.h"
#include "gif/gif_scan.h"

struct GifComposeOptions {
  Rgba background = 0;  // transparent
  TransparencyRule rule = TransparencyRule::kByIndex;
  int threads = 0;  // 0: GetThreadCount()
  std::stop_token stop;
};

enum class GifComposeResult { kOk, kStopped, kNoMemory, kReadFailed };

// Bytes a streaming composition of that scan holds at most with the given thread count.
std::uint64_t GifComposeMemoryBytes(const GifScan& scan, int threads);

// Composes every frame of a scanned GIF and hands each shown picture to the sink (false from
// it: kStopped). The canvas is the logical screen's size; a screen of width or height 0 takes
// 1 there, so that a picture exists. repairs, when given, receives what the reader would note
// of the damage repaired in the frames composed and the scan's stray bytes, in file order.
GifComposeResult ComposeGifFrames(const CGifBytes& bytes, const GifScan& scan,
                                  const GifComposeOptions& options, const ShownPictureSink& sink,
                                  std::vector<GIFREPAIR>* repairs = nullptr);
