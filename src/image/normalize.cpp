// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/normalize.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "image/colour_reduce.h"
#include "image/dib.h"
#include "image/quantize.h"
#include "image/rle.h"
#include "platform/memory/memory_budget.h"
#include "platform/memory/scratch_heap.h"

namespace {

constexpr std::size_t kHeaderBytes = sizeof(BITMAPINFOHEADER);
constexpr std::size_t kTableBytes = 256 * sizeof(RGBQUAD);
constexpr std::size_t kOutputPixelOffset = kHeaderBytes + kTableBytes;
constexpr int kMaxTableColors = 256;

std::size_t Stride8(LONG width) {
  return (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
}

// Input pixels: the bytes [begin, end) of the caller's buffer, never read past.
struct Source {
  const BYTE* begin;
  const BYTE* end;
  std::size_t size() const { return static_cast<std::size_t>(end - begin); }
};

BITMAPINFOHEADER* AllocOutput(const BITMAPINFOHEADER& in, DWORD colors) {
  std::size_t bytes =
      kOutputPixelOffset + Stride8(in.biWidth) * static_cast<std::size_t>(in.biHeight);
  auto* out = static_cast<BITMAPINFOHEADER*>(ProcessHeapAlloc(bytes, true));
  if (!out) return nullptr;
  out->biSize = kHeaderBytes;
  out->biWidth = in.biWidth;
  out->biHeight = in.biHeight;
  out->biPlanes = 1;
  out->biBitCount = 8;
  out->biClrUsed = colors;
  return out;
}

BYTE* OutputRows(BITMAPINFOHEADER* out) {
  return reinterpret_cast<BYTE*>(out) + kOutputPixelOffset;
}

void Unpack1(const BYTE* src, BYTE* dst, LONG width) {
  // Four pixel bytes per nibble, most significant bit first.
  static constexpr auto kNibble = [] {
    std::array<std::array<BYTE, 4>, 16> t{};
    for (int v = 0; v < 16; ++v)
      for (int b = 0; b < 4; ++b) t[v][b] = static_cast<BYTE>((v >> (3 - b)) & 1);
    return t;
  }();
  LONG whole = width / 8;
  for (LONG i = 0; i < whole; ++i, dst += 8) {
    BYTE b = src[i];
    std::memcpy(dst, kNibble[b >> 4].data(), 4);
    std::memcpy(dst + 4, kNibble[b & 15].data(), 4);
  }
  for (LONG i = 0; i < width % 8; ++i) dst[i] = static_cast<BYTE>((src[whole] >> (7 - i)) & 1);
}

void Unpack4(const BYTE* src, BYTE* dst, LONG width) {
  for (LONG x = 0; x < width; ++x)
    dst[x] = static_cast<BYTE>((x & 1) ? src[x / 2] & 15 : src[x / 2] >> 4);
}

// A damaged stream keeps the pixels that decoded and leaves the rest 0: the image converts to
// what the editor shows of it, as a short uncompressed file does.
void DecodeRle(const Source& src, int bitCount, LONG width, LONG height, BYTE* rows) {
  ExpandRle(src.begin, src.size(), bitCount, width, height, rows, Stride8(width));
}

BITMAPINFOHEADER* NormalizeIndexed(const BITMAPINFOHEADER& bi, const BYTE* dib,
                                   const Source& pixels) {
  DWORD colors = bi.biClrUsed ? bi.biClrUsed : DWORD{1} << bi.biBitCount;
  BITMAPINFOHEADER* out = AllocOutput(bi, colors);
  if (!out) return nullptr;
  std::memcpy(reinterpret_cast<BYTE*>(out) + kHeaderBytes, dib + kHeaderBytes,
              colors * sizeof(RGBQUAD));
  BYTE* rows = OutputRows(out);
  const std::size_t stride = Stride8(bi.biWidth);
  const std::size_t srcRow = DibRowBytes(bi.biWidth, bi.biBitCount);
  bool ok = true;
  if (bi.biWidth == 0 || bi.biHeight == 0) {
    // A GIF may hold an image without pixels; it keeps its table so it can be written back.
  } else if (bi.biCompression == BI_RGB) {
    if (pixels.size() / srcRow < static_cast<std::size_t>(bi.biHeight)) {
      ok = false;
    } else {
      for (LONG y = 0; y < bi.biHeight; ++y) {
        const BYTE* s = pixels.begin + srcRow * y;
        BYTE* d = rows + stride * y;
        if (bi.biBitCount == 1)
          Unpack1(s, d, bi.biWidth);
        else if (bi.biBitCount == 4)
          Unpack4(s, d, bi.biWidth);
        else
          CopyLeavingZeros(d, s, srcRow);
      }
    }
  } else {
    Source stream = pixels;
    if (bi.biSizeImage != 0 && bi.biSizeImage < stream.size())
      stream.end = stream.begin + bi.biSizeImage;
    DecodeRle(stream, bi.biBitCount, bi.biWidth, bi.biHeight, rows);
  }
  if (!ok) {
    ProcessHeapFree(out);
    return nullptr;
  }
  return out;
}

struct ChannelShift {
  DWORD mask;
  int left;
  int right;
};

ChannelShift ShiftFor(DWORD mask) {
  int top = std::bit_width(mask) - 1;
  if (mask < 0x80) return {mask, 7 - top, 0};
  return {mask, 0, top > 7 ? top - 7 : 0};
}

BYTE Channel(DWORD pixel, const ChannelShift& c) {
  return static_cast<BYTE>(((pixel & c.mask) << c.left) >> c.right);
}

bool AllZero(const BYTE* p, std::size_t n) {
  return n == 0 || (p[0] == 0 && std::memcmp(p, p + 1, n - 1) == 0);
}

// 16- and 32-bit rows turned into 24-bit rows one at a time, as the quantiser asks for them.
struct DeepRows {
  const BYTE* pixels;
  std::size_t srcRow;
  LONG width;
  int bytesPerPixel;
  ChannelShift red, green, blue;
};

const BYTE* ReadDeepRow(const void* context, int y, BYTE* buffer) {
  const auto& rows = *static_cast<const DeepRows*>(context);
  const BYTE* s = rows.pixels + rows.srcRow * static_cast<std::size_t>(y);
  // Every mask maps 0 to 0: the zero rows of a short file need no per-pixel work.
  if (AllZero(s, rows.srcRow)) {
    std::memset(buffer, 0, static_cast<std::size_t>(rows.width) * 3);
    return buffer;
  }
  BYTE* d = buffer;
  for (LONG x = 0; x < rows.width; ++x, s += rows.bytesPerPixel, d += 3) {
    DWORD v = s[0] | (DWORD{s[1]} << 8);
    if (rows.bytesPerPixel == 4) v |= (DWORD{s[2]} << 16) | (DWORD{s[3]} << 24);
    d[0] = Channel(v, rows.blue);
    d[1] = Channel(v, rows.green);
    d[2] = Channel(v, rows.red);
  }
  return buffer;
}

struct Rows24 {
  const BYTE* pixels;
  std::size_t srcRow;
};

const BYTE* ReadRow24(const void* context, int y, BYTE*) {
  const auto& rows = *static_cast<const Rows24*>(context);
  return rows.pixels + rows.srcRow * static_cast<std::size_t>(y);
}

// The chosen reduction of 24-bit rows (as stored, bottom-up) into `out`; -1 when memory ran out.
int ReduceWithOptions(const BYTE* bgr, std::size_t stride, const BITMAPINFOHEADER& bi,
                      const QUANTIZEOPTIONS& options, BITMAPINFOHEADER* out) {
  const REMAPSOURCE src{bgr, stride, bi.biWidth, bi.biHeight, true};
  return ReduceColours(src, options, OutputRows(out), Stride8(bi.biWidth),
                       reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(out) + kHeaderBytes));
}

// Every row through `read` into one packed block, for the reductions that visit pixels more
// than twice or out of order.
std::unique_ptr<BYTE[]> GatherRows(QuantizeRowReader read, const void* context, LONG width,
                                   LONG height, std::size_t stride) {
  std::unique_ptr<BYTE[]> rows(new (std::nothrow) BYTE[stride * static_cast<std::size_t>(height)]);
  if (!rows) return rows;
  for (LONG y = 0; y < height; ++y) {
    BYTE* d = rows.get() + stride * static_cast<std::size_t>(y);
    const BYTE* s = read(context, y, d);
    if (s != d) std::memcpy(d, s, static_cast<std::size_t>(width) * 3);
  }
  return rows;
}

BITMAPINFOHEADER* NormalizeTrueColor(const BITMAPINFOHEADER& bi, const BYTE* dib, std::size_t size,
                                     const Source& pixels, const QUANTIZEOPTIONS& options) {
  const std::size_t height = static_cast<std::size_t>(bi.biHeight);
  const std::size_t srcRow = DibRowBytes(bi.biWidth, bi.biBitCount);
  if (pixels.size() / srcRow < height) return nullptr;

  QuantizeRowReader read = ReadRow24;
  const Rows24 rows24{pixels.begin, srcRow};
  const void* context = &rows24;
  DeepRows deep{};
  if (bi.biBitCount != 24) {
    DWORD masks[3];  // red, green, blue
    if (bi.biCompression == BI_BITFIELDS) {
      if (size < kHeaderBytes + sizeof masks) return nullptr;
      std::memcpy(masks, dib + kHeaderBytes, sizeof masks);
    } else if (bi.biCompression == BI_RGB) {
      if (bi.biBitCount == 16) {
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
      } else {
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
      }
    } else {
      return nullptr;
    }
    if (!masks[0] || !masks[1] || !masks[2]) return nullptr;
    deep = DeepRows{pixels.begin,       srcRow,
                    bi.biWidth,         bi.biBitCount / 8,
                    ShiftFor(masks[0]), ShiftFor(masks[1]),
                    ShiftFor(masks[2])};
    read = ReadDeepRow;
    context = &deep;
  } else if (bi.biCompression != BI_RGB) {
    return nullptr;
  }

  BITMAPINFOHEADER* out = AllocOutput(bi, 0);
  int colors = -1;
  if (out && !options.IsOctreeDefault()) {
    if (read == ReadRow24) {
      colors = ReduceWithOptions(pixels.begin, srcRow, bi, options, out);
    } else {
      const std::size_t stride = static_cast<std::size_t>(bi.biWidth) * 3;
      std::unique_ptr<BYTE[]> rows = GatherRows(read, context, bi.biWidth, bi.biHeight, stride);
      if (rows) colors = ReduceWithOptions(rows.get(), stride, bi, options, out);
    }
  } else if (out) {
    colors =
        QuantizeOctreeRows(read, context, OutputRows(out),
                           reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(out) + kHeaderBytes),
                           bi.biWidth, bi.biHeight, kMaxTableColors);
  }
  if (colors < 0) {
    ProcessHeapFree(out);
    return nullptr;
  }
  out->biClrUsed = static_cast<DWORD>(colors);
  return out;
}

