// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image/dib.h"
#include "image/dib_draw.h"
#include "platform/gdi/gdi.h"

namespace {

using Bytes = std::vector<BYTE>;

// A packed DIB in global memory: header, the colour table, then the pixel bytes as given.
HDIB MakeDib(int width, int height, int bpp, DWORD compression, const std::vector<RGBQUAD>& table,
             const Bytes& pixels, DWORD sizeImage = 0) {
  BITMAPINFOHEADER bi{};
  bi.biSize = sizeof bi;
  bi.biWidth = width;
  bi.biHeight = height;
  bi.biPlanes = 1;
  bi.biBitCount = static_cast<WORD>(bpp);
  bi.biCompression = compression;
  // No test passes a size, so the header holds 0 here and the run-length cases give the decoder no
  // stream length to go by.
  bi.biSizeImage = sizeImage;
  // The pixels begin right after this many 4-byte entries, so the count has to match the table
  // copied below. With 8 greys they start at byte 40 + 32 = 72.
  bi.biClrUsed = static_cast<DWORD>(table.size());
  const std::size_t tableBytes = table.size() * sizeof(RGBQUAD);
  HDIB h = GlobalAlloc(GHND, sizeof bi + tableBytes + pixels.size());
  CGlobalLock lock(h);
  auto* p = lock.as<BYTE>();
  std::memcpy(p, &bi, sizeof bi);
  // An empty vector may hand out a null pointer, which memcpy must not be given even for zero
  // bytes; the pixel copy is guarded for the same reason.
  if (tableBytes) std::memcpy(p + sizeof bi, table.data(), tableBytes);
  if (!pixels.empty()) std::memcpy(p + sizeof bi + tableBytes, pixels.data(), pixels.size());
  return h;
}

// Four greys: index i has red = green = blue = 10 × i.
std::vector<RGBQUAD> Greys(int n) {
  std::vector<RGBQUAD> t;
  for (int i = 0; i < n; ++i) {
    // The cast wraps from index 26 on (260 becomes 4), so a grey names its index uniquely only in
    // short tables.
    BYTE v = static_cast<BYTE>(10 * i);
    t.push_back(RGBQUAD{v, v, v, 0});
  }
  return t;
}

// The pixels of a bitmap as grey indices (red / 10) row by row, top first, '|' between rows.
std::string Indices(HBITMAP bmp) {
  HDC dc = CreateCompatibleDC(nullptr);
  // The old object is kept and put back before the DC goes, because callers delete the bitmap
  // straight afterwards and GDI does not delete one that is still selected.
  HGDIOBJ old = SelectObject(dc, bmp);
  std::string s;
  for (int y = 0; y < bmp->height; ++y) {
    if (y) s += '|';
    // One character per pixel, so the strings read as digits only for indices 0 to 9: index 7 has
    // red 70, and 70 / 10 gives '7'.
    for (int x = 0; x < bmp->width; ++x)
      s += static_cast<char>('0' + GetRValue(GetPixel(dc, x, y)) / 10);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return s;
}

// Entry i is the same grey as entry i of Greys(n), so an index means one colour whether it goes
// through this palette or through the DIB's own table.
HPALETTE GreyPalette(int n) {
  std::vector<BYTE> lp(sizeof(LOGPALETTE) + n * sizeof(PALETTEENTRY));
  auto* pal = reinterpret_cast<LOGPALETTE*>(lp.data());
  pal->palVersion = kPaletteVersion;
  pal->palNumEntries = static_cast<WORD>(n);
  for (int i = 0; i < n; ++i) {
    BYTE v = static_cast<BYTE>(10 * i);
    pal->palPalEntry[i] = PALETTEENTRY{v, v, v, 0};
  }
  return CreatePalette(pal);
}

// A refusal comes back as the text "null", so refused and drawn images can be checked with the
// same comparison. The DIB stays the caller's, which may draw it again and must free it.
std::string SectionOf(HDIB h) {
  HBITMAP bmp = CreateDIBSectionFromDIB(h, nullptr, nullptr);
  if (!bmp) return "null";
  std::string s = Indices(bmp);
  DeleteObject(bmp);
  return s;
}

TEST(CreateDIBSectionFromDIB, UncompressedRowsAndTheirTable) {
  // 3 × 2 at 8 bits, bottom row first, rows padded to 4 bytes.
  HDIB h = MakeDib(3, 2, 8, BI_RGB, Greys(8), {4, 5, 6, 0, 1, 2, 3, 0});
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSectionFromDIB(h, nullptr, &bits);
  ASSERT_NE(bmp, nullptr);
  // The section's memory starts with the bottom row, although the picture read from the top starts
  // with 1. The pointer is used before DeleteObject, since the bytes belong to the section.
  EXPECT_EQ(static_cast<BYTE*>(bits)[0], 4);
  EXPECT_EQ(Indices(bmp), "123|456");
  DeleteObject(bmp);
  GlobalFree(h);

  // The high nibble is the left pixel: 0x12 0x30 gives 1, 2, 3 and an unused nibble, then two
  // bytes pad the row to four.
  HDIB four = MakeDib(3, 1, 4, BI_RGB, Greys(4), {0x12, 0x30, 0, 0});
  EXPECT_EQ(SectionOf(four), "123");
  GlobalFree(four);
}

// The file reader and the conversion to 8 bits ignore the planes field, so an image with a
// wrong one opens and saves; it must draw as well.
TEST(CreateDIBSectionFromDIB, DrawsImagesWhosePlanesFieldIsNotOne) {
  // Plain rows and run-length data are both tried. The RLE8 stream is one pixel of 3, one of 5,
  // then end of bitmap, so both draw "35".
  for (DWORD compression : {BI_RGB, BI_RLE8}) {
    HDIB h = MakeDib(2, 1, 8, compression, Greys(8),
                     compression == BI_RGB ? Bytes{3, 5, 0, 0} : Bytes{1, 3, 1, 5, 0, 1});
    {
      CGlobalLock lock(h);
      lock.as<BITMAPINFOHEADER>()->biPlanes = 30000;
    }
    EXPECT_EQ(SectionOf(h), "35") << compression;
    {
      CGlobalLock lock(h);
      EXPECT_EQ(lock.as<BITMAPINFOHEADER>()->biPlanes, 30000) << "the stored image is kept";
    }
    GlobalFree(h);
  }
}

TEST(CreateDIBSectionFromDIB, RefusesUnusableImages) {
  struct Case {
    const char* name;
    int w, h, bpp;
    DWORD compression;
  };
  const Case cases[] = {
      {"zero width", 0, 2, 8, BI_RGB},      {"negative height", 2, -2, 8, BI_RGB},
      {"RLE8 at 4 bits", 2, 2, 4, BI_RLE8}, {"unknown compression", 2, 2, 8, 7},
      {"2 bits", 2, 2, 2, BI_RGB},
  };
  for (const Case& c : cases) {
    // Sixteen zero bytes are more than any of these sizes needs (2 × 2 at 8 bits takes 8), so a
    // refusal comes from the header and not from short data.
    HDIB h = MakeDib(c.w, c.h, c.bpp, c.compression, Greys(4), Bytes(16, 0));
    EXPECT_EQ(SectionOf(h), "null") << c.name;
    GlobalFree(h);
  }
  EXPECT_EQ(CreateDIBSectionFromDIB(nullptr, nullptr, nullptr), nullptr);
  // A colour table that claims more than the block holds.
  HDIB h = MakeDib(2, 2, 8, BI_RGB, Greys(4), {});
  {
    CGlobalLock lock(h);
    // This claims 800 bytes of table where only 16 were allocated.
    lock.as<BITMAPINFOHEADER>()->biClrUsed = 200;
  }
  EXPECT_EQ(SectionOf(h), "null");
  GlobalFree(h);
}

// Every case is a 4 × 3 RLE stream; rows are listed top first, the stream starts at the bottom.
TEST(CreateDIBSectionFromDIB, ExpandsRleStreamsAndStopsAtBadRuns) {
  struct Case {
    const char* name;
    int bpp;
    Bytes stream;
    const char* picture;
  };
  // Pixels no run reaches stay 0. In the delta case, 0, 2, 1, 2 moves one right and two up, so the
  // 6 lands in the top row's second column. A run cut at the row's end does not wrap: after nine
  // 7s the following 2 is lost too. A delta past the edge loses the two 5s, but the end of line
  // returns to column 0 one row up, where the 1 is drawn. An absolute run short of data draws
  // nothing, not even the byte it has.
  const Case cases[] = {
      {"runs, end of line, end of bitmap", 8, {2, 1, 2, 2, 0, 0, 4, 3, 0, 1}, "0000|3333|1122"},
      {"absolute run of odd length is padded", 8, {0, 3, 5, 6, 7, 0, 1, 4, 0, 1}, "0000|0000|5674"},
      {"delta right and up", 8, {0, 2, 1, 2, 1, 6, 0, 1}, "0600|0000|0000"},
      {"run past the row's end is cut", 8, {9, 7, 1, 2, 0, 1}, "0000|0000|7777"},
      {"delta beyond the image stops drawing there",
       8,
       {0, 2, 9, 0, 2, 5, 0, 0, 1, 1, 0, 1},
       "0000|1000|0000"},
      {"stream ends early", 8, {2, 3, 0}, "0000|0000|3300"},
      {"absolute run past the data", 8, {1, 2, 0, 5, 1}, "0000|0000|2000"},
      {"rows after the last",
       8,
       {1, 1, 0, 0, 1, 2, 0, 0, 1, 3, 0, 0, 1, 4, 0, 1},
       "3000|2000|1000"},
      {"RLE4 nibbles", 4, {3, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 1}, "0000|3450|1210"},
  };
  for (const Case& c : cases) {
    HDIB h = MakeDib(4, 3, c.bpp, c.bpp == 8 ? BI_RLE8 : BI_RLE4, Greys(8), c.stream);
    EXPECT_EQ(SectionOf(h), c.picture) << c.name;
    // Drawing the same block again must give the same picture, so expanding may not alter the
    // stored stream or header.
    EXPECT_EQ(SectionOf(h), c.picture) << c.name << ", second time";
    GlobalFree(h);
  }
}

TEST(CreateDIBSectionFromDIB, RleImageClaimingMoreThan256ColoursKeepsTheFirst256) {
  // Found by the fuzzer: the table was copied whole into the 256-entry section header.
  HDIB h = MakeDib(4, 3, 4, BI_RLE4, Greys(268), {4, 0x23, 0, 1});
  // The stream lies after all 268 entries, at byte 40 + 1072, so this picture also shows that the
  // pixel offset uses the full count while the copied table is cut. The run 4, 0x23 alternates its
  // nibbles.
  EXPECT_EQ(SectionOf(h), "0000|0000|2323");
  GlobalFree(h);
}

TEST(RotateAndFlip, MoveEveryPixelToItsPlace) {
  // Source 3 × 2: "123|456".
  HDIB h = MakeDib(3, 2, 8, BI_RGB, Greys(8), {4, 5, 6, 0, 1, 2, 3, 0});
  HBITMAP src = CreateDIBSectionFromDIB(h, nullptr, nullptr);
  HDC screen = GetDC(nullptr);
  struct Case {
    // Both operations share this signature, so one table can drive them; the number is an angle
    // for RotateBitmap and a direction for FlipBitmap.
    const char* name;
    HBITMAP (*op)(int, HDC, HBITMAP);
    int arg;
    const char* picture;
  };
  // Rotation is clockwise: at 90 the left column, read upwards as 4, 1, becomes the top row, and 3
  // × 2 turns into 2 × 3. Each case starts from the same source, so an operation must leave it
  // unchanged.
  const Case cases[] = {
      {"rotate 90", RotateBitmap, 90, "41|52|63"},   {"rotate 180", RotateBitmap, 180, "654|321"},
      {"rotate 270", RotateBitmap, 270, "36|25|14"}, {"flip vertical", FlipBitmap, 0, "456|123"},
      {"mirror", FlipBitmap, 1, "321|654"},
  };
  for (const Case& c : cases) {
    HBITMAP out = c.op(c.arg, screen, src);
    ASSERT_NE(out, nullptr) << c.name;
    EXPECT_EQ(Indices(out), c.picture) << c.name;
    DeleteObject(out);
  }
  EXPECT_EQ(RotateBitmap(45, screen, src), nullptr);
  EXPECT_EQ(FlipBitmap(2, screen, src), nullptr);
  ReleaseDC(nullptr, screen);
  DeleteObject(src);
  GlobalFree(h);
}

TEST(BitmapToDIB, ReadsBackThroughThePaletteAtTheRequestedDepth) {
  const Bytes pixels = {4, 5, 6, 0, 1, 2, 3, 0};
  HDIB h = MakeDib(3, 2, 8, BI_RGB, Greys(8), pixels);
  HPALETTE pal = GreyPalette(8);
  ASSERT_NE(pal, nullptr);
  HBITMAP section = CreateDIBSectionFromDIB(h, pal, nullptr);
  HDC screen = GetDC(nullptr);
  HBITMAP rotated = RotateBitmap(180, screen, section);  // a device-compatible bitmap
  ReleaseDC(nullptr, screen);

  HDIB back = BitmapToDIB(rotated, BI_RLE8, 8, pal);
  ASSERT_NE(back, nullptr);
  {
    CGlobalLock lock(back);
    const auto* bi = lock.as<BITMAPINFOHEADER>();
    EXPECT_EQ(bi->biWidth, 3);
    EXPECT_EQ(bi->biHeight, 2);
    EXPECT_EQ(bi->biBitCount, 8);
    EXPECT_EQ(bi->biCompression, static_cast<DWORD>(BI_RGB)) << "rows are stored uncompressed";
    // Header, a full 256-entry table although the palette has only 8 colours, and two rows of 3
    // pixels padded to 4 bytes: 40 + 1024 + 8.
    EXPECT_EQ(GlobalSize(back), 40 + 256 * 4 + 8u);
    const BYTE* px = lock.as<BYTE>() + DIBPixelOffset(bi);
    // The turned picture is "654|321" from the top; stored bottom row first, it begins with 3, 2,
    // 1 and a padding byte.
    EXPECT_EQ(Bytes(px, px + 8), (Bytes{3, 2, 1, 0, 6, 5, 4, 0}));
    const auto* table = reinterpret_cast<const RGBQUAD*>(lock.as<BYTE>() + 40);
    EXPECT_EQ(table[7].rgbRed, 70);
  }
  GlobalFree(back);

  // With depth 0 and no palette the result takes 32 bits per pixel and has no colour table, so its
  // pixels follow the 40-byte header directly.
  HDIB own = BitmapToDIB(rotated, BI_RGB, 0, nullptr);
  ASSERT_NE(own, nullptr);
  {
    CGlobalLock lock(own);
    EXPECT_EQ(lock.as<BITMAPINFOHEADER>()->biBitCount, 32);
    const BYTE* px = lock.as<BYTE>() + 40;
    EXPECT_EQ(px[0], 30) << "bottom-left after the turn is index 3";
  }
  GlobalFree(own);
  EXPECT_EQ(BitmapToDIB(nullptr, BI_RGB, 8, pal), nullptr);
  DeleteObject(rotated);
  DeleteObject(section);
  DeleteObject(pal);
  GlobalFree(h);
}

TEST(DrawTransparentBitmap, TransparentColourShowsTheBackground) {
  // 2 × 1 image: transparent green on the left, red on the right.
  HDC screen = GetDC(nullptr);
  HBITMAP image = CreateCompatibleBitmap(screen, 2, 1);
  HDC idc = CreateCompatibleDC(screen);
  HGDIOBJ oldImage = SelectObject(idc, image);
  SetPixel(idc, 0, 0, RGB(0, 255, 0));
  SetPixel(idc, 1, 0, RGB(255, 0, 0));
  // GDI lets a bitmap be selected into one DC at a time, so the image is released here before it
  // is handed over for drawing.
  SelectObject(idc, oldImage);
  DeleteDC(idc);

  // Each of the two draws below gets its own row, so neither result depends on the other.
  HBITMAP target = CreateCompatibleBitmap(screen, 6, 2);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ oldTarget = SelectObject(dc, target);
  RECT all{0, 0, 6, 2};
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(dc, &all, blue);
  HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));

