// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "image/dib.h"
#include "image/dib_fixtures.h"
#include "image/normalize.h"

// Fixtures name only the fields they set; the rest keep their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using dibfixtures::BmpFile;
using dibfixtures::Bytes;
using dibfixtures::DibSpec;
using dibfixtures::PackedDib;
using testsupport::ByteBuilder;
using testsupport::TempDir;

namespace {

// The HDIB's bytes, or empty when reading failed. `skip` bytes of junk come first and the
// file is read from just after them.
struct Read {
  // Both handles belong to this struct once ReadDIBFile has filled them in.
  HDIB hDIB = nullptr;
  HPALETTE palette = nullptr;
  // A copy of the whole global block, so tests can inspect it without holding a lock.
  Bytes block;
  // Frees on scope exit, so a test that stops at a failed ASSERT does not leak. Pass a Read by
  // pointer, because a copy would free the same handles twice.
  ~Read() {
    if (hDIB) GlobalFree(hDIB);
    if (palette) DeleteObject(palette);
  }
};

// Returns void because the ASSERT macros need it. A fatal failure leaves only this helper, so
// callers check hDIB themselves before using the block.
void ReadBytes(const Bytes& file, Read* out, std::size_t skip = 0) {
  TempDir dir;
  // With junk in front, a reader that went back to offset 0 instead of staying at the current
  // position would find 0xCC bytes where the header should be.
  Bytes content(skip, 0xCC);
  content.insert(content.end(), file.begin(), file.end());
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("in.bmp"), content));
  CFile f;
  ASSERT_TRUE(f.Open(dir.file("in.bmp"), CFile::modeRead));
  ASSERT_EQ(f.Seek(static_cast<std::int64_t>(skip), CFile::begin), static_cast<std::int64_t>(skip));
  out->hDIB = ReadDIBFile(f, &out->palette);
  if (!out->hDIB) {
    // A refused file must not hand back a palette either; every refusal case below passes through
    // this check.
    EXPECT_EQ(out->palette, nullptr);
    return;
  }
  CGlobalLock lock(out->hDIB);
  // Copies GlobalSize bytes, so comparing the block with PackedDib also checks the exact size of
  // the allocation.
  out->block.assign(lock.as<BYTE>(), lock.as<BYTE>() + GlobalSize(out->hDIB));
}

// The block must hold at least 40 bytes, since the copy does no length check.
BITMAPINFOHEADER HeaderOf(const Bytes& block) {
  BITMAPINFOHEADER bi;
  std::memcpy(&bi, block.data(), sizeof bi);
  return bi;
}

// The first call has no buffer and only returns the number of entries; the second fills a vector
// of that size.
std::vector<PALETTEENTRY> Entries(HPALETTE pal) {
  std::vector<PALETTEENTRY> e(GetPaletteEntries(pal, 0, 0, nullptr));
  GetPaletteEntries(pal, 0, static_cast<UINT>(e.size()), e.data());
  return e;
}

// Three one-byte pixels pad to a 4-byte row, so two rows make sizeImage 8. Rows are stored bottom
// first: the picture is 2 1 0 above 0 1 2.
const DibSpec kPal8{.width = 3,
                    .height = 2,
                    .bitCount = 8,
                    .clrUsed = 3,
                    .sizeImage = 8,
                    .table = {0x102030, 0x405060, 0x708090},
                    .pixels = {0, 1, 2, 0, 2, 1, 0, 0}};

}  // namespace

TEST(ReadDIBFile, WithAndWithoutFileHeader) {
  Read withHeader;
  ReadBytes(BmpFile(kPal8), &withHeader);
  ASSERT_NE(withHeader.hDIB, nullptr);
  EXPECT_EQ(withHeader.block, PackedDib(kPal8));
  EXPECT_EQ(Entries(withHeader.palette).size(), 3u);

  // A bare packed DIB is read from the current position, its pixels after the table.
  Read bare;
  ReadBytes(PackedDib(kPal8), &bare, 5);
  ASSERT_NE(bare.hDIB, nullptr);
  EXPECT_EQ(bare.block, PackedDib(kPal8));

  // The file header's offset places the pixels, also past a gap after the table.
  Bytes gapped = BmpFile(kPal8);
  // 14 + 40 + 12 = 66 is the end of the three-entry table, where the pixels used to start.
  gapped.insert(gapped.begin() + 14 + 40 + 12, {0xEE, 0xEE});
  // Byte 10 is the low byte of the little-endian pixel offset; it goes from 66 to 68 without a
  // carry.
  gapped[10] += 2;
  Read offset;
  ReadBytes(gapped, &offset);
  ASSERT_NE(offset.hDIB, nullptr);
  EXPECT_EQ(offset.block, PackedDib(kPal8));
}

