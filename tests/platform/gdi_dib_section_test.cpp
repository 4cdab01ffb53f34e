// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi_test_util.h"

using gditest::Canvas;

namespace {

// A BITMAPINFO with room for a full colour table or the three masks.
struct Info {
  // Must stay first, with the colours directly behind it: get() passes the whole object off as a
  // BITMAPINFO, whose colour table or masks follow the header.
  BITMAPINFOHEADER h{};
  RGBQUAD colors[256]{};
  // A positive height means a bottom-up bitmap. Fields not set here stay 0, and a biClrUsed of 0
  // stands for the full table of that depth.
  Info(int w, int h_, int bpp, DWORD compression = BI_RGB) {
    h.biSize = sizeof h;
    h.biWidth = w;
    h.biHeight = h_;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bpp);
    h.biCompression = compression;
  }
  // Points into this object, so what GetDIBits writes to the header and table shows up in h and
  // colors.
  BITMAPINFO* get() { return reinterpret_cast<BITMAPINFO*>(this); }
};

struct FormatCase {
  const char* name;
  int bpp;
  DWORD compression;
  // Red, green, blue. Used only by the BI_BITFIELDS cases.
  DWORD masks[3];
  std::vector<BYTE> bottomRow;  // two pixels: the first red-ish, the second as table/format says
  COLORREF first, second;
};

TEST(GdiDibSection, ReadsEveryDepthThroughItsTableOrMasks) {
  // Leftmost pixels sit in the highest bits: 0x40 is 01000000, so at 1 bit the pixels are entries
  // 0 and 1. 16-bit values are little-endian: bytes 00 7C make 0x7C00, a full 5-bit red, which
  // widens to 255. At 24 and 32 bits the bytes run blue, green, red.
  const FormatCase cases[] = {
      {"1 bit", 1, BI_RGB, {}, {0x40, 0, 0, 0}, RGB(10, 20, 30), RGB(200, 100, 50)},
      {"4 bit", 4, BI_RGB, {}, {0x01, 0, 0, 0}, RGB(10, 20, 30), RGB(200, 100, 50)},
      {"8 bit", 8, BI_RGB, {}, {0x00, 0x01, 0, 0}, RGB(10, 20, 30), RGB(200, 100, 50)},
      {"16 bit 5-5-5",
       16,
       BI_RGB,
       {},
       {0x00, 0x7C, 0xFF, 0x7F},
       RGB(255, 0, 0),
       RGB(255, 255, 255)},
      {"16 bit 5-6-5 fields",
       16,
       BI_BITFIELDS,
       {0xF800, 0x07E0, 0x001F},
       {0xE0, 0x07, 0x1F, 0x00},
       RGB(0, 255, 0),
       RGB(0, 0, 255)},
      {"24 bit", 24, BI_RGB, {}, {1, 2, 3, 4, 5, 6, 0, 0}, RGB(3, 2, 1), RGB(6, 5, 4)},
      {"32 bit", 32, BI_RGB, {}, {1, 2, 3, 0, 4, 5, 6, 0}, RGB(3, 2, 1), RGB(6, 5, 4)},
      // A mask of all 32 bits: its width must not become a shift by 32.
      {"32 bit full-width red field",
       32,
       BI_BITFIELDS,
       {0xFFFFFFFF, 0xFF00, 0x00FF},
       {1, 2, 3, 0x80, 4, 5, 6, 0xFF},
       RGB(0x80, 2, 1),
       RGB(0xFF, 5, 4)},
  };
  for (const FormatCase& c : cases) {
    Info info(2, 2, c.bpp, c.compression);
    // RGBQUAD starts with blue, so this is RGB(10, 20, 30).
    info.colors[0] = RGBQUAD{30, 20, 10, 0};
    info.colors[1] = RGBQUAD{50, 100, 200, 0};
    // With BI_BITFIELDS the three masks stand where the colour table would begin, overwriting the
    // entries set above.
    if (c.compression == BI_BITFIELDS) std::memcpy(info.colors, c.masks, sizeof c.masks);
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, &bits);
    ASSERT_NE(bmp, nullptr) << c.name;
    ASSERT_NE(bits, nullptr);
    std::memcpy(bits, c.bottomRow.data(), c.bottomRow.size());  // rows are bottom-up
    // The canvas takes over the bitmap and deletes it at the end of the pass; bits must not be
    // used after that.
    Canvas canvas(bmp);
    // In a section two rows high, y 1 is the bottom row, the one stored first in memory.
    EXPECT_EQ(GetPixel(canvas.dc, 0, 1), c.first) << c.name;
    EXPECT_EQ(GetPixel(canvas.dc, 1, 1), c.second) << c.name;
    // The round trip through the section's format keeps a colour the format can hold.
    SetPixel(canvas.dc, 0, 0, c.second);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), c.second) << c.name;
  }
}

