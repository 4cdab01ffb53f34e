// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing GIF89a: an animation with local colour tables and an optional NETSCAPE2.0 looping
// block, or one still image with a global colour table. Images of any depth the 8-bit
// conversion accepts are converted first. The target file is replaced only when the whole
// stream was written.

#include <string>

#include "gif/gif_reader.h"
#include "platform/memory/global_memory.h"
#include "platform/wintypes.h"

// What a file brought beyond the images and their settings, written back as it came. Each
// array, when given, has one entry per image.
struct GIFSAVEEXTRAS {
  int nAspect = 0;
  const bool* pInterlaced = nullptr;
  const GIFEXTENSIONLIST* const* pFrameExtensions = nullptr;  // entries may be null
  const GIFEXTENSIONLIST* pTrailing = nullptr;
};

// loopValue: below 0 writes no looping block, 0 loops forever, n > 0 repeats n times.
bool WriteGifFile(const HDIB* images, int count, const int* transIndices, const int* delays,
                  const int* disposals, const POINT* positions, int canvasWidth, int canvasHeight,
                  int loopValue, const std::string& path, const GIFSAVEEXTRAS* extras = nullptr);

// transIndex -1: no transparent colour.
bool WriteGifImage(HDIB image, int transIndex, bool interlace, const std::string& path);

// An animation as it was read: the same screen size, loop count, per-image values and kept
// blocks.
bool WriteGifFile(const GIFREADRESULT& gif, const std::string& path);