TEST(ReadDIBFile, CoreHeaderBecomesAnInfoHeaderWithAFourByteTable) {
  ByteBuilder b;
  // A 12-byte core header with 16-bit fields: width 2, height 1, one plane, 8 bits. It has no
  // colour count, so the full 256 entries of three bytes must follow.
  b.u32(12).u16(2).u16(1).u16(1).u16(8);
  for (int i = 0; i < 256; ++i) b.u8({static_cast<BYTE>(i), 0x11, 0x22});  // blue, green, red
  b.u8({7, 255, 0, 0});
  Read r;
  ReadBytes(b.take(), &r);
  ASSERT_NE(r.hDIB, nullptr);
  BITMAPINFOHEADER bi = HeaderOf(r.block);
  EXPECT_EQ(bi.biSize, 40u);
  EXPECT_EQ(bi.biWidth, 2);
  EXPECT_EQ(bi.biBitCount, 8);
  // The implied full table becomes an explicit count in the new header.
  EXPECT_EQ(bi.biClrUsed, 256u);
  EXPECT_EQ(bi.biClrImportant, 256u);
  ASSERT_EQ(r.block.size(), 40u + 1024u + 4u);
  for (int i = 0; i < 256; ++i) {
    const BYTE* q = r.block.data() + 40 + 4 * i;
    // Each three-byte entry widens to four with a zero last byte; blue, green and red keep their
    // order.
    ASSERT_EQ((Bytes{q[0], q[1], q[2], q[3]}), (Bytes{static_cast<BYTE>(i), 0x11, 0x22, 0})) << i;
  }
  EXPECT_EQ(r.block[40 + 1024], 7);
  EXPECT_EQ(r.block[40 + 1025], 255);

  // A small core image is read although it is shorter than a 40-byte header.
  ByteBuilder tiny;
  // The whole file is 12 + 6 + 4 = 22 bytes, so demanding 40 bytes before looking at the size
  // field would refuse it.
  tiny.u32(12).u16(1).u16(1).u16(1).u16(1).u8({0, 0, 0, 255, 255, 255}).u8({0x80, 0, 0, 0});
  Read small;
  ReadBytes(tiny.take(), &small);
  ASSERT_NE(small.hDIB, nullptr);
  EXPECT_EQ(small.block.size(), 40u + 8u + 4u);
}

TEST(ReadDIBFile, BitFieldMasksReachTheConversion) {
  // Masks for 5, 6 and 5 bits. The little-endian pixels are 0xF800, full red, and 0x001F, full
  // blue.
  const DibSpec spec{.width = 2,
                     .height = 1,
                     .bitCount = 16,
                     .compression = 3,
                     .sizeImage = 4,
                     .masks = {0xF800, 0x07E0, 0x001F},
                     .pixels = {0x00, 0xF8, 0x1F, 0x00}};
  Read r;
  ReadBytes(BmpFile(spec), &r);
  ASSERT_NE(r.hDIB, nullptr);
  EXPECT_EQ(r.block, PackedDib(spec));
  HDIB converted = ConvertTo8Bit(r.block.data(), r.block.size());
  ASSERT_NE(converted, nullptr);
  {
    CGlobalLock lock(converted);
    const BYTE* p = lock.as<BYTE>();
    const RGBQUAD* table = reinterpret_cast<const RGBQUAD*>(p + 40);
    // Pixels of the 8-bit result start at 40 + 256 * 4 = 1064. Looking the colour up through the
    // index keeps the test independent of the order of the table. Five bits of 31 become 31 * 8 =
    // 248.
    EXPECT_EQ(table[p[1064]].rgbRed, 248);
    EXPECT_EQ(table[p[1064]].rgbBlue, 0);
    EXPECT_EQ(table[p[1065]].rgbBlue, 248);
    EXPECT_EQ(table[p[1065]].rgbRed, 0);
  }
  GlobalFree(converted);
}

