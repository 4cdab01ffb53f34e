// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <string>

#include "cli/cli_io.h"
#include "cli/commands.h"
#include "image/dib.h"

namespace {

// Reads a BMP and prints its header fields on one line, as JSON or as text. A compression value
// outside the listed ones is named "unknown", so both forms have a word for it.
const char* CompressionName(DWORD compression) {
  switch (compression) {
    case BI_RGB:
      return "none";
    case BI_RLE8:
      return "rle8";
    case BI_RLE4:
      return "rle4";
    case BI_BITFIELDS:
      return "bitfields";
    default:
      return "unknown";
  }
}

}  // namespace

int PrintBmpInfo(const CliInput& in, bool json) {
  CFile file;
  HDIB hDIB = file.Open(in.Path(), CFile::modeRead) ? ReadDIBFile(file, nullptr) : nullptr;
  if (!hDIB) return in.ReadFailed("GIF or BMP");
  BITMAPINFOHEADER bi;
  {
    CGlobalLock lock(hDIB);
    // The header is copied because the block it lies in is freed before anything is printed.
    bi = *lock.as<BITMAPINFOHEADER>();
  }
  GlobalFree(hDIB);
  if (json) {
    // The only string put into the JSON comes from CompressionName, so nothing needs escaping.
    // Height is printed with whatever sign the header holds.
    std::printf(
        "{\"format\":\"bmp\",\"width\":%d,\"height\":%d,\"bitCount\":%u,"
        "\"compression\":\"%s\",\"colorsUsed\":%u}\n",
        bi.biWidth, bi.biHeight, bi.biBitCount, CompressionName(bi.biCompression), bi.biClrUsed);
  } else {
    std::printf("%s: BMP %d x %d, %u bits per pixel, compression %s, %u colours used\n",
                in.Name().c_str(), bi.biWidth, bi.biHeight, bi.biBitCount,
                CompressionName(bi.biCompression), bi.biClrUsed);
  }
  return 0;
}