TEST(GdiDibSection, RefusesWhatASectionCannotHold) {
  struct Case {
    const char* name;
    int w, h, bpp;
    DWORD compression;
  };
  // The budget case asks for 65536 x 65536 bytes, which is 2^32 and would wrap to 0 in 32-bit
  // arithmetic.
  const Case cases[] = {
      {"RLE8", 4, 4, 8, BI_RLE8},
      {"2 bits", 4, 4, 2, BI_RGB},
      {"zero width", 0, 4, 8, BI_RGB},
      {"past the memory budget", 1 << 16, 1 << 16, 8, BI_RGB},
      {"8-bit fields", 4, 4, 8, BI_BITFIELDS},
  };
  for (const Case& c : cases) {
    Info info(c.w, c.h, c.bpp, c.compression);
    // Starts non-null, so the check below proves that a refused call clears the pointer.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, &bits), nullptr) << c.name;
    EXPECT_EQ(bits, nullptr) << c.name;
  }
}

TEST(GdiDibSection, ColourTableChangesAfterCreationAndWritesMapToNearestEntry) {
  Info info(2, 1, 8);
  // Only three entries are taken from the table.
  info.h.biClrUsed = 3;
  info.colors[0] = RGBQUAD{0, 0, 0, 0};
  info.colors[1] = RGBQUAD{0, 0, 255, 0};
  info.colors[2] = RGBQUAD{255, 255, 255, 0};
  void* bits = nullptr;
  Canvas c(CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, &bits));
  auto* px = static_cast<BYTE*>(bits);
  px[0] = 1;
  px[1] = 2;
  RGBQUAD white{255, 255, 255, 0};
  // Returns the number of entries changed. Entry 1 goes from red to white, and pixel 0 reads white
  // although its index byte is untouched: the table is consulted on each read.
  EXPECT_EQ(SetDIBColorTable(c.dc, 1, 1, &white), 1u);
  EXPECT_EQ(GetPixel(c.dc, 0, 0), RGB(255, 255, 255));
  // The last valid index is 255, so a start of 256 changes nothing and returns 0.
  EXPECT_EQ(SetDIBColorTable(c.dc, 256, 1, &white), 0u);

  SetPixel(c.dc, 0, 0, RGB(10, 10, 10));
  EXPECT_EQ(px[0], 0) << "nearest is black";
  // Entries past the colours used are black: an exact black match stays at the lowest index.
  SetPixel(c.dc, 1, 0, RGB(0, 0, 0));
  EXPECT_EQ(px[1], 0);

  // Blitting the section into a colour bitmap converts through the table.
  Canvas dst(2, 1);
  // The black SetPixel above left index 0 here; 2 brings back white, so the row blits as black,
  // white.
  px[1] = 2;
  BitBlt(dst.dc, 0, 0, 2, 1, c.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(dst.At(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(dst.At(1, 0), RGB(255, 255, 255));
}

TEST(GdiDibits, HeaderQueryThenRowsThroughThePalette) {
  Canvas src(3, 2, RGB(0, 0, 0));
  SetPixel(src.dc, 0, 0, RGB(250, 0, 0));  // top-left: nearest to the red entry
  SetPixel(src.dc, 2, 1, RGB(0, 0, 255));
  // PALETTEENTRY starts with red, the reverse of RGBQUAD, so these are black, red and blue.
  PALETTEENTRY entries[3] = {{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 0, 255, 0}};
  std::vector<BYTE> lp(sizeof(LOGPALETTE) + sizeof entries);
  auto* pal = reinterpret_cast<LOGPALETTE*>(lp.data());
  pal->palVersion = kPaletteVersion;
  pal->palNumEntries = 3;
  std::memcpy(pal->palPalEntry, entries, sizeof entries);
  HPALETTE hpal = CreatePalette(pal);
  HDC screen = GetDC(nullptr);
  // For an 8-bit result GetDIBits takes its colours from the palette selected in this DC, so the
  // selection has to come before the reads.
  HPALETTE old = SelectPalette(screen, hpal, FALSE);
  RealizePalette(screen);

  Info info(0, 0, 8);
  // With null bits only the header is filled in: the size comes from the bitmap, while the
  // requested 8 bits are kept.
  ASSERT_TRUE(GetDIBits(screen, src.bitmap, 0, 2, nullptr, info.get(), DIB_RGB_COLORS));
  EXPECT_EQ(info.h.biWidth, 3);
  EXPECT_EQ(info.h.biHeight, 2);
  // Three 8-bit pixels are padded to 4 bytes, and two rows make 8.
  EXPECT_EQ(info.h.biSizeImage, 8u);
  // The filler shows that padding bytes are written too: they come back as 0.
  std::vector<BYTE> bits(info.h.biSizeImage, 0xEE);
  EXPECT_EQ(GetDIBits(screen, src.bitmap, 0, 2, bits.data(), info.get(), DIB_RGB_COLORS), 2);
  // The bottom row is 0, 0, 2 plus padding, then the top row 1, 0, 0 plus padding; (250, 0, 0)
  // went to entry 1, the nearest.
  EXPECT_EQ((std::vector<BYTE>{0, 0, 2, 0, 1, 0, 0, 0}), bits) << "bottom row first";
  EXPECT_EQ(info.colors[1].rgbRed, 255);
  EXPECT_EQ(info.colors[3].rgbRed, 0) << "unused entries are black";

  // Bit count 0 asks for the bitmap's own depth.
  Info own(0, 0, 0);
  GetDIBits(screen, src.bitmap, 0, 2, nullptr, own.get(), DIB_RGB_COLORS);
  EXPECT_EQ(own.h.biBitCount, 32);
  // 3 pixels of 4 bytes in 2 rows.
  EXPECT_EQ(own.h.biSizeImage, 24u);
  SelectPalette(screen, old, FALSE);
  ReleaseDC(nullptr, screen);
  DeleteObject(hpal);
}

// Frames often repeat a colour (unused entries are black); reading a section back must keep
// each pixel's own index so that a transparent index survives.
TEST(GdiDibits, SectionIndicesOfRepeatedColoursSurvive) {
  Info info(2, 1, 8);
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, info.get(), DIB_RGB_COLORS, &bits);
  // All 256 entries are black here. Matching by colour would turn this 7 into 0.
  static_cast<BYTE*>(bits)[0] = 7;  // black, like entry 0
  static_cast<BYTE*>(bits)[1] = 0;
  // The zeroed buffer makes 256 black palette entries as well, so colour alone cannot tell the
  // indices apart on either side.
  std::vector<BYTE> lp(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
  auto* pal = reinterpret_cast<LOGPALETTE*>(lp.data());
  pal->palVersion = kPaletteVersion;
  pal->palNumEntries = 256;
  HPALETTE hpal = CreatePalette(pal);
  HDC screen = GetDC(nullptr);
  HPALETTE old = SelectPalette(screen, hpal, FALSE);
  Info out(2, 1, 8);
  std::vector<BYTE> rows(4);
  EXPECT_EQ(GetDIBits(screen, bmp, 0, 1, rows.data(), out.get(), DIB_RGB_COLORS), 1);
  EXPECT_EQ(rows[0], 7);
  EXPECT_EQ(rows[1], 0);
  SelectPalette(screen, old, FALSE);
  ReleaseDC(nullptr, screen);
  DeleteObject(hpal);
  // No canvas owns this bitmap, so the test deletes it itself.
  DeleteObject(bmp);
}

}  // namespace