// V4/V5 headers carry their masks inside; top-down rows come back bottom-up; the block is the
// same 40-byte DIB a plain bit-field file gives, and the alpha mask is reported beside it.
TEST(ReadDIBFile, ExtendedHeadersAndTopDownRowsBecomeThePlainDib) {
  const DibSpec plain{.width = 1,
                      .height = 2,
                      .bitCount = 32,
                      .compression = 3,
                      .sizeImage = 8,
                      .masks = {0x00FF0000, 0x0000FF00, 0x000000FF},
                      .pixels = {1, 2, 3, 0x80, 4, 5, 6, 0}};
  // 56 bytes is the 40-byte header plus four masks; the two longer sizes add 52 and 68 zero bytes
  // after them.
  for (std::uint32_t headerSize : {56u, 108u, 124u}) {
    for (bool topDown : {false, true}) {
      testsupport::ByteBuilder b;
      // A negative height marks top-down rows; the cast stores -2 in two's complement.
      b.u32(headerSize).u32(1).u32(static_cast<std::uint32_t>(topDown ? -2 : 2));
      b.u16(1).u16(32).u32(3).u32(8).u32(0).u32(0).u32(0).u32(0);
      b.u32(0x00FF0000).u32(0x0000FF00).u32(0x000000FF).u32(0xFF000000);
      b.bytes(Bytes(headerSize - 56, 0));
      // The same picture in both cases: top-down storage puts the top row, 4 5 6 0, first, so the
      // reader has to swap the rows to match the plain block.
      const Bytes rows = topDown ? Bytes{4, 5, 6, 0, 1, 2, 3, 0x80} : plain.pixels;
      b.bytes(rows);
      TempDir dir;
      ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("v.bmp"), b.take()));
      CFile f;
      ASSERT_TRUE(f.Open(dir.file("v.bmp"), CFile::modeRead));
      // Starts at a value that is not the expected mask, so the check after the read passes only
      // if the reader wrote it.
      DWORD alpha = 1;
      HDIB h = ReadDIBFileEx(f, nullptr, &alpha);
      ASSERT_NE(h, nullptr) << headerSize << " " << topDown;
      {
        CGlobalLock lock(h);
        Bytes block(lock.as<BYTE>(), lock.as<BYTE>() + GlobalSize(h));
        EXPECT_EQ(block, PackedDib(plain)) << headerSize << " " << topDown;
        std::vector<std::uint8_t> rgba;
        ASSERT_TRUE(BitFieldDibToRgba(lock.get(), GlobalSize(h), alpha, &rgba));
        // Top row first: the second stored (bottom-up) row.
        EXPECT_EQ(rgba, (std::vector<std::uint8_t>{6, 5, 4, 0, 3, 2, 1, 0x80}));
      }
      EXPECT_EQ(alpha, 0xFF000000u);
      GlobalFree(h);
    }
  }
}

TEST(ReadDIBFile, SizesComeFromTheRowsNotFromTheHeader) {
  // Uncompressed rows get their full size whatever the header says; missing bytes are zero.
  DibSpec lying = kPal8;
  lying.sizeImage = 1;
  // Only two of the eight pixel bytes exist, which makes the remaining six the reader's to fill.
  lying.pixels = {5, 6};
  Read r;
  ReadBytes(BmpFile(lying), &r);
  ASSERT_NE(r.hDIB, nullptr);
  // Two rows of four bytes give 8, not the claimed 1.
  EXPECT_EQ(HeaderOf(r.block).biSizeImage, 8u);
  EXPECT_EQ(Bytes(r.block.end() - 8, r.block.end()), (Bytes{5, 6, 0, 0, 0, 0, 0, 0}));

  // A run-length stream ends with the file even when the header claims more.
  DibSpec rle{.width = 4,
              .height = 1,
              .bitCount = 8,
              .compression = 1,
              .clrUsed = 2,
              .sizeImage = 0x7FFFFFFF,
              .table = {0, 0xFFFFFF},
              .pixels = {4, 1, 0, 1}};
  Read rr;
  ReadBytes(BmpFile(rle), &rr);
  ASSERT_NE(rr.hDIB, nullptr);
  // The stream is a run of four pixels of index 1 and an end marker, four bytes in all. Run-length
  // rows have no size that follows from width and height, so what the file holds counts.
  EXPECT_EQ(HeaderOf(rr.block).biSizeImage, 4u);
  EXPECT_EQ(rr.block.size(), 40u + 8u + 4u);
}

