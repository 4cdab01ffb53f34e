// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/dib.h"

#include <cstring>
#include <vector>

#include "platform/memory/memory_budget.h"

namespace {

constexpr std::size_t kInfoHeaderBytes = sizeof(BITMAPINFOHEADER);
constexpr std::size_t kMaskBytes = 3 * sizeof(DWORD);
constexpr DWORD kMaxColors = 256;

// Reads until `count` bytes arrived or the file ended; -1 when the read itself failed.
long ReadUpTo(CFile& file, void* buffer, std::size_t count) {
  auto* p = static_cast<BYTE*>(buffer);
  std::size_t got = 0;
  while (got < count) {
    long n = file.Read(p + got, count - got);
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<long>(got);
}

bool ReadExactly(CFile& file, void* buffer, std::size_t count) {
  return ReadUpTo(file, buffer, count) == static_cast<long>(count);
}

bool ValidEncoding(WORD bitCount, DWORD compression) {
  switch (compression) {
    case BI_RGB:
      return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
             bitCount == 32;
    case BI_RLE8:
      return bitCount == 8;
    case BI_RLE4:
      return bitCount == 4;
    case BI_BITFIELDS:
      return bitCount == 16 || bitCount == 32;
    default:
      return false;
  }
}

// Sizes of the headers that extend the 40-byte one: V2 (masks), V3 (alpha mask), V4, V5.
constexpr DWORD kV2HeaderBytes = 52, kV3HeaderBytes = 56, kV4HeaderBytes = 108,
                kV5HeaderBytes = 124;

bool ExtendedHeaderSize(DWORD size) {
  return size == kV2HeaderBytes || size == kV3HeaderBytes || size == kV4HeaderBytes ||
         size == kV5HeaderBytes;
}

// The header as a 40-byte one, from a 12-, 40-byte or extended header at the file's position.
// An extended header brings its colour masks (red, green, blue, alpha) inside it; they are
// kept in `masks` when it has them.
bool ReadInfoHeader(CFile& file, BITMAPINFOHEADER* bi, bool* core, DWORD masks[4],
                    bool* headerMasks) {
  DWORD size;
  if (!ReadExactly(file, &size, sizeof size)) return false;
  *core = size == sizeof(BITMAPCOREHEADER);
  *headerMasks = false;
  if (*core) {
    BITMAPCOREHEADER bc{};
    bc.bcSize = size;
    if (!ReadExactly(file, reinterpret_cast<BYTE*>(&bc) + 4, sizeof bc - 4)) return false;
    *bi = BITMAPINFOHEADER{};
    bi->biSize = kInfoHeaderBytes;
    bi->biWidth = bc.bcWidth;
    bi->biHeight = bc.bcHeight;
    bi->biPlanes = bc.bcPlanes;
    bi->biBitCount = bc.bcBitCount;
    bi->biClrUsed = bi->biClrImportant = DIBNumColors(&bc);
    return true;
  }
  if (size != kInfoHeaderBytes && !ExtendedHeaderSize(size)) return false;
  if (!ReadExactly(file, reinterpret_cast<BYTE*>(bi) + 4, kInfoHeaderBytes - 4)) return false;
  bi->biSize = kInfoHeaderBytes;
  if (size == kInfoHeaderBytes) return true;
  BYTE rest[kV5HeaderBytes - kInfoHeaderBytes];
  if (!ReadExactly(file, rest, size - kInfoHeaderBytes)) return false;
  const std::size_t maskCount = size == kV2HeaderBytes ? 3 : 4;
  masks[3] = 0;
  std::memcpy(masks, rest, maskCount * sizeof(DWORD));
  *headerMasks = true;
  return true;
}

// Turns rows stored top-down into the bottom-up order of a packed DIB.
void FlipRows(BYTE* rows, std::size_t stride, std::size_t height) {
  std::vector<BYTE> tmp(stride);
  for (std::size_t y = 0; y < height / 2; ++y) {
    BYTE* a = rows + y * stride;
    BYTE* b = rows + (height - 1 - y) * stride;
    std::memcpy(tmp.data(), a, stride);
    std::memcpy(a, b, stride);
    std::memcpy(b, tmp.data(), stride);
  }
}

}  // namespace

HDIB ReadDIBFile(CFile& file, HPALETTE* palette) {
  return ReadDIBFileEx(file, palette, nullptr);
}

HDIB ReadDIBFileEx(CFile& file, HPALETTE* palette, DWORD* alphaMask) {
  if (palette) *palette = nullptr;
  if (alphaMask) *alphaMask = 0;
  const std::int64_t start = file.GetPosition();
  if (start < 0) return nullptr;
  BITMAPFILEHEADER bf;
  if (!ReadExactly(file, &bf, sizeof bf)) return nullptr;
  DWORD offBits = 0;
  if (bf.bfType == kBitmapFileType) {
    offBits = bf.bfOffBits;
  } else if (file.Seek(start, CFile::begin) != start) {
    return nullptr;
  }

  BITMAPINFOHEADER bi{};
  bool core = false, headerMasks = false;
  DWORD headerMask[4] = {};
  if (!ReadInfoHeader(file, &bi, &core, headerMask, &headerMasks)) return nullptr;
  // A negative height stores the rows top-down; run-length streams are always bottom-up.
  const bool topDown = !core && bi.biHeight < 0 && bi.biHeight != INT32_MIN;
  if (topDown) {
    if (bi.biCompression == BI_RLE8 || bi.biCompression == BI_RLE4) return nullptr;
    bi.biHeight = -bi.biHeight;
  }
  if (bi.biWidth <= 0 || bi.biHeight <= 0) return nullptr;
  if (!ValidEncoding(bi.biBitCount, bi.biCompression)) return nullptr;
  if (bi.biClrUsed == 0) bi.biClrUsed = DIBNumColors(&bi);
  if (bi.biClrUsed > kMaxColors) return nullptr;

  const DWORD colors = bi.biClrUsed;
  const std::size_t masks = bi.biCompression == BI_BITFIELDS ? kMaskBytes : 0;
  const std::size_t pixelOffset = kInfoHeaderBytes + masks + colors * sizeof(RGBQUAD);
  HDIB hDIB = GlobalAlloc(GHND, pixelOffset);
  if (!hDIB) return nullptr;
  bool ok = true;
  {
    CGlobalLock lock(hDIB);
    BYTE* p = lock.as<BYTE>();
    std::memcpy(p, &bi, sizeof bi);
    BYTE* table = p + kInfoHeaderBytes + masks;
    if (headerMasks)
      std::memcpy(p + kInfoHeaderBytes, headerMask, masks);
    else
      ok = ReadExactly(file, p + kInfoHeaderBytes, masks);
    if (ok && core) {
      ok = ReadExactly(file, table, colors * sizeof(RGBTRIPLE));
      // Widen in place from the last entry down, so no triple is overwritten before it moves.
      for (DWORD i = colors; ok && i-- > 0;) {
        RGBTRIPLE t;
        std::memcpy(&t, table + i * sizeof t, sizeof t);
        RGBQUAD q{t.rgbtBlue, t.rgbtGreen, t.rgbtRed, 0};
        std::memcpy(table + i * sizeof q, &q, sizeof q);
      }
    } else if (ok) {
      ok = ReadExactly(file, table, colors * sizeof(RGBQUAD));
    }
  }
  if (ok && offBits != 0) ok = file.Seek(start + offBits, CFile::begin) == start + offBits;

  // Uncompressed rows always get their full size, whatever the header says, so that nothing
  // reading the rows can pass the block's end. A run-length stream is as long as the header
  // says but no longer than the rest of the file (all of it when the header says 0).
  std::uint64_t imageSize =
      SaturatingMul(DibRowBytes(static_cast<std::uint64_t>(bi.biWidth), bi.biBitCount),
                    static_cast<std::uint64_t>(bi.biHeight));
  if (ok && (bi.biCompression == BI_RLE8 || bi.biCompression == BI_RLE4)) {
    std::int64_t here = file.GetPosition(), length = file.GetLength();
    std::uint64_t rest = here >= 0 && length > here ? static_cast<std::uint64_t>(length - here) : 0;
    imageSize = bi.biSizeImage != 0 && bi.biSizeImage < rest ? bi.biSizeImage : rest;
  }
  // Checked before the palette and the pixels are allocated; the header's size field is 32 bits.
  if (ok && imageSize > 0xFFFFFFFFu) {
    NoteMemoryRefusal(imageSize);
    ok = false;
  }
  if (ok) ok = FitsMemoryBudget(pixelOffset + imageSize);

  HPALETTE hPal = nullptr;
  if (ok) {
    {
      CGlobalLock lock(hDIB);
      lock.as<BITMAPINFOHEADER>()->biSizeImage = static_cast<DWORD>(imageSize);
    }
    hPal = CreateDIBPalette(hDIB);
    ok = hPal != nullptr;
  }
  if (ok) ok = GlobalReAlloc(hDIB, pixelOffset + imageSize, GHND) != nullptr;
  if (ok) {
    CGlobalLock lock(hDIB);
    // A file that ends early leaves the remaining pixels zero.
    ok = ReadUpTo(file, lock.as<BYTE>() + pixelOffset, imageSize) >= 0;
    if (ok && topDown)
      FlipRows(lock.as<BYTE>() + pixelOffset,
               DibRowBytes(static_cast<std::uint64_t>(bi.biWidth), bi.biBitCount),
               static_cast<std::size_t>(bi.biHeight));
  }
  if (!ok) {
    if (hPal) DeleteObject(hPal);
    GlobalFree(hDIB);
    return nullptr;
  }
  if (alphaMask && bi.biCompression == BI_BITFIELDS) *alphaMask = headerMask[3];
  if (palette)
    *palette = hPal;
  else
    DeleteObject(hPal);
  return hDIB;
}

bool WriteDIBFile(CWriteSink& file, HDIB hDIB) {
  if (!hDIB) return false;
  CGlobalLock lock(hDIB);
  if (!lock) return false;
  const std::size_t size = GlobalSize(hDIB);
  if (size < kInfoHeaderBytes) return false;
  BITMAPFILEHEADER bf{};
  bf.bfType = kBitmapFileType;
  bf.bfSize = static_cast<DWORD>(size + sizeof bf);
  // The pixels follow the masks of a bit-field image too, not only header and table.
  bf.bfOffBits = static_cast<DWORD>(sizeof bf + DIBPixelOffset(lock.as<BITMAPINFOHEADER>()));
  return file.Write(&bf, sizeof bf) && file.Write(lock.get(), size);
}

HPALETTE CreateDIBPalette(HDIB hDIB) {
  if (!hDIB) return nullptr;
  CGlobalLock lock(hDIB);
  if (!lock || GlobalSize(hDIB) < kInfoHeaderBytes) return nullptr;
  const auto* bi = lock.as<BITMAPINFOHEADER>();
  if (bi->biSize != kInfoHeaderBytes) return nullptr;
  const WORD n = DIBNumColors(bi);
  std::vector<BYTE> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * (n ? n : 256));
  auto* lp = reinterpret_cast<LOGPALETTE*>(storage.data());
  lp->palVersion = kPaletteVersion;
  if (n > 0) {
    const std::size_t tableAt = DIBPixelOffset(bi) - DIBColorTableSize(bi);
    if (GlobalSize(hDIB) < tableAt + std::size_t{n} * sizeof(RGBQUAD)) return nullptr;
    const BYTE* table = lock.as<BYTE>() + tableAt;
    lp->palNumEntries = n;
    for (WORD i = 0; i < n; ++i) {
      RGBQUAD q;
      std::memcpy(&q, table + i * sizeof q, sizeof q);
      lp->palPalEntry[i] = {q.rgbRed, q.rgbGreen, q.rgbBlue, 0};
    }
  } else if (bi->biBitCount == 16 || bi->biBitCount == 24 || bi->biBitCount == 32) {
    // 3-3-2 levels for images without a table: red and green in eight steps, blue in four.
    lp->palNumEntries = 256;
    for (int i = 0; i < 256; ++i) {
      int r = i & 7, g = (i >> 3) & 7, b = i >> 6;
      lp->palPalEntry[i] = {static_cast<BYTE>(32 * r), static_cast<BYTE>(32 * g),
                            static_cast<BYTE>(64 * b), 0};
    }
    lp->palPalEntry[255] = {255, 255, 255, 0};
  } else {
    return nullptr;
  }
  return CreatePalette(lp);
}

