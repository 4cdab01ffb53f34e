// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/gdi/blit.h"

namespace {

// Sections report the depth in their own header; the other two kinds have a fixed depth. GetDIBits
// uses this when the caller leaves biBitCount at 0.
int BitmapDepth(const BitmapObject& bmp) {
  switch (bmp.kind) {
    case BitmapKind::kMono:
      return 1;
    case BitmapKind::kCompatible:
      return 32;
    case BitmapKind::kDibSection:
      break;
  }
  return bmp.dib.biBitCount;
}

bool Supported(int bpp) {
  return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

// Builds the 2^bpp colours that the output indices refer to. One bit is always black and white; 4
// and 8 bits take the first 16 or 256 entries of the DC's palette, or of the default palette
// without a DC. Entries beyond a shorter palette stay black.
std::vector<RGBQUAD> OutputTable(HDC hdc, int bpp) {
  std::vector<RGBQUAD> table(std::size_t{1} << bpp, RGBQUAD{0, 0, 0, 0});
  if (bpp == 1) {
    table[1] = RGBQUAD{255, 255, 255, 0};
    return table;
  }
  const PaletteObject* pal =
      hdc && hdc->palette ? hdc->palette
                          : static_cast<const PaletteObject*>(GetStockObject(DEFAULT_PALETTE));
  for (std::size_t i = 0; i < table.size() && i < pal->entries.size(); ++i) {
    const PALETTEENTRY& e = pal->entries[i];
    table[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
  }
  return table;
}

Rgb32 QuadValue(const RGBQUAD& q) {
  return (Rgb32{q.rgbRed} << 16) | (Rgb32{q.rgbGreen} << 8) | q.rgbBlue;
}

// Colour to table index, nearest colour with the lowest index on ties.
class IndexMapper {
 public:
  // Keeps a reference, so the table must outlive the mapper and must not change once results are
  // cached.
  explicit IndexMapper(const std::vector<RGBQUAD>& table) : m_table(table) {}
  BYTE operator()(Rgb32 v) {
    // Images repeat colours a lot, and the cache saves a search of up to 256 entries for each
    // repeat.
    if (auto it = m_cache.find(v); it != m_cache.end()) return it->second;
    BYTE best = 0;
    long bestDist = -1;
    for (std::size_t i = 0; i < m_table.size(); ++i) {
      long dr = long{m_table[i].rgbRed} - long((v >> 16) & 0xFF);
      long dg = long{m_table[i].rgbGreen} - long((v >> 8) & 0xFF);
      long db = long{m_table[i].rgbBlue} - long(v & 0xFF);
      long d = dr * dr + dg * dg + db * db;
      // The strict comparison keeps the first of equally near entries.
      if (bestDist < 0 || d < bestDist) bestDist = d, best = static_cast<BYTE>(i);
    }
    m_cache.emplace(v, best);
    return best;
  }

 private:
  const std::vector<RGBQUAD>& m_table;
  std::unordered_map<Rgb32, BYTE> m_cache;
};

// The stored index of a DIB-section pixel of 1, 4 or 8 bits.
int SectionIndex(const BitmapObject& bmp, int x, int y) {
  const BYTE* row = bmp.DibRow(y);
  switch (bmp.dib.biBitCount) {
    case 1:
      // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
      // An even x is the high half of the byte, an odd x the low half.
      return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
    case 8:
      return row[x];
    default:
      return -1;
  }
}

// For 1 and 4 bits the index is ORed in, so the row must be zeroed beforehand, as GetDIBits does.
void PutIndex(BYTE* row, int bpp, int x, BYTE idx) {
  switch (bpp) {
    case 1:
      if (idx) row[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
      return;
    case 4:
      row[x >> 1] |= (x & 1) ? idx : static_cast<BYTE>(idx << 4);
      return;
    default:
      row[x] = idx;
  }
}

}  // namespace

int GetDIBits(HDC hdc, HBITMAP bmp, UINT start, UINT count, void* bits, BITMAPINFO* info,
              UINT usage) {
  if (!bmp || !info || usage != DIB_RGB_COLORS) return 0;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  // The sign is read before biHeight is overwritten below, since it alone carries the caller's
  // choice of row order.
  const bool topDown = h.biHeight < 0;
  if (h.biBitCount == 0) {
    h.biBitCount = static_cast<WORD>(BitmapDepth(*bmp));
    h.biCompression = BI_RGB;
  }
  const int bpp = h.biBitCount;
  if (!Supported(bpp)) return 0;
  // Rows always come uncompressed; the header reports what was written.
  if (h.biCompression != BI_RGB) h.biCompression = BI_RGB;
  h.biWidth = bmp->width;
  h.biHeight = topDown ? -bmp->height : bmp->height;
  h.biPlanes = 1;
  const std::size_t rowBytes = static_cast<std::size_t>(DibRowBytes(bmp->width, bpp));
  h.biSizeImage = static_cast<DWORD>(rowBytes * bmp->height);
  // Without a buffer this is a query: the header is filled in, but no colour table is written.
  if (!bits) return TRUE;

  if (start >= static_cast<UINT>(bmp->height)) return 0;
  // Rows past the top of the bitmap are dropped, so fewer than count may be returned.
  const UINT lines = std::min<UINT>(count, static_cast<UINT>(bmp->height) - start);
  std::vector<RGBQUAD> table;
  if (bpp <= 8) {
    table = OutputTable(hdc, bpp);
    // The caller must provide room for all 2^bpp entries after the header, even if the image uses
    // fewer.
    std::memcpy(info->bmiColors, table.data(), table.size() * sizeof(RGBQUAD));
  }
  IndexMapper mapIndex(table);
  // A section's index stays when its colour is the same entry of the output table, so pixels
  // of duplicate colours keep their own index.
  const bool keepIndices =
      bpp <= 8 && bmp->kind == BitmapKind::kDibSection && bmp->dib.biBitCount <= 8;
  auto* out = static_cast<BYTE*>(bits);
  for (UINT line = 0; line < lines; ++line) {
    const int dibLine = static_cast<int>(start + line);  // counted from the bottom
    const int y = bmp->height - 1 - dibLine;
    // A top-down buffer holds the same lines in reverse: of 3 lines, the lowest goes to row 2 and
    // the highest to row 0.
    BYTE* row = out + rowBytes * (topDown ? lines - 1 - line : line);
    std::memset(row, 0, rowBytes);
    for (int x = 0; x < bmp->width; ++x) {
      const Rgb32 v = bmp->Read(x, y);
      if (bpp <= 8) {
        BYTE idx;
        int own = keepIndices ? SectionIndex(*bmp, x, y) : -1;
        if (own >= 0 && static_cast<std::size_t>(own) < table.size() && QuadValue(table[own]) == v)
          idx = static_cast<BYTE>(own);
        else if (bmp->IsMono() && bpp == 1)
          idx = v ? 1 : 0;
        else
          idx = mapIndex(v);
        PutIndex(row, bpp, x, idx);
      } else if (bpp == 16) {
        // Packs 5 bits per channel, red highest, by dropping the low 3 bits: 0xFF8000 gives 31, 16
        // and 0, stored as 0x7E00.
        WORD px = static_cast<WORD>(((v >> 19) & 0x1F) << 10 | ((v >> 11) & 0x1F) << 5 |
                                    ((v >> 3) & 0x1F));
        row[2 * x] = static_cast<BYTE>(px);
        row[2 * x + 1] = static_cast<BYTE>(px >> 8);
      } else {
        // Bytes go out as blue, green, red. At 32 bits the fourth byte keeps the zero from memset.
        BYTE* p = row + (bpp / 8) * x;
        p[0] = static_cast<BYTE>(v);
        p[1] = static_cast<BYTE>(v >> 8);
        p[2] = static_cast<BYTE>(v >> 16);
      }
    }
  }
  return static_cast<int>(lines);
}
