// SPDX-License-Identifier: GPL-3.0-or-later
// Clips from memory through libavformat, libavcodec and the sampler.
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzpictures::SetFuzzBudget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzpictures::CTouchingSink sink;
  VideoOptions options;
  options.durationSeconds = 2;
  ReadVideoPicturesFromMemory(data, size, options, sink);
  return 0;
}