bool GetDIBPixel(HDIB hDIB, int y, int x, BYTE* value) {
  *value = 0;
  if (!hDIB) return false;
  CGlobalLock lock(hDIB);
  const std::size_t blockSize = GlobalSize(hDIB);
  if (!lock || blockSize < kInfoHeaderBytes) return false;
  const auto* bi = lock.as<BITMAPINFOHEADER>();
  if (bi->biSize != kInfoHeaderBytes || bi->biWidth <= 0 || bi->biHeight <= 0) return false;
  if (static_cast<DWORD>(y) >= static_cast<DWORD>(bi->biHeight) ||
      static_cast<DWORD>(x) >= static_cast<DWORD>(bi->biWidth))
    return false;
  const std::uint64_t offset =
      std::uint64_t{static_cast<DWORD>(x)} * (bi->biBitCount / 8) +
      DibRowBytes(static_cast<std::uint64_t>(bi->biWidth), bi->biBitCount) *
          static_cast<std::uint64_t>(bi->biHeight - y - 1);
  if (bi->biSizeImage != 0 && offset >= bi->biSizeImage) return false;
  const std::size_t pixels = DIBPixelOffset(bi);
  if (pixels >= blockSize || offset >= blockSize - pixels) return false;
  *value = lock.as<BYTE>()[pixels + offset];
  return true;
}
