// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/rle.h"

// Decodes an RLE stream in two-byte codes: a nonzero first byte is a run length, a zero first byte
// turns the second into an escape. All codes share the write position x, y, and x is never moved
// past width, so a long run is cut at the row's edge.
RleResult ExpandRle(const BYTE* data, std::size_t size, int bitCount, LONG width, LONG height,
                    BYTE* rows, std::size_t stride) {
  const BYTE* p = data;
  const BYTE* end = data + size;
  LONG x = 0;
  LONG y = 0;
  // One pixel of a run: RLE4 alternates the high and the low nibble.
  auto pixel = [bitCount](const BYTE* bytes, int i) -> BYTE {
    if (bitCount == 8) return bytes[i];
    BYTE b = bytes[i / 2];
    return static_cast<BYTE>((i & 1) ? b & 15 : b >> 4);
  };
  for (;;) {
    if (end - p < 2) return RleResult::kOutOfData;
    const BYTE n = p[0];
    const BYTE v = p[1];
    p += 2;
    // A row end or delta can leave y equal to height. Only the end code passes then, so no write
    // below uses a row outside the image.
    if (y >= height && !(n == 0 && v == 1)) return RleResult::kLeftImage;
    if (n > 0) {
      for (int i = 0; i < n && x < width; ++i)
        rows[stride * y + x++] = bitCount == 8 ? v : static_cast<BYTE>((i & 1) ? v & 15 : v >> 4);
      continue;
    }
    switch (v) {
      case 0:
        x = 0;
        ++y;
        break;
      case 1:
        return RleResult::kEnd;
      case 2: {
        if (end - p < 2) return RleResult::kOutOfData;
        x = x + p[0] < width ? x + p[0] : width;
        y = y + p[1] < height ? y + p[1] : height;
        p += 2;
        break;
      }
      default: {
        // An absolute run: v pixels, its bytes padded to a 16-bit boundary.
        const std::size_t bytes = bitCount == 8 ? v : (v + 1u) / 2;
        // For RLE4, v = 5 takes 3 bytes, padded to 4.
        const std::size_t padded = bytes + (bytes & 1);
        if (static_cast<std::size_t>(end - p) < bytes) return RleResult::kOutOfData;
        for (int i = 0; i < v && x < width; ++i) rows[stride * y + x++] = pixel(p, i);
        // A last run without its pad byte is accepted; p then stops at end.
        p += static_cast<std::size_t>(end - p) < padded ? bytes : padded;
        break;
      }
    }
  }
}