// An indexed result with more colours than the options allow, reduced through its colours.
BITMAPINFOHEADER* ReduceIndexed(BITMAPINFOHEADER* out, const QUANTIZEOPTIONS& options) {
  if (!out || options.IsOctreeDefault() || out->biClrUsed <= static_cast<DWORD>(options.nColors) ||
      out->biWidth == 0 || out->biHeight == 0)
    return out;
  const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<BYTE*>(out) + kHeaderBytes);
  const std::size_t width = static_cast<std::size_t>(out->biWidth);
  const std::size_t height = static_cast<std::size_t>(out->biHeight);
  std::unique_ptr<BYTE[]> rows(new (std::nothrow) BYTE[width * 3 * height]);
  int colors = -1;
  if (rows) {
    for (std::size_t y = 0; y < height; ++y) {
      const BYTE* s = OutputRows(out) + Stride8(out->biWidth) * y;
      BYTE* d = rows.get() + width * 3 * y;
      for (std::size_t x = 0; x < width; ++x, d += 3) {
        const RGBQUAD& c = table[s[x]];
        d[0] = c.rgbBlue, d[1] = c.rgbGreen, d[2] = c.rgbRed;
      }
    }
    const BITMAPINFOHEADER bi = *out;
    colors = ReduceWithOptions(rows.get(), width * 3, bi, options, out);
  }
  if (colors < 0) {
    ProcessHeapFree(out);
    return nullptr;
  }
  out->biClrUsed = static_cast<DWORD>(colors);
  return out;
}