TEST(ReadDIBFile, RefusesUnreadableHeaders) {
  // Changes the low byte of the size field and pads the header to that length. The header is then
  // complete, and only its unsupported size is left as a reason to refuse it.
  auto v4 = [](BYTE size) {
    Bytes b = PackedDib(kPal8);
    b[0] = size;
    b.insert(b.begin() + 40, size - 40, 0);
    return b;
  };
  // Takes the bytes by value, so the shortened copy leaves the source alone. Length 47 ends inside
  // the second table entry, and 46 inside the second mask.
  auto truncated = [](Bytes b, std::size_t n) {
    b.resize(n);
    return b;
  };
  struct Case {
    const char* what;
    Bytes file;
  } cases[] = {
      {"64-byte header", v4(64)},
      {"top-down run-length rows",
       PackedDib({.height = -2, .compression = 1, .clrUsed = 1, .table = {0}, .pixels = {0, 1}})},
      {"width 0", PackedDib({.width = 0, .clrUsed = 1, .table = {0}})},
      {"bit count 2", PackedDib({.bitCount = 2, .table = {0, 0, 0, 0}, .pixels = {0, 0, 0, 0}})},
      {"more than 256 colours",
       PackedDib(
           {.clrUsed = 257, .table = std::vector<std::uint32_t>(257), .pixels = {0, 0, 0, 0}})},
      {"embedded JPEG (compression 4)",
       PackedDib({.bitCount = 24, .compression = 4, .pixels = {0, 0, 0, 0}})},
      {"RLE8 on a 4-bit image", PackedDib({.bitCount = 4,
                                           .compression = 1,
                                           .table = std::vector<std::uint32_t>(16),
                                           .pixels = {0, 1}})},
      {"absurd size", PackedDib({.width = 0x7FFFFFFF, .height = 0x7FFFFFFF, .bitCount = 24})},
      {"header cut short", truncated(PackedDib(kPal8), 30)},
      {"colour table cut short", truncated(PackedDib(kPal8), 40 + 7)},
      {"masks cut short",
       truncated(PackedDib({.bitCount = 32, .compression = 3, .masks = {1, 2, 4}}), 46)},
      {"empty file", {}},
  };
  for (const Case& c : cases) {
    Read r;
    ReadBytes(c.file, &r);
    EXPECT_EQ(r.hDIB, nullptr) << c.what;
  }
}

TEST(WriteDIBFile, WritesFileHeaderAndBlockAndRoundTrips) {
  for (const DibSpec& spec : {kPal8, DibSpec{.width = 1,
                                     .height = 1,
                                     .bitCount = 32,
                                     .compression = 3,
                                     .sizeImage = 4,
                                     .masks = {0xFF0000, 0xFF00, 0xFF},
                                     .pixels = {1, 2, 3, 4}}}) {
    Read r;
    ReadBytes(BmpFile(spec), &r);
    ASSERT_NE(r.hDIB, nullptr);
    TempDir dir;
    CSafeFileWriter w;
    ASSERT_TRUE(w.Create(dir.file("out.bmp")));
    ASSERT_TRUE(WriteDIBFile(w, r.hDIB));
    ASSERT_TRUE(w.Commit());
    // Byte equality holds because both specs state their true sizeImage and have no gap before the
    // pixels. Their offsets are both 66: 12 bytes of table in one, 12 bytes of masks in the other.
    EXPECT_EQ(testsupport::ReadFileBytes(dir.file("out.bmp")), BmpFile(spec));
  }
  CSafeFileWriter unused;
  EXPECT_FALSE(WriteDIBFile(unused, nullptr));
}

TEST(WriteDIBFile, ReportsAFailedWrite) {
  // A sink that refuses every write, like a full disk. The image itself is valid, so the false
  // result can only come from the sink's answer being passed on.
  struct FullSink final : CWriteSink {
    bool Write(const void*, std::size_t) override { return false; }
  } full;
  Read r;
  ReadBytes(BmpFile(kPal8), &r);
  ASSERT_NE(r.hDIB, nullptr);
  EXPECT_FALSE(WriteDIBFile(full, r.hDIB));
}

