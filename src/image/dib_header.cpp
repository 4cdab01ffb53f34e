// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/dib.h"

#include <cstring>

// Works out the layout of a packed DIB from its header, telling the two header kinds apart by the
// size field that opens both. The pixel offset builds on the table's size, and that on the entry
// count, where a non-zero colours-used field overrides the bit depth.
WORD DIBNumColors(const void* header) {
  DWORD size;
  std::memcpy(&size, header, sizeof size);
  WORD bitCount;
  if (size == sizeof(BITMAPCOREHEADER)) {
    bitCount = static_cast<const BITMAPCOREHEADER*>(header)->bcBitCount;
  } else {
    const auto* bi = static_cast<const BITMAPINFOHEADER*>(header);
    // The colours-used field is 32 bits; the table can never hold more than a WORD counts.
    if (bi->biClrUsed != 0)
      return static_cast<WORD>(bi->biClrUsed > 0xFFFF ? 0xFFFF : bi->biClrUsed);
    bitCount = bi->biBitCount;
  }
  switch (bitCount) {
    case 1:
      return 2;
    case 4:
      return 16;
    case 8:
      return 256;
    default:
      return 0;
  }
}

WORD DIBColorTableSize(const void* header) {
  DWORD size;
  std::memcpy(&size, header, sizeof size);
  DWORD entry = size == sizeof(BITMAPCOREHEADER) ? sizeof(RGBTRIPLE) : sizeof(RGBQUAD);
  DWORD bytes = DIBNumColors(header) * entry;
  return static_cast<WORD>(bytes > 0xFFFF ? 0xFFFF : bytes);
}

std::size_t DIBPixelOffset(const BITMAPINFOHEADER* header) {
  std::size_t masks = header->biCompression == BI_BITFIELDS ? 3 * sizeof(DWORD) : 0;
  // An 8-bit image with no colours-used value gives 40 + 0 + 1024 = 1064; a 16-bit one with masks
  // and no table gives 40 + 12 = 52.
  return sizeof(BITMAPINFOHEADER) + masks + DIBColorTableSize(header);
}
