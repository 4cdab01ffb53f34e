// SPDX-License-Identifier: GPL-3.0-or-later
// Png files from memory through the reader, APNG frames and their composition included.
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzpictures::SetFuzzBudget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzpictures::CTouchingSink sink;
  ReadPngPictures(data, size, sink);
  return 0;
}
