// SPDX-License-Identifier: GPL-3.0-or-later
// One memory budget for every image operation: what the reader accepts can be converted,
// drawn and written, and what passes the budget is refused everywhere before it is allocated.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "gif/gif_fixture.h"
#include "gif/gif_reader.h"
#include "image/dib.h"
#include "image/dib_draw.h"
#include "image/dib_fixtures.h"
#include "image/normalize.h"
#include "platform/memory/memory_budget.h"
#include "platform/memory/scratch_heap.h"
#include "support/test_support.h"

// Fixtures name only the fields they set.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using dibfixtures::DibSpec;
using dibfixtures::PackedDib;
using testsupport::Bytes;

class MemoryBudgetTest : public ::testing::Test {
 protected:
  MemoryBudgetTest() { ClearMemoryRefusal(); }
  ~MemoryBudgetTest() override {
    SetMemoryBudget(0);
    ClearMemoryRefusal();
  }
};

// One image of width x height whose data is a single pixel, the rest left to the reader.
Bytes ClaimingGif(int width, int height) {
  auto b = giffixture::Header(width, height, 1);
  giffixture::Image im;
  im.width = width;
  im.height = height;
  im.pixels = {1};
  giffixture::AddImage(b, im);
  b.u8(0x3B);
  return b.take();
}

// A BMP file whose header (and colour table) claims width x height x bits with no pixels
// behind it.
Bytes ClaimingBmp(int width, int height, int bits) {
  DibSpec spec{.width = width, .height = height, .bitCount = std::uint16_t(bits)};
  if (bits <= 8) spec.table.resize(std::size_t{1} << bits);
  return dibfixtures::BmpFile(spec);
}

HDIB ReadBmp(const Bytes& file) {
  CFile f;
  EXPECT_TRUE(f.OpenMemory(file.data(), file.size()));
  return ReadDIBFile(f, nullptr);
}

}  // namespace

TEST_F(MemoryBudgetTest, EachOperationIsRefusedAboveTheBudgetAndNotedAsTooLarge) {
  SetMemoryBudget(1 << 20);
  struct Case {
    const char* what;
    bool (*run)();
  } cases[] = {
      {"BMP reading",
       [] {
         HDIB h = ReadBmp(ClaimingBmp(1024, 1024, 8));  // 1 MiB of rows after the table
         return h == nullptr;
       }},
      {"GIF reading",
       [] {
         const Bytes gif = ClaimingGif(1024, 1024);
         GIFREADRESULT result;
         return !ReadGifMemory(gif.data(), gif.size(), &result);
       }},
      {"conversion",
       [] {
         // 64 × 64 × 24 bits is small, but the quantiser's fixed scratch alone passes 1 MiB.
         const Bytes dib = PackedDib({.width = 1024, .height = 1025, .table = {0, 1}});
         HDIB h = GlobalAlloc(GHND, dib.size() + 1024 * 1025);
         {
           CGlobalLock lock(h);
           std::memcpy(lock.get(), dib.data(), dib.size());
         }
         // The section of a picture just over 1 MiB.
         HBITMAP bmp = CreateDIBSectionFromDIB(h, nullptr, nullptr);
         GlobalFree(h);
         if (bmp) DeleteObject(bmp);
         return bmp == nullptr;
       }},
  };
  for (const Case& c : cases) {
    ClearMemoryRefusal();
    EXPECT_TRUE(c.run()) << c.what;
    EXPECT_GT(GetRefusedMemory(), std::uint64_t{1} << 20) << c.what;
  }
}

