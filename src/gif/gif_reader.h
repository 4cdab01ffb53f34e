// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading GIF87a/GIF89a files: every image becomes an 8-bit packed DIB with a 256-entry colour
// table, with the settings of the graphic control extension that preceded it.

#include <cstddef>
#include <string>
#include <vector>

#include "gif/gif_extensions.h"
#include "platform/memory/global_memory.h"

struct GIFREADIMAGE {
  HDIB hDIB = nullptr;
  int nTransIndex = -1;  // -1: no transparent colour
  int nDelay = 0;        // hundredths of a second
  int nDisposal = 0;     // 0..7 as in the file
  int nLeft = 0;
  int nTop = 0;
  bool bInterlaced = false;
  // The blocks between the previous image (or the screen) and this one, other than the graphic
  // control and the looping block, which the fields above stand for.
  GIFEXTENSIONLIST extensions;
};

// The images belong to the result until taken: set hDIB to null after taking one. Whatever is
// still held when the result goes is freed.
struct GIFREADRESULT {
  GIFREADRESULT() = default;
  ~GIFREADRESULT();
  GIFREADRESULT(GIFREADRESULT&& other) noexcept;
  GIFREADRESULT& operator=(GIFREADRESULT&& other) noexcept;
  GIFREADRESULT(const GIFREADRESULT&) = delete;
  GIFREADRESULT& operator=(const GIFREADRESULT&) = delete;
  void Clear();

  int nScreenWidth = 0;
  int nScreenHeight = 0;
  int nLoopCount = -1;  // -1: no NETSCAPE2.0 looping block
  int nAspect = 0;      // the screen's pixel aspect ratio byte
  std::vector<GIFREADIMAGE> images;
  GIFEXTENSIONLIST trailing;  // the blocks after the last image
};

// False (and an empty result) when the file is missing, not a GIF, ends before its trailer,
// holds no image, or needs more memory than can be had.
bool ReadGifFile(const std::string& path, GIFREADRESULT* result);
// The same rules over bytes already in memory (clipboard data, the fuzzer).
bool ReadGifMemory(const void* data, std::size_t size, GIFREADRESULT* result);

// A file's decoded images are bounded so that a small hostile file cannot claim the machine's
// memory: one image block may not pass imageBytes, the blocks of one file together not
// fileBytes, which by default (0) is the memory budget of the moment. A file that would pass
// either is refused as a whole.
constexpr std::size_t kDefaultGifImageBytes = std::size_t{512} << 20;
constexpr std::size_t kDefaultGifFileBytes = 0;
void SetGifReadLimits(std::size_t imageBytes, std::size_t fileBytes);