std::uint64_t OutputBytes(const BITMAPINFOHEADER& bi) {
  return kOutputPixelOffset + SaturatingMul(Stride8(bi.biWidth), static_cast<DWORD>(bi.biHeight));
}

// What the conversion allocates besides its input: the 8-bit result and, for true colour, the
// quantiser's scratch.
std::uint64_t ConversionBytes(const BITMAPINFOHEADER& bi, const QUANTIZEOPTIONS& options) {
  std::uint64_t bytes = OutputBytes(bi);
  if (options.IsOctreeDefault()) {
    if (bi.biBitCount > 8) bytes += QuantizeScratchBytes(bi.biWidth, bi.biHeight);
    return bytes;
  }
  // The packed copy of the pixels, then the search and the dithering.
  const std::uint64_t pixels =
      SaturatingMul(static_cast<DWORD>(bi.biWidth), static_cast<DWORD>(bi.biHeight));
  return bytes + SaturatingMul(pixels, 3) + ReduceColoursBytes(bi.biWidth, bi.biHeight, options);
}

// The header of a packed DIB of `size` bytes, when it is one the conversion may take on;
// `copied`: the result is copied once more, into a movable block.
bool ReadConvertibleHeader(const void* dib, std::size_t size, bool copied,
                           const QUANTIZEOPTIONS& options, BITMAPINFOHEADER* bi) {
  if (!dib || size < kHeaderBytes) return false;
  std::memcpy(bi, dib, sizeof *bi);
  if (bi->biSize != kHeaderBytes) return false;
  // Top-down (negative height) images are not part of the packed DIBs this core handles.
  if (bi->biWidth < 0 || bi->biHeight < 0) return false;
  if (bi->biClrUsed > kMaxTableColors) return false;
  return FitsMemoryBudget(ConversionBytes(*bi, options) + (copied ? OutputBytes(*bi) : 0));
}

}  // namespace

