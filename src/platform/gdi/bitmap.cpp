// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gdi/bitmap.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "platform/gdi/dc.h"
#include "platform/memory/memory_budget.h"

namespace {

// The n low bits set, for every width 0 to 32 (a shift by the full width is undefined).
constexpr DWORD LowBits(int n) {
  return n >= 32 ? ~DWORD{0} : (DWORD{1} << n) - 1;
}

// A channel of a bit-field pixel widened or narrowed to 8 bits.
struct MaskChannel {
  int shift = 0;
  int bits = 0;
  explicit MaskChannel(DWORD mask) {
    // An absent channel keeps bits at 0, so it reads as 0 and adds nothing on writing. Counting on
    // would shift by 32, which is undefined.
    if (mask == 0) return;
    shift = std::countr_zero(mask);
    // Only the unbroken run of ones from the lowest set bit counts: 0x7C00 gives shift 10 and 5
    // bits.
    bits = std::countr_one(mask >> shift);
  }
  BYTE Get(DWORD px) const {
    if (bits == 0) return 0;
    DWORD v = (px >> shift) & LowBits(bits);
    // Wide channels keep their top 8 bits: 10 bits of 1023 become 1023 >> 2 = 255.
    if (bits >= 8) return static_cast<BYTE>(v >> (bits - 8));
    // Replicate the high bits so full scale maps to 255.
    DWORD max = LowBits(bits);
    // Scales with rounding. For 5 bits, 16 gives (4080 + 15) / 31 = 132 and 31 gives 255.
    return static_cast<BYTE>((v * 255 + max / 2) / max);
  }
  DWORD Put(BYTE c) const {
    if (bits == 0) return 0;
    // Narrowing drops the low bits without rounding: for 5 bits, 132 >> 3 returns to 16.
    DWORD v = bits >= 8 ? DWORD{c} << (bits - 8) : DWORD{c} >> (8 - bits);
    return v << shift;
  }
};

Rgb32 RgbFromQuad(const RGBQUAD& q) {
  return (Rgb32{q.rgbRed} << 16) | (Rgb32{q.rgbGreen} << 8) | q.rgbBlue;
}

DWORD LoadLE(const BYTE* p, int n) {
  DWORD v = 0;
  for (int i = 0; i < n; ++i) v |= DWORD{p[i]} << (8 * i);
  return v;
}

void StoreLE(BYTE* p, int n, DWORD v) {
  for (int i = 0; i < n; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

// `bytesPerRow` for each row; rows of 32-bit pixels must stay addressable by an int, and a
// section's size must fit its header's 32-bit field.
bool SizeOk(int width, int height, std::uint64_t bytesPerRow) {
  // The width limit keeps width * 4 within an int, which the stride in GetBitmapPixels relies on.
  if (width <= 0 || height <= 0 || width > INT32_MAX / 4) return false;
  const std::uint64_t bytes = bytesPerRow * static_cast<std::uint64_t>(height);
  if (bytes > 0xFFFFFFFFu) {
    NoteMemoryRefusal(bytes);
    return false;
  }
  return FitsMemoryBudget(bytes);
}

template <class T>
ZeroedArray<T> ZeroArray(std::size_t n) {
  // calloc leaves new pixels at zero and returns null when memory runs out, so callers must test
  // the result.
  return ZeroedArray<T>(static_cast<T*>(std::calloc(n, sizeof(T))));
}

}  // namespace

Rgb32 BitmapObject::Read(int x, int y) const {
  // Coordinates are not checked here; the caller must keep them inside the bitmap. The index
  // serves the two unpadded arrays, while sections go through DibRow.
  const std::size_t i = static_cast<std::size_t>(y) * width + x;
  switch (kind) {
    case BitmapKind::kCompatible:
      return rgb[i];
    case BitmapKind::kMono:
      return mono[i] ? kMonoOne : 0;
    case BitmapKind::kDibSection:
      break;
  }
  const BYTE* row = DibRow(y);
  switch (dib.biBitCount) {
    case 1:
      // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
      return RgbFromQuad(colorTable[(row[x >> 3] >> (7 - (x & 7))) & 1]);
    case 4:
      return RgbFromQuad(colorTable[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF]);
    case 8:
      // Needs no range check, as CreateDIBSection gives the table all 256 entries whatever the
      // caller supplied.
      return RgbFromQuad(colorTable[row[x]]);
    case 24: {
      const BYTE* p = row + 3 * x;
      return (Rgb32{p[2]} << 16) | (Rgb32{p[1]} << 8) | p[0];
    }
    // 16 and 32 bits per pixel, decoded through the channel masks.
    default: {
      const int n = dib.biBitCount / 8;
      DWORD px = LoadLE(row + n * x, n);
      MaskChannel r(masks[0]), g(masks[1]), b(masks[2]);
      return (Rgb32{r.Get(px)} << 16) | (Rgb32{g.Get(px)} << 8) | b.Get(px);
    }
  }
}

void BitmapObject::Write(int x, int y, Rgb32 v) {
  const std::size_t i = static_cast<std::size_t>(y) * width + x;
  switch (kind) {
    case BitmapKind::kCompatible:
      rgb[i] = v & 0x00FFFFFF;
      return;
    case BitmapKind::kMono:
      mono[i] = v != 0;
      return;
    case BitmapKind::kDibSection:
      break;
  }
  BYTE* row = DibRow(y);
  switch (dib.biBitCount) {
    case 1: {
      BYTE bit = static_cast<BYTE>(0x80 >> (x & 7));
      // A one-bit table has two entries, so the index is itself the bit to store.
      row[x >> 3] = NearestIndex(v) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
      return;
    }
    case 4: {
      BYTE idx = NearestIndex(v);
      BYTE& b = row[x >> 1];
      // Two pixels share the byte, so the neighbour's half is kept. An even x owns the high half.
      b = (x & 1) ? static_cast<BYTE>((b & 0xF0) | idx)
                  : static_cast<BYTE>((b & 0x0F) | (idx << 4));
      return;
    }
    case 8:
      row[x] = NearestIndex(v);
      return;
    case 24: {
      BYTE* p = row + 3 * x;
      p[0] = static_cast<BYTE>(v);
      p[1] = static_cast<BYTE>(v >> 8);
      p[2] = static_cast<BYTE>(v >> 16);
      return;
    }
    default: {
      const int n = dib.biBitCount / 8;
      MaskChannel r(masks[0]), g(masks[1]), b(masks[2]);
      DWORD px = r.Put(static_cast<BYTE>(v >> 16)) | g.Put(static_cast<BYTE>(v >> 8)) |
                 b.Put(static_cast<BYTE>(v));
      // The pixel is built from the masks alone, so bits outside them are written as zero.
      StoreLE(row + n * x, n, px);
      return;
    }
  }
}

BYTE BitmapObject::NearestIndex(Rgb32 v) const {
  v &= 0x00FFFFFF;
  // Remembered answers hold only for the current colour table; SetDIBColorTable therefore reports
  // its edits through ColorTableChanged.
  if (auto it = m_nearest.find(v); it != m_nearest.end()) return it->second;
  BYTE best = 0;
  long bestDist = -1;
  for (std::size_t i = 0; i < colorTable.size(); ++i) {
    const RGBQUAD& q = colorTable[i];
    long dr = long{q.rgbRed} - long((v >> 16) & 0xFF);
    long dg = long{q.rgbGreen} - long((v >> 8) & 0xFF);
    long db = long{q.rgbBlue} - long(v & 0xFF);
    long d = dr * dr + dg * dg + db * db;
    // Strictly less, so the lowest index wins a tie. Between black and white, 0x808080 is 49152
    // from black and 48387 from white, and takes white.
    if (bestDist < 0 || d < bestDist) {
      bestDist = d;
      best = static_cast<BYTE>(i);
      if (d == 0) break;
    }
  }
  m_nearest.emplace(v, best);
  return best;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits) {
  const UINT depth = planes * bitCount;
  if (depth != 1 && depth != 32) return nullptr;
  // Monochrome pixels are held one per byte.
  if (!SizeOk(width, height, std::uint64_t{depth == 1 ? 1u : 4u} * static_cast<DWORD>(width)))
    return nullptr;
  auto* bmp = new (std::nothrow) BitmapObject;
  if (!bmp) return nullptr;
  bmp->width = width;
  bmp->height = height;
  const std::size_t n = static_cast<std::size_t>(width) * height;
  if (depth == 1) {
    bmp->kind = BitmapKind::kMono;
    bmp->mono = ZeroArray<BYTE>(n);
    if (bmp->mono && bits) {
      const auto* src = static_cast<const BYTE*>(bits);
      // Source rows are padded to 16 bits: a width of 17 takes 4 bytes.
      const std::size_t rowBytes = ((static_cast<std::size_t>(width) + 15) / 16) * 2;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          bmp->mono[static_cast<std::size_t>(y) * width + x] =
              (src[y * rowBytes + (x >> 3)] >> (7 - (x & 7))) & 1;
    }
  } else {
    bmp->kind = BitmapKind::kCompatible;
    bmp->rgb = ZeroArray<Rgb32>(n);
    if (bmp->rgb && bits) {
      std::memcpy(bmp->rgb.get(), bits, n * sizeof(Rgb32));
      // Drops the top byte, as Write does, so stored pixels hold colour only.
      for (std::size_t i = 0; i < n; ++i) bmp->rgb[i] &= 0x00FFFFFF;
    }
  }
  // Each kind fills just one of the arrays, so both being null means the allocation failed.
  if (!bmp->rgb && !bmp->mono) {
    delete bmp;
    return nullptr;
  }
  return bmp;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  if (!hdc) return nullptr;
  // A context with no bitmap selected gets a 32-bit one.
  const bool mono = hdc->bitmap && hdc->bitmap->IsMono();
  return CreateBitmap(width, height, 1, mono ? 1 : 32, nullptr);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, void*, DWORD) {
  // Cleared first, so every failure below leaves the caller with null.
  if (bits) *bits = nullptr;
  if (!info || usage != DIB_RGB_COLORS) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize != sizeof(BITMAPINFOHEADER) || h.biPlanes != 1) return nullptr;
  const int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;
  const bool fields = h.biCompression == BI_BITFIELDS;
  if (h.biCompression != BI_RGB && !(fields && (bpp == 16 || bpp == 32))) return nullptr;
  // This height has no positive counterpart in 32 bits, so negating it below would overflow.
  if (h.biHeight == INT32_MIN) return nullptr;
  const int width = h.biWidth;
  const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  // A negative width is passed as 0 because the cast would make it huge; SizeOk then refuses the
  // width itself.
  if (!SizeOk(width, height, DibRowBytes(static_cast<std::uint64_t>(width < 0 ? 0 : width), bpp)))
    return nullptr;

  auto* bmp = new (std::nothrow) BitmapObject;
  if (!bmp) return nullptr;
  bmp->kind = BitmapKind::kDibSection;
  bmp->width = width;
  bmp->height = height;
  bmp->topDown = h.biHeight < 0;
  bmp->dib = h;
  bmp->dibRowBytes = static_cast<std::size_t>(DibRowBytes(width, bpp));
  // Computed from the real row size, replacing whatever the caller's header said.
  bmp->dib.biSizeImage = static_cast<DWORD>(bmp->dibRowBytes * height);
  const BYTE* after = reinterpret_cast<const BYTE*>(info) + sizeof(BITMAPINFOHEADER);
  if (fields) {
    // With BI_BITFIELDS the caller must supply the three masks directly behind the header.
    std::memcpy(bmp->masks, after, sizeof bmp->masks);
  } else if (bpp == 16) {
    // Five bits per channel, with red highest; the top bit is unused.
    bmp->masks[0] = 0x7C00, bmp->masks[1] = 0x03E0, bmp->masks[2] = 0x001F;
  } else if (bpp == 32) {
    bmp->masks[0] = 0xFF0000, bmp->masks[1] = 0x00FF00, bmp->masks[2] = 0x0000FF;
  }
  if (bpp <= 8) {
    const std::size_t full = std::size_t{1} << bpp;
    // A count of 0 means a full table, and larger counts are cut to it. With 16 colours at 8 bits,
    // the other 240 entries stay black.
    const std::size_t given = h.biClrUsed ? std::min<std::size_t>(h.biClrUsed, full) : full;
    bmp->colorTable.assign(full, RGBQUAD{0, 0, 0, 0});
    std::memcpy(bmp->colorTable.data(), after, given * sizeof(RGBQUAD));
    bmp->dib.biClrUsed = 0;
  }
  bmp->dibBits = ZeroArray<BYTE>(bmp->dibRowBytes * height);
  if (!bmp->dibBits) {
    delete bmp;
    return nullptr;
  }
  // The bitmap keeps ownership; the pointer is good only while the bitmap lives, and Read sees
  // what is written through it.
  if (bits) *bits = bmp->dibBits.get();
  return bmp;
}

UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colors) {
  if (!hdc || !hdc->bitmap || !colors) return 0;
  BitmapObject* bmp = hdc->bitmap;
  if (bmp->kind != BitmapKind::kDibSection || start >= bmp->colorTable.size()) return 0;
  // The check on start keeps the subtraction from wrapping. Start 250 and count 10 in a table of
  // 256 copy 6 entries.
  UINT n = std::min<UINT>(count, static_cast<UINT>(bmp->colorTable.size()) - start);
  std::copy_n(colors, n, bmp->colorTable.begin() + start);
  bmp->ColorTableChanged();
  return n;
}

UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors) {
  if (!hdc || !hdc->bitmap || !colors) return 0;
  const BitmapObject* bmp = hdc->bitmap;
  // Sections above 8 bits per pixel have an empty table, so any start ends here.
  if (bmp->kind != BitmapKind::kDibSection || start >= bmp->colorTable.size()) return 0;
  UINT n = std::min<UINT>(count, static_cast<UINT>(bmp->colorTable.size()) - start);
  std::copy_n(bmp->colorTable.begin() + start, n, colors);
  return n;
}

std::uint32_t* GetBitmapPixels(HBITMAP bmp, int* stride) {
  if (!bmp || bmp->kind != BitmapKind::kCompatible) return nullptr;
  // The stride is in bytes, and rows follow one another without padding.
  if (stride) *stride = bmp->width * static_cast<int>(sizeof(Rgb32));
  return bmp->rgb.get();
}
