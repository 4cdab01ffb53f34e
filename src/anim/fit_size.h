// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fit to size: the best-looking optimised file no larger than a limit, found by trying colour
// counts (the pictures' own colours, then 128, 64, 32, 16) and, for each, the least lossy
// level that fits. Best looking = the highest PSNR against the pictures asked for.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "anim/optimize.h"
#include "image/colour_options.h"

struct FitSizeRequest {
  std::size_t limit = 0;            // bytes
  int level = 3;                    // optimiser level
  int maxColours = 256;             // the most colours tried (256: the pictures' own colours first)
  EDither dither = EDither::kNone;  // for the reduced colour counts
};

struct FitSizeChoice {
  int colours = 256;  // 256: the pictures' own colours
  int lossy = 0;
  std::size_t size = 0;
  double psnr = 0;  // dB against the pictures; infinity when exact
};

struct FitSizeResult {
  bool fits = false;
  FitSizeChoice chosen;             // when fits
  std::vector<std::uint8_t> bytes;  // when fits: what to write
  std::size_t smallest = 0;  // the smallest size reached (what was nearest when nothing fits)
  FitSizeChoice smallestChoice;
};

// newInput makes a fresh input for the pictures each time it is called (the search runs
// colour counts side by side on the pool, each on its own). progress(done, total) is called
// on the calling thread. False when stopped or when no file could be built at all.
bool FitToSize(const std::function<OptimizeInput()>& newInput, const FitSizeRequest& request,
               FitSizeResult* result, const std::function<void(int, int)>& progress = {},
               std::stop_token stop = {});

// PSNR (dB, RGB, over all pictures together) of an optimised GIF's pictures against the
// input's (sourceFrames: how many input pictures each frame of the file stands for);
// infinity when equal, a negative value when the file cannot be read or does not match.
double GifPicturesPsnr(const std::vector<std::uint8_t>& bytes, const std::vector<int>& sourceFrames,
                       const OptimizeInput& input);

// "500K", "2M", "1.5MB", "123456": K and M are 1024 and 1024², KB and MB 1000 and 1000² (as
// the GNU tools read them). False when not a positive size.
bool ParseByteSize(const std::string& text, std::size_t* bytes);
// Short text for a size: "498.2 KiB", "1.91 MiB", "812 bytes".
std::string ByteSizeText(std::size_t bytes);