TEST_F(MemoryBudgetTest, WhatTheReaderTakesIsConvertedForWritingAndDrawn) {
  // Past 2^28 pixels, the old drawing and writing limit, and inside the default budget; the
  // block is mapped lazily, so this costs almost nothing but address space.
  const Bytes gif = ClaimingGif(16384, 16385);
  GIFREADRESULT result;
  ASSERT_TRUE(ReadGifMemory(gif.data(), gif.size(), &result));
  HDIB image = result.images[0].hDIB;
  {
    // What the writer does with each image before encoding it.
    CScratchHeapScope scratch;
    CGlobalLock lock(image);
    BITMAPINFOHEADER* converted = NormalizeTo8Bit(lock.get(), GlobalSize(image));
    ASSERT_NE(converted, nullptr);
    const BYTE* rows = reinterpret_cast<const BYTE*>(converted) + 40 + 1024;
    EXPECT_EQ(rows[std::size_t{16384} * 16384], 1) << "the top row's first pixel";
    ProcessHeapFree(converted);
  }
  HBITMAP bmp = CreateDIBSectionFromDIB(image, nullptr, nullptr);
  EXPECT_NE(bmp, nullptr);
  if (bmp) DeleteObject(bmp);
  EXPECT_EQ(GetRefusedMemory(), 0u);
}

TEST_F(MemoryBudgetTest, PixelsAFileDoesNotHoldCostNoMemory) {
  // 54 bytes claiming 8192 × 8192 × 32 bits (256 MiB): read and converted to 64 MiB of 8-bit
  // rows, all black, without the pages of either block being touched.
  const std::uint64_t before = testsupport::ResidentBytes();
  HDIB h = ReadBmp(ClaimingBmp(8192, 8192, 32));
  ASSERT_NE(h, nullptr);
  EXPECT_GE(GlobalSize(h), std::size_t{256} << 20);
  HDIB converted;
  {
    CGlobalLock lock(h);
    converted = ConvertTo8Bit(lock.get(), GlobalSize(h));
  }
  ASSERT_NE(converted, nullptr);
  EXPECT_LT(testsupport::ResidentBytes() - before, std::uint64_t{48} << 20);
  BYTE v = 1;
  EXPECT_TRUE(GetDIBPixel(converted, 4000, 4000, &v));
  EXPECT_EQ(v, 0);
  {
    CGlobalLock lock(converted);
    EXPECT_EQ(lock.as<BITMAPINFOHEADER>()->biClrUsed, 256u);
    EXPECT_EQ(lock.as<RGBQUAD>()[10].rgbRed, 0) << "the one colour, black, is entry 0";
  }
  GlobalFree(converted);
  GlobalFree(h);
}

TEST(FormatByteSizes, TheUnitTellsTheTwoSizesApart) {
  constexpr std::uint64_t KiB = 1024, MiB = KiB * KiB;
  const struct {
    std::uint64_t a, b;
    const char *wantA, *wantB;
  } cases[] = {
      {3 * MiB, 2 * MiB, "3.0 MiB", "2.0 MiB"},
      {MiB + 100 * KiB, MiB, "1.1 MiB", "1.0 MiB"},
      {MiB + 10 * KiB, MiB, "1034.0 KiB", "1024.0 KiB"},  // the same in MiB
      {MiB + 24, MiB, "1048600 bytes", "1048576 bytes"},  // the same in KiB too
      {1536, KiB, "1.5 KiB", "1.0 KiB"},
      {500, 300, "500 bytes", "300 bytes"},
      {MiB, MiB, "1.0 MiB", "1.0 MiB"},
      {std::uint64_t{5} << 40, std::uint64_t{2} << 30, "5242880.0 MiB", "2048.0 MiB"},
      {std::uint64_t{1} << 30, KiB, "1024.0 MiB", "1.0 KiB"},  // each in its own unit
  };
  for (const auto& c : cases) {
    std::string a, b;
    FormatByteSizes(c.a, c.b, &a, &b);
    EXPECT_EQ(a, c.wantA) << c.a << " vs " << c.b;
    EXPECT_EQ(b, c.wantB) << c.a << " vs " << c.b;
  }
  EXPECT_EQ(FormatByteSize(0), "0 bytes");
  EXPECT_EQ(FormatByteSize(2047), "2.0 KiB");
}

TEST(SaturatingMul, ClampsInsteadOfWrapping) {
  EXPECT_EQ(SaturatingMul(3, 5), 15u);
  EXPECT_EQ(SaturatingMul(0, UINT64_MAX), 0u);
  EXPECT_EQ(SaturatingMul(std::uint64_t{1} << 33, std::uint64_t{1} << 31), UINT64_MAX);
}