  auto row = [&](int y) {
    std::string s;
    for (int x = 0; x < 6; ++x) {
      COLORREF c = GetPixel(dc, x, y);
      s += c == RGB(255, 0, 0)       ? 'R'
           : c == RGB(0, 0, 255)     ? 'b'
           : c == RGB(128, 128, 128) ? 'g'
                                     : '?';
    }
    return s;
  };
  // Area 1..5 of row 0, the image doubled to 4 × 1 at the area's left, over a grey brush.
  DrawTransparentBitmap(dc, 4, 1, 1, 0, 5, 1, 0, 0, image, RGB(0, 255, 0), grey, nullptr);
  // Columns 0 and 5 lie outside the area and stay blue; the doubled green pixel shows the brush in
  // 1 and 2, the red one fills 3 and 4.
  EXPECT_EQ(row(0), "bggRRb");
  // No brush: the DC's own pixels are the background; entering from the left cuts the image.
  DrawTransparentBitmap(dc, 2, 1, 0, 1, 3, 2, -1, 0, image, RGB(0, 255, 0), nullptr, nullptr);
  // At offset -1 the green pixel falls left of the area and the red one lands in column 0; columns
  // 1 and 2 are in the area but not covered, and keep their blue.
  EXPECT_EQ(row(1), "Rbbbbb");

  SelectObject(dc, oldTarget);
  DeleteDC(dc);
  DeleteObject(target);
  DeleteObject(image);
  DeleteObject(blue);
  DeleteObject(grey);
  ReleaseDC(nullptr, screen);
}

}  // namespace