TEST(CreateDIBPalette, TableOrThreeThreeTwoLevels) {
  // The block is freed before the palette is returned, so the palette must not depend on it. The
  // caller deletes the palette.
  auto paletteOf = [](const Bytes& dib) {
    HDIB h = GlobalAlloc(GHND, dib.size());
    std::memcpy(GlobalLock(h), dib.data(), dib.size());
    GlobalUnlock(h);
    HPALETTE pal = CreateDIBPalette(h);
    GlobalFree(h);
    return pal;
  };
  HPALETTE indexed = paletteOf(PackedDib(kPal8));
  ASSERT_NE(indexed, nullptr);
  std::vector<PALETTEENTRY> e = Entries(indexed);
  ASSERT_EQ(e.size(), 3u);
  // Entry 1 is 0x405060. The table stores it blue first, while a palette entry has red first, so a
  // missing swap would show here.
  EXPECT_EQ((Bytes{e[1].peRed, e[1].peGreen, e[1].peBlue, e[1].peFlags}),
            (Bytes{0x40, 0x50, 0x60, 0}));
  DeleteObject(indexed);

  HPALETTE trueColour = paletteOf(PackedDib({.bitCount = 24, .pixels = {0, 0, 0, 0}}));
  ASSERT_NE(trueColour, nullptr);
  e = Entries(trueColour);
  ASSERT_EQ(e.size(), 256u);
  // The index is 5 + 16 + 192 = 213. Red and green step by 32 and blue by 64, which gives 160, 64
  // and 192.
  const int i = 5 + 8 * 2 + 64 * 3;  // r 5, g 2, b 3
  EXPECT_EQ((Bytes{e[i].peRed, e[i].peGreen, e[i].peBlue}), (Bytes{160, 64, 192}));
  // 254 = 6 + 8 * 7 + 64 * 3, so the levels are 6 * 32, 7 * 32 and 3 * 64.
  EXPECT_EQ((Bytes{e[254].peRed, e[254].peGreen, e[254].peBlue}), (Bytes{192, 224, 192}));
  // The last entry breaks the pattern: the steps would give 224, 224, 192, but it has to be pure
  // white.
  EXPECT_EQ((Bytes{e[255].peRed, e[255].peGreen, e[255].peBlue}), (Bytes{255, 255, 255}));
  DeleteObject(trueColour);

  EXPECT_EQ(paletteOf(PackedDib({.bitCount = 2})), nullptr);
  EXPECT_EQ(CreateDIBPalette(nullptr), nullptr);
  // A table that the block does not hold gives no palette.
  Bytes cut = PackedDib(kPal8);
  // Leaves two of the three entries that biClrUsed announces.
  cut.resize(40 + 8);
  EXPECT_EQ(paletteOf(cut), nullptr);
}

TEST(GetDIBPixel, ReadsFromTheTopAndRefusesOutside) {
  Read r;
  ReadBytes(BmpFile(kPal8), &r);
  ASSERT_NE(r.hDIB, nullptr);
  BYTE v = 99;
  ASSERT_TRUE(GetDIBPixel(r.hDIB, 0, 0, &v));
  EXPECT_EQ(v, 2);  // the top row is the last in memory
  // The row comes before the column. Swapped arguments would read the bottom row's first pixel, 0,
  // instead of 1.
  ASSERT_TRUE(GetDIBPixel(r.hDIB, 0, 1, &v));
  EXPECT_EQ(v, 1);
  ASSERT_TRUE(GetDIBPixel(r.hDIB, 1, 2, &v));
  EXPECT_EQ(v, 2);
  // Column 3 lies in the row's padding: the byte exists in memory but is not a pixel, so the limit
  // has to be the width and not the row length.
  for (auto [y, x] : {std::pair{0, 3}, {2, 0}, {-1, 0}, {0, -1}}) {
    v = 99;
    EXPECT_FALSE(GetDIBPixel(r.hDIB, y, x, &v)) << y << "," << x;
    // A refusal also clears the output, replacing the 99 set before the call.
    EXPECT_EQ(v, 0);
  }
}
