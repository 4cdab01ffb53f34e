// SPDX-License-Identifier: GPL-3.0-or-later
#include "gif/gif_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "gif/gif_fixture.h"
#include "platform/memory/memory_budget.h"
#include "platform/wintypes.h"

using namespace giffixture;

namespace {

// Reads the bytes through a file and from memory; both paths must agree.
bool Read(const Bytes& bytes, GIFREADRESULT* result) {
  testsupport::TempDir dir;
  const std::string path = dir.file("t.gif");
  EXPECT_TRUE(testsupport::WriteFileBytes(path, bytes));
  GIFREADRESULT fromMemory;
  const bool memOk = ReadGifMemory(bytes.data(), bytes.size(), &fromMemory);
  const bool fileOk = ReadGifFile(path, result);
  EXPECT_EQ(memOk, fileOk);
  EXPECT_EQ(fromMemory.images.size(), result->images.size());
  return fileOk;
}

// Image row y (from the top) of a reader image.
Bytes Row(HDIB hDIB, int y) {
  CGlobalLock lock(hDIB);
  const auto* bi = lock.as<BITMAPINFOHEADER>();
  const std::size_t stride = DibRowBytes(bi->biWidth, 8);
  const BYTE* bits = lock.as<BYTE>() + 40 + 1024 + (bi->biHeight - 1 - y) * stride;
  return Bytes(bits, bits + bi->biWidth);
}

Bytes AllRows(HDIB hDIB) {
  CGlobalLock lock(hDIB);
  const int h = lock.as<BITMAPINFOHEADER>()->biHeight;
  Bytes all;
  for (int y = 0; y < h; ++y) {
    Bytes r = Row(hDIB, y);
    all.insert(all.end(), r.begin(), r.end());
  }
  return all;
}

RGBQUAD Color(HDIB hDIB, int i) {
  CGlobalLock lock(hDIB);
  return reinterpret_cast<const RGBQUAD*>(lock.as<BYTE>() + 40)[i];
}

Bytes OneImageFile(const Image& im, int globalBits = 1) {
  ByteBuilder b = Header(im.width, im.height, globalBits);
  AddImage(b, im);
  b.u8(0x3B);
  return b.take();
}

// A 1 x 1 screen, the given blocks, then images 1 x 1 of index 1 and the trailer.
Bytes BlocksThenImages(const Bytes& blocks, int images) {
  Image im;
  im.pixels = {1};
  ByteBuilder b = Header(1, 1);
  b.bytes(blocks);
  for (int i = 0; i < images; ++i) AddImage(b, im);
  return b.u8(0x3B).take();
}

TEST(GifReader, Gif87aImageGivesExactPackedDib) {
  Image im;
  im.width = 3;
  im.height = 2;
  im.left = 7;
  im.top = 0x102;
  im.pixels = {0, 1, 2, 3, 2, 1};
  im.localBits = 1;  // 4 entries
  ByteBuilder b = Header(10, 300, 2, "GIF87a");
  AddImage(b, im);
  b.u8(0x3B);

  GIFREADRESULT r;
  ASSERT_TRUE(Read(b.take(), &r));
  EXPECT_EQ(r.nScreenWidth, 10);
  EXPECT_EQ(r.nScreenHeight, 300);
  EXPECT_EQ(r.nLoopCount, -1);
  ASSERT_EQ(r.images.size(), 1u);
  const GIFREADIMAGE& g = r.images[0];
  EXPECT_EQ(g.nTransIndex, -1);
  EXPECT_EQ(g.nDelay, 0);
  EXPECT_EQ(g.nDisposal, 0);
  EXPECT_EQ(g.nLeft, 7);
  EXPECT_EQ(g.nTop, 0x102);

  // 40-byte header, 1024-byte table, two rows of stride 4, bottom row first.
  ASSERT_EQ(GlobalSize(g.hDIB), 2u * 4 + 1064);
  CGlobalLock lock(g.hDIB);
  const auto* bi = lock.as<BITMAPINFOHEADER>();
  EXPECT_EQ(bi->biSize, 40u);
  EXPECT_EQ(bi->biWidth, 3);
  EXPECT_EQ(bi->biHeight, 2);
  EXPECT_EQ(bi->biPlanes, 1);
  EXPECT_EQ(bi->biBitCount, 8);
  EXPECT_EQ(bi->biCompression, BI_RGB);
  EXPECT_EQ(bi->biSizeImage, 8u);
  EXPECT_EQ(bi->biXPelsPerMeter, 0);
  EXPECT_EQ(bi->biYPelsPerMeter, 0);
  EXPECT_EQ(bi->biClrUsed, 256u);
  EXPECT_EQ(bi->biClrImportant, 0u);
  const BYTE* bits = lock.as<BYTE>() + 1064;
  const Bytes rows(bits, bits + 8);
  EXPECT_EQ(rows, (Bytes{3, 2, 1, 0, 0, 1, 2, 0}));

  // The local table (entry i = i, 2i, 3i) wins over the global one; entries 4.. are black.
  const RGBQUAD c3 = Color(g.hDIB, 3);
  EXPECT_EQ(c3.rgbRed, 3);
  EXPECT_EQ(c3.rgbGreen, 6);
  EXPECT_EQ(c3.rgbBlue, 9);
  EXPECT_EQ(c3.rgbReserved, 0);
  for (int i = 4; i < 256; ++i) {
    const RGBQUAD c = Color(g.hDIB, i);
    ASSERT_EQ(c.rgbRed | c.rgbGreen | c.rgbBlue | c.rgbReserved, 0) << i;
  }
}

TEST(GifReader, ImagesWithoutAnyColourTableGetAGreyRamp) {
  Image im;
  im.pixels = {0};
  GIFREADRESULT r;
  ASSERT_TRUE(Read(OneImageFile(im, -1), &r));
  for (int i : {0, 1, 128, 255}) {
    const RGBQUAD c = Color(r.images[0].hDIB, i);
    EXPECT_EQ(c.rgbRed, i);
    EXPECT_EQ(c.rgbGreen, i);
    EXPECT_EQ(c.rgbBlue, i);
  }
}

TEST(GifReader, GraphicControlAppliesToTheNextImageOnly) {
  Image im;
  im.pixels = {1};
  ByteBuilder b = Header(1, 1);
  Gce(b, 7, 0x1234, 9, false);  // flag clear: byte 3 is not a transparent index
  AddImage(b, im);
  Gce(b, 2, 5, 0, true);
  Gce(b, 3, 6, 200, true);  // the later of two extensions wins
  AddImage(b, im);
  AddImage(b, im);  // no extension: the state was reset
  b.u8(0x3B);

  GIFREADRESULT r;
  ASSERT_TRUE(Read(b.take(), &r));
  ASSERT_EQ(r.images.size(), 3u);
  struct {
    int disposal, delay, trans;
  } const want[] = {{7, 0x1234, -1}, {3, 6, 200}, {0, 0, -1}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(r.images[i].nDisposal, want[i].disposal) << i;
    EXPECT_EQ(r.images[i].nDelay, want[i].delay) << i;
    EXPECT_EQ(r.images[i].nTransIndex, want[i].trans) << i;
  }
}

// Only the looping block sets the loop count: other application and plain-text blocks are
// kept as they are and written back, so they must not add looping to a file that had none.
TEST(GifReader, LoopCountComesFromTheLoopingBlockOnly) {
  struct Case {
    const char* name;
    void (*add)(ByteBuilder&);
    int loop;
  };
  const Case cases[] = {
      {"none", [](ByteBuilder&) {}, -1},
      {"netscape 0", [](ByteBuilder& b) { Netscape(b, 0); }, 0},
      {"netscape 5", [](ByteBuilder& b) { Netscape(b, 5); }, 5},
      {"netscape 16-bit", [](ByteBuilder& b) { Netscape(b, 0xBEEF); }, 0xBEEF},
      {"any sub-block id", [](ByteBuilder& b) { Netscape(b, 3, 0x7F); }, 3},
      {"comment only",
       [](ByteBuilder& b) {
         b.u8({0x21, 0xFE, 2, 'h', 'i', 0});
       },
       -1},
      {"other app after netscape",
       [](ByteBuilder& b) {
         Netscape(b, 5);
         b.u8({0x21, 0xFF, 11}).str("XMP DataXMP").u8({2, 1, 1, 0});
       },
       5},
      {"plain text after netscape",
       [](ByteBuilder& b) {
         Netscape(b, 5);
         b.u8({0x21, 0x01, 12}).bytes(Bytes(12, 0)).u8({1, 'x', 0});
       },
       5},
      {"other app only",
       [](ByteBuilder& b) {
         b.u8({0x21, 0xFF, 11}).str("XMP DataXMP").u8({2, 1, 1, 0});
       },
       -1},
      {"netscape after other app",
       [](ByteBuilder& b) {
         b.u8({0x21, 0xFF, 11}).str("ICCRGBG1012").u8({2, 1, 1, 0});
         Netscape(b, 4);
       },
       4},
      {"netscape without its value block",
       [](ByteBuilder& b) {
         b.u8({0x21, 0xFF, 11}).str("NETSCAPE2.0").u8(0);
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ByteBuilder blocks;
    c.add(blocks);
    GIFREADRESULT r;
    ASSERT_TRUE(Read(BlocksThenImages(blocks.data(), 1), &r));
    EXPECT_EQ(r.nLoopCount, c.loop);
    ASSERT_EQ(r.images.size(), 1u);
    EXPECT_EQ(Row(r.images[0].hDIB, 0), Bytes{1});
  }
}

// Malformed extensions: each keeps the block structure in step and takes what is there.
TEST(GifReader, ShortExtensionBlocks) {
  const struct {
    const char* name;
    Bytes ext;
    int disposal, delay, trans, loop;
  } cases[] = {
      // A zero length ends the chain at once; the byte after it starts the next block.
      {"empty graphic control", {0x21, 0xF9, 0}, 0, 0, -1, -1},
      {"empty comment", {0x21, 0xFE, 0}, 0, 0, -1, -1},
      {"empty application", {0x21, 0xFF, 0}, 0, 0, -1, -1},
      // Bytes a short block lacks read as 0: here the transparent index.
      {"3-byte graphic control", {0x21, 0xF9, 3, 0x09, 5, 0, 0}, 2, 5, 0, -1},
      // An identifier shorter than 11 bytes is not NETSCAPE2.0: no looping block.
      {"short identifier",
       {0x21, 0xFF, 8, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', 3, 1, 5, 0, 0},
       0,
       0,
       -1,
       -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GIFREADRESULT r;
    ASSERT_TRUE(Read(BlocksThenImages(c.ext, 2), &r));
    ASSERT_EQ(r.images.size(), 2u);
    EXPECT_EQ(r.images[0].nDisposal, c.disposal);
    EXPECT_EQ(r.images[0].nDelay, c.delay);
    EXPECT_EQ(r.images[0].nTransIndex, c.trans);
    EXPECT_EQ(r.nLoopCount, c.loop);
    EXPECT_EQ(Row(r.images[1].hDIB, 0), Bytes{1});
  }
}

TEST(GifReader, InterlacedRowsLandInPlaceExactlyOnce) {
  for (int height : {1, 2, 3, 4, 5, 8, 9, 17, 33}) {
    SCOPED_TRACE(height);
    std::vector<int> order;
    for (int start : {0, 4, 2, 1}) {
      const int step = start == 0 ? 8 : start * 2;
      for (int y = start; y < height; y += step) order.push_back(y);
    }
    if (height == 4) {
      EXPECT_EQ(order, (std::vector<int>{0, 2, 1, 3}));
    }
    Image im;
    im.width = 2;
    im.height = height;
    im.interlaced = true;
    im.minCodeSize = 6;
    for (int y : order) im.pixels.insert(im.pixels.end(), {std::uint8_t(y), std::uint8_t(y)});
    GIFREADRESULT r;
    ASSERT_TRUE(Read(OneImageFile(im), &r));
    for (int y = 0; y < height; ++y)
      EXPECT_EQ(Row(r.images[0].hDIB, y), (Bytes{std::uint8_t(y), std::uint8_t(y)})) << y;
  }
}

// Round trips through a standard encoder, across code sizes, sub-block sizes and a table that
// fills up: with FullTable::kKeep the code size stays at 12 and existing codes keep decoding.
TEST(GifReader, LzwRoundTrips) {
  struct Case {
    int minCodeSize, width, height;
    FullTable full;
    std::size_t blockLen;
  };
  const Case cases[] = {
      {1, 37, 11, FullTable::kClear, 255}, {2, 64, 64, FullTable::kClear, 255},
      {4, 100, 30, FullTable::kClear, 1},  {8, 300, 200, FullTable::kClear, 255},
      {8, 300, 200, FullTable::kKeep, 7},  {8, 513, 97, FullTable::kKeep, 255},
      {9, 40, 40, FullTable::kClear, 255}, {11, 100, 100, FullTable::kKeep, 255},
  };
  std::mt19937 rng(42);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "min code size " << c.minCodeSize << ", " << c.width << "x"
                                    << c.height << ", block " << c.blockLen);
    const int colours = std::min(256, 1 << c.minCodeSize);
    // Runs and noise, so that long strings, short strings and new codes all occur.
    Bytes pixels = Pixels(c.width, c.height, [&](int x, int y) {
      return (rng() % 4 == 0) ? int(rng() % colours) : ((x / 5 + y / 3) % colours);
    });
    ByteBuilder b = Header(c.width, c.height, 7);
    Image im;
    im.width = c.width;
    im.height = c.height;
    ImageDescriptor(b, im);
    b.u8(std::uint8_t(c.minCodeSize))
        .bytes(SubBlocks(LzwEncode(pixels, c.minCodeSize, c.full), c.blockLen));
    b.u8(0x3B);
    GIFREADRESULT r;
    ASSERT_TRUE(Read(b.take(), &r));
    ASSERT_EQ(r.images.size(), 1u);
    EXPECT_TRUE(AllRows(r.images[0].hDIB) == pixels);
  }
}

Bytes TwoImageFile() {
  ByteBuilder b = Header(4, 4, 1);
  Netscape(b, 0);
  b.u8({0x21, 0xFE, 3, 'a', 'b', 'c', 0});
  Image im;
  im.width = im.height = 4;
  im.pixels = Pixels(4, 4, [](int x, int y) { return (x + y) & 1; });
  Gce(b, 1, 10, 0, true);
  AddImage(b, im);
  im.localBits = 2;
  im.interlaced = true;
  AddImage(b, im);
  b.u8(0x3B);
  return b.take();
}

TEST(GifReader, EveryTruncationFailsTheWholeFile) {
  const Bytes full = TwoImageFile();
  GIFREADRESULT r;
  ASSERT_TRUE(Read(full, &r));
  ASSERT_EQ(r.images.size(), 2u);
  for (std::size_t n = 0; n < full.size(); ++n) {
    Bytes cut(full.begin(), full.begin() + n);
    ASSERT_FALSE(ReadGifMemory(cut.data(), cut.size(), &r)) << "length " << n;
    EXPECT_TRUE(r.images.empty());
  }
}

TEST(GifReader, RefusedFiles) {
  Image im;
  im.pixels = {1};
  auto withSignature = [&](const char* sig) {
    ByteBuilder b = Header(1, 1, 1, sig);
    AddImage(b, im);
    return b.u8(0x3B).take();
  };
  ByteBuilder noImage = Header(1, 1);
  noImage.u8({0x21, 0xFE, 1, 'x', 0, 0x3B});
  // Literal codes of 12 bits would leave the 4096-entry table no room.
  ByteBuilder codeSize12 = Header(1, 1);
  ImageDescriptor(codeSize12, im);
  codeSize12.u8(12).bytes(SubBlocks(Bytes{0x00, 0x10, 0x01, 0x20})).u8(0x3B);
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"GIF88a", withSignature("GIF88a")},
      {"lower-case signature", withSignature("gif89a")},
      {"no image", noImage.take()},
      {"minimum code size 12", codeSize12.take()},
      {"empty", {}},
  };
  for (const auto& c : cases) {
    GIFREADRESULT r;
    EXPECT_FALSE(Read(c.bytes, &r)) << c.name;
  }
  GIFREADRESULT r;
  EXPECT_FALSE(ReadGifFile(testsupport::TempDir().file("missing.gif"), &r));
}

TEST(GifReader, BytesBetweenBlocksAreSkipped) {
  Image im;
  im.pixels = {1};
  ByteBuilder b = Header(1, 1);
  b.u8({0x00, 0x42, 0xFF});
  AddImage(b, im);
  b.u8({0x13, 0x00});
  AddImage(b, im);
  b.u8(0x3B);
  GIFREADRESULT r;
  ASSERT_TRUE(Read(b.take(), &r));
  EXPECT_EQ(r.images.size(), 2u);
}

// Every image of the file is read, however many: an editor that dropped images past some count
// would lose them on the next save. Only the memory caps bound a file.
TEST(GifReader, ReadsEveryImagePast256) {
  Image im;
  im.pixels = {1};
  ByteBuilder b = Header(1, 1);
  for (int i = 0; i < 300; ++i) {
    Gce(b, 0, i, 0, false);
    AddImage(b, im);
  }
  b.u8(0x3B);
  GIFREADRESULT r;
  ASSERT_TRUE(Read(b.take(), &r));
  ASSERT_EQ(r.images.size(), 300u);
  EXPECT_EQ(r.images[299].nDelay, 299);
}

TEST(GifReader, ManyImagesStillBoundedByTheFileCap) {
  Image im;
  im.pixels = {1};
  ByteBuilder b = Header(1, 1);
  for (int i = 0; i < 300; ++i) AddImage(b, im);
  b.u8(0x3B);
  const Bytes bytes = b.take();
  // A 1x1 image block is its header, a 256-entry table and one padded row.
  const std::size_t block = 40 + 256 * 4 + 4;
  SetGifReadLimits(kDefaultGifImageBytes, block * 299);
  GIFREADRESULT r;
  EXPECT_FALSE(Read(bytes, &r));
  EXPECT_TRUE(r.images.empty());
  SetGifReadLimits(kDefaultGifImageBytes, block * 300);
  EXPECT_TRUE(Read(bytes, &r));
  EXPECT_EQ(r.images.size(), 300u);
  SetGifReadLimits(kDefaultGifImageBytes, kDefaultGifFileBytes);
}

// Without a file cap of its own the images of a file together are bounded by the memory
// budget: a long file opens once the budget holds it, and the refusal names the whole need.
TEST(GifReader, ManyImagesAreBoundedByTheMemoryBudget) {
  Image im;
  im.pixels = {1};
  ByteBuilder b = Header(1, 1);
  for (int i = 0; i < 300; ++i) AddImage(b, im);
  const Bytes bytes = b.u8(0x3B).take();
  const std::size_t block = 40 + 256 * 4 + 4;
  GIFREADRESULT r;
  SetMemoryBudget(block * 299);
  ClearMemoryRefusal();
  EXPECT_FALSE(Read(bytes, &r));
  EXPECT_EQ(GetRefusedMemory(), block * 300);
  SetMemoryBudget(block * 300);
  EXPECT_TRUE(Read(bytes, &r));
  EXPECT_EQ(r.images.size(), 300u);
  SetMemoryBudget(0);
  ClearMemoryRefusal();
}

// Corrupt image data keeps the pixels decoded so far, the rest are 0, and the next image is
// still read.
TEST(GifReader, CorruptDataGivesPartialImages) {
  // Minimum code size 2: clear 4, end 5, 3-bit codes; the first free code is 6.
  auto pack3 = [](std::initializer_list<int> codes) {
    Bytes out;
    unsigned acc = 0;
    int bits = 0;
    for (int c : codes) {
      acc |= unsigned(c) << bits;
      for (bits += 3; bits >= 8; bits -= 8, acc >>= 8) out.push_back(std::uint8_t(acc));
    }
    if (bits) out.push_back(std::uint8_t(acc));
    return out;
  };
  const struct {
    const char* name;
    Bytes data;  // sub-blocks with their terminator
    Bytes row;   // the decoded row of 6 pixels
  } cases[] = {
      {"code past the next free code", SubBlocks(pack3({4, 1, 7, 3})), {1, 0, 0, 0, 0, 0}},
      {"end code right after a clear", SubBlocks(pack3({4, 1, 4, 5})), {1, 0, 0, 0, 0, 0}},
      {"terminator before the end code", SubBlocks(pack3({4, 3, 3, 3})), {3, 3, 3, 0, 0, 0}},
      {"no data at all", {0}, {0, 0, 0, 0, 0, 0}},
      // Extra data after the last pixel must be skipped, not read as blocks: the bytes 0x3B
      // and 0x2C in it would otherwise end the file or start a bogus image.
      {"data after the last pixel",
       [&] {
         Bytes d = SubBlocks(pack3({4, 1, 6, 7}));
         d.pop_back();
         d.insert(d.end(), {2, 0x3B, 0x2C, 0});
         return d;
       }(),
       {1, 1, 1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Image bad;
    bad.width = 6;
    ByteBuilder b = Header(6, 1);
    ImageDescriptor(b, bad);
    b.u8(2).bytes(c.data);
    Image good;
    good.width = 6;
    good.pixels = {3, 2, 1, 0, 1, 2};
    AddImage(b, good);
    b.u8(0x3B);
    GIFREADRESULT r;
    ASSERT_TRUE(Read(b.take(), &r));
    ASSERT_EQ(r.images.size(), 2u);
    EXPECT_EQ(Row(r.images[0].hDIB, 0), c.row);
    EXPECT_EQ(Row(r.images[1].hDIB, 0), good.pixels);
  }
}

TEST(GifReader, ZeroSizedImagesAreKept) {
  Image im;
  im.width = 0;
  im.height = 3;
  GIFREADRESULT r;
  ASSERT_TRUE(Read(OneImageFile(im), &r));
  ASSERT_EQ(r.images.size(), 1u);
  EXPECT_EQ(GlobalSize(r.images[0].hDIB), 1064u);
}

// Absurd sizes are refused before any pixel memory is taken, and nothing is left behind.
TEST(GifReader, MemoryCapsRefuseTheFile) {
  const std::size_t before = GlobalMemoryInUse();
  Image big;
  big.width = big.height = 64;  // 64 x 64 + 1064 bytes per image
  big.pixels = Bytes(64 * 64, 1);
  ByteBuilder b = Header(64, 64);
  for (int i = 0; i < 3; ++i) AddImage(b, big);
  const Bytes three = b.u8(0x3B).take();
  const std::size_t block = 64 * 64 + 1064;
  GIFREADRESULT r;
  struct {
    std::size_t image, file;
    bool ok;
  } const cases[] = {
      {block, 3 * block, true},
      {block - 1, 3 * block, false},
      {block, 3 * block - 1, false},
  };
  for (const auto& c : cases) {
    SetGifReadLimits(c.image, c.file);
    ClearMemoryRefusal();
    EXPECT_EQ(ReadGifMemory(three.data(), three.size(), &r), c.ok);
    if (c.ok) continue;
    // The reader's own caps are reported as such, with their figure, not as the memory budget.
    const GIFREADFAILURE& f = GetLastGifReadNotes().failure;
    EXPECT_EQ(f.kind, GIFREADFAILURE::kTooLarge);
    EXPECT_EQ(f.bPerImage, c.image < block);
    EXPECT_EQ(f.nLimit, f.bPerImage ? c.image : c.file);
    EXPECT_EQ(f.nNeed, f.bPerImage ? block : 3 * block);
    EXPECT_EQ(GetRefusedMemory(), 0u);
  }
  SetGifReadLimits(kDefaultGifImageBytes, kDefaultGifFileBytes);

  // A 65535 x 65535 image passes the default per-image cap.
  Image huge;
  huge.width = huge.height = 65535;
  EXPECT_FALSE(Read(OneImageFile(huge), &r));

  // Exhausted global memory during the second image frees the first.
  SetGlobalMemoryLimit(GlobalMemoryInUse() + block + block / 2);
  EXPECT_FALSE(ReadGifMemory(three.data(), three.size(), &r));
  SetGlobalMemoryLimit(0);
  r.Clear();
  EXPECT_EQ(GlobalMemoryInUse(), before);
}

// A few dozen bytes that claim a 64 MiB image but hold one pixel: the rows the data never
// reaches must cost no memory, with and without row padding, yet read as index 0.
TEST(GifReader, ClaimedPixelsWithoutDataCostNoMemory) {
  for (const int width : {8192, 8190}) {
    SCOPED_TRACE(width);
    const int height = 8192;
    ByteBuilder b;
    b.u8({'G', 'I', 'F', '8', '9', 'a', 4, 0, 4, 0, 0x80, 0, 0});
    b.u8({0, 0, 0, 255, 255, 255});
    b.u8({0x2C, 0, 0, 0, 0, BYTE(width & 0xFF), BYTE(width >> 8), BYTE(height & 0xFF),
          BYTE(height >> 8), 0});
    // Code size 2, 3-bit codes: clear (4), literal 1, end (5).
    b.u8({2, 2, 0x4C, 0x01, 0, 0x3B});
    const Bytes file = b.take();
    const std::uint64_t before = testsupport::ResidentBytes();
    GIFREADRESULT r;
    ASSERT_TRUE(ReadGifMemory(file.data(), file.size(), &r));
    EXPECT_LT(testsupport::ResidentBytes() - before, std::uint64_t{16} << 20);
    ASSERT_EQ(r.images.size(), 1u);
    CGlobalLock lock(r.images[0].hDIB);
    const std::size_t stride = DibRowBytes(width, 8);
    const BYTE* bits = lock.as<BYTE>() + 40 + 1024;
    const BYTE* top = bits + static_cast<std::size_t>(height - 1) * stride;
    EXPECT_EQ(top[0], 1);
    EXPECT_EQ(top[1], 0);
    EXPECT_EQ(bits[static_cast<std::size_t>(height / 2) * stride + 17], 0);
  }
}

TEST(GifReader, ResultMovesAndFreesItsImages) {
  const std::size_t before = GlobalMemoryInUse();
  {
    GIFREADRESULT a;
    const Bytes file = TwoImageFile();
    ASSERT_TRUE(ReadGifMemory(file.data(), file.size(), &a));
    GIFREADRESULT b(std::move(a));
    EXPECT_TRUE(a.images.empty());
    ASSERT_EQ(b.images.size(), 2u);
    HDIB taken = b.images[0].hDIB;
    b.images[0].hDIB = nullptr;  // taken by the caller
    GlobalFree(taken);
  }
  EXPECT_EQ(GlobalMemoryInUse(), before);
}

}  // namespace
