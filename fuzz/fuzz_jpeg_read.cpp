// SPDX-License-Identifier: GPL-3.0-or-later
// Jpeg files from memory through the reader.
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzpictures::SetFuzzBudget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzpictures::CTouchingSink sink;
  ReadJpegPictures(data, size, sink);
  return 0;
}
