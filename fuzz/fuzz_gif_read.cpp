// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the GIF reader: any bytes must give a result or a clean failure.
#include <cstddef>
#include <cstdint>

#include "gif/gif_reader.h"
#include "platform/wintypes.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Small caps keep each input fast (ten million inputs in half an hour) and far below the
  // fuzzer's memory limit; larger images only run the same loops for longer.
  SetGifReadLimits(std::size_t{64} << 10, std::size_t{256} << 10);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  GIFREADRESULT result;
  if (!ReadGifMemory(data, size, &result)) return 0;
  // Every block must hold what its header promises; the last byte shows it to the sanitizers.
  unsigned sum = 0;
  for (const GIFREADIMAGE& image : result.images) {
    CGlobalLock lock(image.hDIB);
    const auto* bi = lock.as<BITMAPINFOHEADER>();
    const std::size_t bytes = DibRowBytes(bi->biWidth, 8) * bi->biHeight + 1064;
    if (GlobalSize(image.hDIB) < bytes) __builtin_trap();
    sum += lock.as<std::uint8_t>()[bytes - 1];
  }
  return static_cast<int>(sum & 0);
}