BITMAPINFOHEADER* NormalizeTo8Bit(const void* dib, std::size_t size) {
  return NormalizeTo8Bit(dib, size, QUANTIZEOPTIONS{});
}

BITMAPINFOHEADER* NormalizeTo8Bit(const void* dib, std::size_t size,
                                  const QUANTIZEOPTIONS& options) {
  BITMAPINFOHEADER bi;
  if (!ReadConvertibleHeader(dib, size, false, options, &bi)) return nullptr;
  const BYTE* bytes = static_cast<const BYTE*>(dib);

  // A colour table carried by a true-colour image is skipped like any other, so the pixels
  // are found where every other consumer of the DIB finds them.
  std::size_t offset = DIBPixelOffset(&bi);
  if (offset > size) return nullptr;
  const Source pixels{bytes + offset, bytes + size};

  switch (bi.biBitCount) {
    case 16:
    case 24:
    case 32:
      if (bi.biWidth == 0 || bi.biHeight == 0) return nullptr;  // nothing to quantise
      return NormalizeTrueColor(bi, bytes, size, pixels, options);
    case 1:
    case 4:
    case 8:
      break;
    default:
      return nullptr;
  }
  bool rle = (bi.biCompression == BI_RLE8 && bi.biBitCount == 8) ||
             (bi.biCompression == BI_RLE4 && bi.biBitCount == 4);
  if (bi.biCompression != BI_RGB && !rle) return nullptr;
  return ReduceIndexed(NormalizeIndexed(bi, bytes, pixels), options);
}

HDIB ConvertTo8Bit(const void* dib, std::size_t size) {
  return ConvertTo8Bit(dib, size, QUANTIZEOPTIONS{});
}

HDIB ConvertTo8Bit(const void* dib, std::size_t size, const QUANTIZEOPTIONS& options) {
  BITMAPINFOHEADER bi;
  if (!ReadConvertibleHeader(dib, size, true, options, &bi)) return nullptr;
  CScratchHeapScope scratch;
  if (!scratch) return nullptr;
  BITMAPINFOHEADER* converted = NormalizeTo8Bit(dib, size, options);
  if (!converted) return nullptr;
  const std::size_t image =
      Stride8(converted->biWidth) * static_cast<std::size_t>(converted->biHeight);
  HDIB hDIB = GlobalAlloc(GHND, kOutputPixelOffset + image);
  if (hDIB) {
    CGlobalLock lock(hDIB);
    CopyLeavingZeros(lock.as<BYTE>(), reinterpret_cast<const BYTE*>(converted),
                     kOutputPixelOffset + image);
    auto* header = lock.as<BITMAPINFOHEADER>();
    header->biSizeImage = static_cast<DWORD>(image);
    header->biClrUsed = 256;
  }
  ProcessHeapFree(converted);
  return hDIB;
}
