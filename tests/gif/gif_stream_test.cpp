// SPDX-License-Identifier: GPL-3.0-or-later
// Byte-level checks of the GIF stream over prepared 8-bit images. Expected bytes are worked out
// by hand from the format's rules (codes packed least significant bit first).

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "gif/gif_stream.h"
#include "platform/memory/scratch_heap.h"
#include "support/test_support.h"

using testsupport::ByteBuilder;
using testsupport::Bytes;

namespace {
class CMemorySink final : public CWriteSink {
 public:
  bool Write(const void* buffer, std::size_t count) override {
    if (failAfter >= 0 && data.size() + count > static_cast<std::size_t>(failAfter)) return false;
    auto* p = static_cast<const std::uint8_t*>(buffer);
    data.insert(data.end(), p, p + count);
    return true;
  }
  Bytes data;
  long failAfter = -1;
};

// A prepared image: header, 256-entry table (colour i = (i, i + 1, i + 2) for i < colours,
// black after), rows bottom-up. `pixels` lists the rows from the top.
Bytes Prepared(int width, int height, int colours, const Bytes& pixels) {
  std::size_t stride = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
  Bytes block(sizeof(BITMAPINFOHEADER) + 1024 + stride * static_cast<std::size_t>(height), 0);
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = 8;
  h.biClrUsed = 256;
  std::memcpy(block.data(), &h, sizeof h);
  for (int i = 0; i < colours; ++i) {
    RGBQUAD q{static_cast<BYTE>(i + 2), static_cast<BYTE>(i + 1), static_cast<BYTE>(i), 0};
    std::memcpy(block.data() + sizeof h + 4 * i, &q, 4);
  }
  for (int y = 0; y < height && width > 0; ++y)
    std::memcpy(block.data() + sizeof h + 1024 + stride * static_cast<std::size_t>(height - 1 - y),
                pixels.data() + static_cast<std::size_t>(y) * width,
                static_cast<std::size_t>(width));
  return block;
}

const BITMAPINFOHEADER* Header(const Bytes& b) {
  return reinterpret_cast<const BITMAPINFOHEADER*>(b.data());
}

// Sets table entry i of a prepared image to (red, green, blue).
void SetColour(Bytes& image, int i, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  RGBQUAD q{blue, green, red, 0};
  std::memcpy(image.data() + sizeof(BITMAPINFOHEADER) + 4 * static_cast<std::size_t>(i), &q, 4);
}

GIFWRITEFRAME Frame(const Bytes& image, int trans = -1) {
  GIFWRITEFRAME f;
  f.pImage = Header(image);
  f.nTransIndex = trans;
  return f;
}

Bytes Animation(const std::vector<GIFWRITEFRAME>& frames, int w, int h, int loop, bool* ok) {
  CScratchHeapScope heap;
  CMemorySink sink;
  *ok = WriteGifAnimationStream(sink, frames.data(), static_cast<int>(frames.size()), w, h, loop);
  return sink.data;
}

Bytes Animation1(const Bytes& image, int loop = -1, int trans = -1, int disposal = 0) {
  GIFWRITEFRAME f;
  f.pImage = Header(image);
  f.nTransIndex = trans;
  f.nDisposal = disposal;
  bool ok = false;
  Bytes out = Animation({f}, Header(image)->biWidth, Header(image)->biHeight, loop, &ok);
  EXPECT_TRUE(ok);
  return out;
}

// Colour table as written: entry i = (i, i + 1, i + 2), then black up to `size`.
ByteBuilder& Table(ByteBuilder& b, int colours, int size) {
  for (int i = 0; i < size; ++i)
    if (i < colours)
      b.u8({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i + 1),
            static_cast<std::uint8_t>(i + 2)});
    else
      b.u8({0, 0, 0});
  return b;
}

// Packs (code, bits) pairs least significant bit first into data sub-blocks of 254 bytes.
Bytes SubBlocks(const std::vector<std::pair<unsigned, int>>& codes) {
  Bytes packed;
  unsigned long long acc = 0;
  int n = 0;
  for (auto [code, bits] : codes) {
    acc |= static_cast<unsigned long long>(code) << n;
    for (n += bits; n >= 8; n -= 8, acc >>= 8) packed.push_back(static_cast<std::uint8_t>(acc));
  }
  if (n > 0) packed.push_back(static_cast<std::uint8_t>(acc));
  Bytes blocks;
  for (std::size_t i = 0; i < packed.size(); i += 254) {
    std::size_t len = std::min<std::size_t>(254, packed.size() - i);
    blocks.push_back(static_cast<std::uint8_t>(len));
    blocks.insert(blocks.end(), packed.begin() + static_cast<long>(i),
                  packed.begin() + static_cast<long>(i + len));
  }
  return blocks;
}
}  // namespace

TEST(GifStream, OnePixelAnimationIsClearPixelEndAtInitialSize) {
  Bytes image = Prepared(1, 1, 2, {1});
  ByteBuilder want;
  want.str("GIF89a").u16(1).u16(1).u8({0x70, 0, 0});
  want.u8({0x21, 0xF9, 0x04, 0x00, 0x00, 0x00, 0xFF, 0x00});
  want.u8(0x2C).u16(0).u16(0).u16(1).u16(1).u8(0x80);
  Table(want, 2, 2);
  // min code size 2; codes 4, 1, 5 in 3 bits: 100 | 001 << 3 | 101 << 6 = 0x14C.
  want.u8({0x02, 0x02, 0x4C, 0x01, 0x00, 0x3B});
  EXPECT_EQ(Animation1(image), want.data());
}

TEST(GifStream, FourColoursUseTwoBitTableAndGrowCodeSizeLate) {
  Bytes image = Prepared(4, 1, 4, {0, 1, 2, 3});
  ByteBuilder want;
  want.str("GIF89a").u16(4).u16(1).u8({0x70, 0, 0});
  want.u8({0x21, 0xF9, 0x04, 0x00, 0x00, 0x00, 0xFF, 0x00});
  want.u8(0x2C).u16(0).u16(0).u16(4).u16(1).u8(0x81);
  Table(want, 4, 4);
  // 4, 0, 1, 2 in 3 bits; storing code 8 widens to 4 bits for 3 and the end code 5.
  want.u8({0x02, 0x03, 0x44, 0x34, 0x05, 0x00, 0x3B});
  EXPECT_EQ(Animation1(image), want.data());
}

TEST(GifStream, EndCodeTakesTheWidthTheDecoderGrowsTo) {
  // 128 colours, pixels 0..126: clear 128 and every pixel go out as 8-bit codes (byte-aligned);
  // the decoder's entry for the last one is code 256, so the end code 129 takes 9 bits and
  // its top bit spills into one more byte.
  Bytes pixels;
  for (int i = 0; i < 127; ++i) pixels.push_back(static_cast<std::uint8_t>(i));
  Bytes out = Animation1(Prepared(127, 1, 128, pixels));
  Bytes want = {7, 130, 0x80};
  want.insert(want.end(), pixels.begin(), pixels.end());
  want.insert(want.end(), {0x81, 0x00, 0x00, 0x3B});
  EXPECT_EQ(out[30], 0x86) << "128-entry table";
  EXPECT_EQ(Bytes(out.begin() + 31 + 3 * 128, out.end()), want);
}

TEST(GifStream, ColourCountGivesTableSizeAndMinimumCodeSize) {
  const struct {
    int colours, k, minCodeSize;
  } cases[] = {{1, 1, 2},   {2, 1, 2},   {3, 2, 2},   {4, 2, 2},  {5, 3, 3},  {8, 3, 3},
               {9, 4, 4},   {16, 4, 4},  {17, 5, 5},  {33, 6, 6}, {64, 6, 6}, {65, 7, 7},
               {128, 7, 7}, {129, 8, 8}, {200, 8, 8}, {256, 8, 8}};
  for (const auto& c : cases) {
    Bytes out = Animation1(Prepared(1, 1, c.colours, {0}));
    const std::size_t entries = std::size_t{1} << c.k;
    ASSERT_GT(out.size(), 31 + 3 * entries) << c.colours << " colours";
    EXPECT_EQ(out[30], 0x80 + c.k - 1) << c.colours << " colours";
    ByteBuilder table;
    Table(table, c.colours, static_cast<int>(entries));
    EXPECT_EQ(Bytes(out.begin() + 31, out.begin() + 31 + static_cast<long>(3 * entries)),
              table.data())
        << c.colours << " colours";
    EXPECT_EQ(out[31 + 3 * entries], c.minCodeSize) << c.colours << " colours";
  }
}

TEST(GifStream, LoopBlockAndGraphicControlBytes) {
  Bytes image = Prepared(1, 1, 2, {0});
  const Bytes netscape = ByteBuilder().u8({0x21, 0xFF, 0x0B}).str("NETSCAPE2.0").u8({3, 1}).take();
  struct Case {
    int loop, trans, disposal;
    Bytes afterScreen;  // bytes 13 on, up to the image separator
  } cases[] = {
      {-1, -1, 0, {0x21, 0xF9, 4, 0x00, 0, 0, 0xFF, 0}},
      {0, -1, 0,
       ByteBuilder().bytes(netscape).u8({0, 0, 0}).u8({0x21, 0xF9, 4, 0, 0, 0, 0xFF, 0}).take()},
      {300, 5, 2,
       ByteBuilder()
           .bytes(netscape)
           .u8({0x2C, 0x01, 0})
           .u8({0x21, 0xF9, 4, 0x09, 0, 0, 5, 0})
           .take()},
      {-7, 255, 1, {0x21, 0xF9, 4, 0x05, 0, 0, 0xFF, 0}},
  };
  for (const Case& c : cases) {
    Bytes out = Animation1(image, c.loop, c.trans, c.disposal);
    ASSERT_GT(out.size(), 13 + c.afterScreen.size());
    Bytes got(out.begin() + 13, out.begin() + 13 + static_cast<long>(c.afterScreen.size()));
    EXPECT_EQ(got, c.afterScreen) << "loop " << c.loop << " trans " << c.trans;
    EXPECT_EQ(out[13 + c.afterScreen.size()], 0x2C);
  }
}

TEST(GifStream, FrameValuesGoToTheirFields) {
  Bytes a = Prepared(1, 1, 2, {0});
  Bytes b = Prepared(2, 1, 3, {2, 2});
  GIFWRITEFRAME fa, fb;
  fa.pImage = Header(a);
  fa.nDelay = 0x1234;
  fa.nLeft = 7;
  fa.nTop = 0xFFFF;
  fb.pImage = Header(b);
  fb.nDelay = 1;
  fb.nDisposal = 3;
  fb.nTransIndex = 2;
  fb.nLeft = 0x102;
  bool ok = false;
  Bytes out = Animation({fa, fb}, 0x1FF, 2, -1, &ok);
  ASSERT_TRUE(ok);
  ByteBuilder want;
  want.str("GIF89a").u16(0x1FF).u16(2).u8({0x70, 0, 0});
  want.u8({0x21, 0xF9, 4, 0, 0x34, 0x12, 0xFF, 0}).u8(0x2C).u16(7).u16(0xFFFF).u16(1).u16(1);
  Table(want.u8(0x80), 2, 2).u8({2, 2, 0x44, 0x01, 0});  // codes 4, 0, 5
  want.u8({0x21, 0xF9, 4, 0x0D, 1, 0, 2, 0}).u8(0x2C).u16(0x102).u16(0).u16(2).u16(1);
  // Three colours still take a 4-entry table; codes 4, 2, 2, 5 in 3 bits.
  Table(want.u8(0x81), 3, 4).u8({2, 2, 0x94, 0x0A, 0, 0x3B});
  EXPECT_EQ(out, want.data());
}

// The single-image form of a prepared image.
Bytes Still(const Bytes& image, int trans, bool interlace) {
  CScratchHeapScope heap;
  CMemorySink sink;
  EXPECT_TRUE(WriteGifImageStream(sink, Header(image), trans, interlace));
  return sink.data;
}

TEST(GifStream, SingleImageInterlacedHeightThreeSendsRows021) {
  Bytes image = Prepared(1, 3, 256, {1, 2, 3});
  ByteBuilder want;
  want.str("GIF89a").u16(1).u16(3).u8({0xF7, 0, 0});
  Table(want, 256, 256);
  want.u8({0x21, 0xF9, 4, 0, 0, 0, 0xFF, 0}).u8(0x2C).u16(0).u16(0).u16(1).u16(3).u8(0x40);
  // 9-bit codes 256, 1, 3, 2, 257.
  want.u8({8, 6, 0x00, 0x03, 0x0C, 0x10, 0x10, 0x10, 0, 0x3B});
  EXPECT_EQ(Still(image, -1, true), want.data());

  Bytes plain = Still(image, 9, false);
  ASSERT_GT(plain.size(), 0x31Fu);
  EXPECT_EQ(plain[0x310], 1) << "transparency flag";
  EXPECT_EQ(plain[0x313], 9);
  EXPECT_EQ(plain[0x31E], 0) << "not interlaced";
  // Rows 0, 1, 2: codes 256, 1, 2, 3, 257.
  Bytes tail(plain.begin() + 0x31F, plain.end());
  EXPECT_EQ(tail, ByteBuilder()
                      .u8(8)
                      .bytes(SubBlocks({{256, 9}, {1, 9}, {2, 9}, {3, 9}, {257, 9}}))
                      .u8({0, 0x3B})
                      .data());
}

// The image data of a one-frame animation: from the minimum code size to the terminator.
Bytes ImageData(const Bytes& file, int tableEntries) {
  std::size_t start = 13 + 8 + 10 + 3 * static_cast<std::size_t>(tableEntries);
  return Bytes(file.begin() + static_cast<long>(start), file.end() - 1);
}

TEST(GifStream, FullCodeTableSendsClearInTwelveBitsAndStartsOverAtNine) {
  // Every adjacent pair of pixels differs (a de Bruijn order of the 256 values), so each pixel
  // past the first adds one code: 3838 codes fill the table.
  Bytes pixels;
  for (int a = 0; a < 256 && pixels.size() < 3842; ++a) {
    pixels.push_back(static_cast<std::uint8_t>(a));
    for (int b = a + 1; b < 256; ++b)
      pixels.insert(pixels.end(), {std::uint8_t(a), std::uint8_t(b)});
  }
  pixels.resize(3842);
  Bytes image = Prepared(3842, 1, 256, pixels);
  std::vector<std::pair<unsigned, int>> codes = {{256, 9}};
  for (int i = 0; i < 3839; ++i)
    codes.push_back({pixels[i], i < 255 ? 9 : i < 767 ? 10 : i < 1791 ? 11 : 12});
  codes.push_back({256, 12});
  for (int i = 3839; i < 3842; ++i) codes.push_back({pixels[i], 9});
  codes.push_back({257, 9});
  Bytes want = ByteBuilder().u8(8).bytes(SubBlocks(codes)).u8(0).take();
  Bytes got = ImageData(Animation1(image), 256);
  EXPECT_EQ(got.size(), want.size());
  EXPECT_EQ(got, want);
  // All sub-blocks but the last hold 254 bytes.
  std::size_t pos = 1, blocks = 0;
  while (got[pos] == 254) pos += 255, ++blocks;
  EXPECT_EQ(blocks, 21u);
  EXPECT_EQ(pos + 1 + got[pos] + 1, got.size());
}

// A dictionary LZW over std::map, with code widths as the decoder sees them: the oracle for
// the hashed encoder, which must find every string it stored (a miss still decodes, only
// larger).
std::vector<std::pair<unsigned, int>> ReferenceCodes(const Bytes& pixels, int minCodeSize) {
  const unsigned clear = 1u << minCodeSize;
  std::map<std::pair<unsigned, unsigned>, unsigned> dict;
  unsigned next = clear + 2;
  int bits = minCodeSize + 1;
  std::vector<std::pair<unsigned, int>> codes = {{clear, bits}};
  unsigned cur = pixels[0];
  for (std::size_t i = 1; i < pixels.size(); ++i) {
    auto it = dict.find({cur, pixels[i]});
    if (it != dict.end()) {
      cur = it->second;
      continue;
    }
    codes.push_back({cur, bits});
    if (next == (1u << bits) && bits < 12) ++bits;
    if (next < 4096) {
      dict[{cur, pixels[i]}] = next++;
    } else {
      codes.push_back({clear, bits});
      dict.clear();
      next = clear + 2;
      bits = minCodeSize + 1;
    }
    cur = pixels[i];
  }
  codes.push_back({cur, bits});
  codes.push_back({clear + 1, next == (1u << bits) && bits < 12 ? bits + 1 : bits});
  return codes;
}

TEST(GifStream, HashedDictionaryMatchesReferenceOnNoisyImages) {
  for (int colours : {4, 16, 256}) {
    Bytes pixels;
    unsigned seed = 7;
    for (int i = 0; i < 300 * 200; ++i) {
      seed = seed * 1103515245u + 12345u;
      // Runs and repeats with noise, so strings grow long and the table fills several times.
      pixels.push_back(static_cast<std::uint8_t>(((i / 7) % 5 + ((seed >> 16) % 3)) % colours));
      if (colours == 256 && (seed >> 20) % 4 == 0)
        pixels.back() = static_cast<std::uint8_t>(seed >> 24);
    }
    int k = colours == 4 ? 2 : colours == 16 ? 4 : 8;
    Bytes want = ByteBuilder()
                     .u8(static_cast<std::uint8_t>(k))
                     .bytes(SubBlocks(ReferenceCodes(pixels, k)))
                     .u8(0)
                     .take();
    Bytes got = ImageData(Animation1(Prepared(300, 200, colours, pixels)), 1 << k);
    EXPECT_EQ(got.size(), want.size()) << colours << " colours";
    EXPECT_TRUE(got == want) << colours << " colours";
  }
}

TEST(GifStream, TableEndsAtTheLastColourOrIndexInUse) {
  // Readers fill entries past a file's table with black, so only trailing entries that are
  // black and that nothing names may go.
  Bytes four = Prepared(4, 1, 4, {0, 1, 2, 3});
  Bytes index200 = Prepared(2, 1, 10, {200, 0});  // entries 10 to 255 black
  Bytes entry130 = Prepared(4, 1, 4, {3, 2, 1, 0});
  SetColour(entry130, 130, 0, 0, 1);
  Bytes two = Prepared(2, 2, 2, {0, 1, 1, 0});
  Bytes allBlack = Prepared(1, 1, 0, {0});
  Bytes blackInUse = Prepared(2, 1, 2, {3, 0});  // entries 2 and 3 black, 3 named
  Bytes blackUnused = Prepared(1, 1, 4, {0});
  SetColour(blackUnused, 3, 0, 0, 0);  // entries 0..2 remain: 4 entries
  const struct {
    const char* what;
    const Bytes* image;
    int trans;
    int k, minCodeSize;
  } cases[] = {
      {"4 colours", &four, -1, 2, 2},
      {"index 200, black tail", &index200, -1, 8, 8},
      {"unused colour at 130", &entry130, -1, 8, 8},
      {"2 colours", &two, -1, 1, 2},
      {"transparent index 9 past 2 colours", &two, 9, 4, 4},
      {"all black", &allBlack, -1, 1, 2},
      {"black entry in use", &blackInUse, -1, 2, 2},
      {"trailing black entry unused", &blackUnused, -1, 2, 2},
  };
  for (const auto& c : cases) {
    Bytes out = Animation1(*c.image, -1, c.trans);
    const std::size_t entries = std::size_t{1} << c.k;
    ASSERT_GT(out.size(), 32 + 3 * entries) << c.what;
    EXPECT_EQ(out[10], 0x70) << c.what << ": one frame keeps its local table";
    EXPECT_EQ(out[30], 0x80 + c.k - 1) << c.what;
    Bytes table;
    const auto* q = reinterpret_cast<const RGBQUAD*>(c.image->data() + sizeof(BITMAPINFOHEADER));
    for (std::size_t i = 0; i < entries; ++i)
      table.insert(table.end(), {q[i].rgbRed, q[i].rgbGreen, q[i].rgbBlue});
    EXPECT_EQ(Bytes(out.begin() + 31, out.begin() + 31 + static_cast<long>(3 * entries)), table)
        << c.what;
    EXPECT_EQ(out[31 + 3 * entries], c.minCodeSize) << c.what;
  }
}

TEST(GifStream, FramesSharingATableGetItOnceAsTheGlobalTable) {
  Bytes a1 = Prepared(1, 1, 2, {1});
  Bytes a0 = Prepared(1, 1, 2, {0});
  // The same colours, but the pixel names the black entry 5: the global table takes 8
  // entries, while each frame keeps the code size of its own reach.
  Bytes a5 = Prepared(1, 1, 2, {5});
  bool ok = false;
  Bytes out = Animation({Frame(a1), Frame(a0), Frame(a5)}, 1, 1, -1, &ok);
  ASSERT_TRUE(ok);
  ByteBuilder want;
  want.str("GIF89a").u16(1).u16(1).u8({0xF2, 0, 0});
  Table(want, 2, 8);
  const Bytes gce = {0x21, 0xF9, 4, 0, 0, 0, 0xFF, 0};
  want.bytes(gce).u8(0x2C).u16(0).u16(0).u16(1).u16(1).u8(0);
  want.u8({2, 2, 0x4C, 0x01, 0});  // codes 4, 1, 5 in 3 bits
  want.bytes(gce).u8(0x2C).u16(0).u16(0).u16(1).u16(1).u8(0);
  want.u8({2, 2, 0x44, 0x01, 0});  // codes 4, 0, 5
  want.bytes(gce).u8(0x2C).u16(0).u16(0).u16(1).u16(1).u8(0);
  want.u8({3, 2, 0x58, 0x09, 0});  // codes 8, 5, 9 in 4 bits
  want.u8(0x3B);
  EXPECT_EQ(out, want.data());
}

TEST(GifStream, FramesWithOtherTablesKeepLocalOnes) {
  Bytes a = Prepared(1, 1, 2, {1});
  Bytes b = Prepared(1, 1, 2, {1});
  SetColour(b, 1, 9, 9, 9);
  const Bytes gce = {0x21, 0xF9, 4, 0, 0, 0, 0xFF, 0};
  const Bytes data = {2, 2, 0x4C, 0x01, 0};  // codes 4, 1, 5 in 3 bits
  auto descriptor = [](std::uint8_t packed) {
    return ByteBuilder().u8(0x2C).u16(0).u16(0).u16(1).u16(1).u8(packed).take();
  };
  const Bytes tableA = {0, 1, 2, 1, 2, 3}, tableB = {0, 1, 2, 9, 9, 9};
  auto head = [](std::uint8_t packed) {
    return ByteBuilder().str("GIF89a").u16(1).u16(1).u8({packed, 0, 0});
  };

  bool ok = false;
  Bytes two = Animation({Frame(a), Frame(b)}, 1, 1, -1, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(two, head(0x70)
                     .bytes(gce)
                     .bytes(descriptor(0x80))
                     .bytes(tableA)
                     .bytes(data)
                     .bytes(gce)
                     .bytes(descriptor(0x80))
                     .bytes(tableB)
                     .bytes(data)
                     .u8(0x3B)
                     .data());

  // The table most frames share becomes global; the other frame keeps its own.
  Bytes three = Animation({Frame(b), Frame(a), Frame(a)}, 1, 1, -1, &ok);
  ASSERT_TRUE(ok);
  ByteBuilder want = head(0xF0);
  want.bytes(tableA).bytes(gce).bytes(descriptor(0x80)).bytes(tableB).bytes(data);
  for (int i = 0; i < 2; ++i) want.bytes(gce).bytes(descriptor(0)).bytes(data);
  EXPECT_EQ(three, want.u8(0x3B).data());
}

TEST(GifStream, SingleImageTrimsItsGlobalTable) {
  ByteBuilder want;
  want.str("GIF89a").u16(2).u16(1).u8({0xF1, 0, 0});
  Table(want, 4, 4);
  want.u8({0x21, 0xF9, 4, 0, 0, 0, 0xFF, 0}).u8(0x2C).u16(0).u16(0).u16(2).u16(1).u8(0);
  want.u8(2).bytes(SubBlocks({{4, 3}, {3, 3}, {0, 3}, {5, 3}})).u8({0, 0x3B});
  EXPECT_EQ(Still(Prepared(2, 1, 4, {3, 0}), -1, false), want.data());
}

TEST(GifStream, PixelsBeyondColourCountWidenTheTable) {
  // A GIF index past its table is legal but decoders disagree on it (black, clamped, an error);
  // a table that reaches the largest index keeps every index and shows those pixels black.
  Bytes image = Prepared(2, 1, 2, {0, 5});
  Bytes out = Animation1(image);
  EXPECT_EQ(out[30], 0x82) << "8-entry table";
  ByteBuilder table;
  Table(table, 2, 8);
  EXPECT_EQ(Bytes(out.begin() + 31, out.begin() + 55), table.data());
  // Minimum code size 3: codes 8, 0, 5, 9 in 4 bits.
  EXPECT_EQ(ImageData(out, 8), (Bytes{3, 2, 0x08, 0x95, 0}));
}

TEST(GifStream, EmptyImageIsClearAndEndCode) {
  Bytes image = Prepared(0, 2, 2, {});
  EXPECT_EQ(ImageData(Animation1(image), 2), (Bytes{2, 1, 0x2C, 0}));
}

TEST(GifStream, ValuesOutsideTheirFieldsWriteNothing) {
  Bytes small = Prepared(1, 1, 2, {0});
  Bytes wide = Prepared(65536, 1, 2, Bytes(65536, 0));
  struct Case {
    const char* what;
    const Bytes* image;
    int canvasW, left, top, delay, loop, trans = -1, disposal = 0;
  } cases[] = {
      {"canvas width 65536", &small, 65536, 0, 0, 0, -1},
      {"negative canvas width", &small, -1, 0, 0, 0, -1},
      {"image width 65536", &wide, 100, 0, 0, 0, -1},
      {"left -1", &small, 100, -1, 0, 0, -1},
      {"top 65536", &small, 100, 0, 65536, 0, -1},
      {"delay 65536", &small, 100, 0, 0, 65536, -1},
      {"delay -1", &small, 100, 0, 0, -1, -1},
      {"loop 65536", &small, 100, 0, 0, 0, 65536},
      // Their low bits would name another colour or another disposal.
      {"transparent index 256", &small, 100, 0, 0, 0, -1, 256},
      {"transparent index -2", &small, 100, 0, 0, 0, -1, -2},
      {"disposal 8", &small, 100, 0, 0, 0, -1, -1, 8},
      {"disposal -1", &small, 100, 0, 0, 0, -1, -1, -1},
  };
  for (const Case& c : cases) {
    GIFWRITEFRAME f;
    f.pImage = Header(*c.image);
    f.nLeft = c.left;
    f.nTop = c.top;
    f.nDelay = c.delay;
    f.nTransIndex = c.trans;
    f.nDisposal = c.disposal;
    bool ok = true;
    Bytes out = Animation({f}, c.canvasW, 10, c.loop, &ok);
    EXPECT_FALSE(ok) << c.what;
    EXPECT_TRUE(out.empty()) << c.what;
  }
  CScratchHeapScope heap;
  CMemorySink sink;
  EXPECT_FALSE(WriteGifImageStream(sink, Header(wide), -1, false));
  EXPECT_FALSE(WriteGifImageStream(sink, Header(small), 256, false));
  EXPECT_TRUE(sink.data.empty());
}

TEST(GifStream, FailedWriteOrTablesFailTheStream) {
  Bytes image = Prepared(300, 4, 16, Bytes(1200, 7));
  GIFWRITEFRAME f;
  f.pImage = Header(image);
  bool ok = false;
  std::size_t size = Animation({f}, 300, 4, 0, &ok).size();
  ASSERT_TRUE(ok);
  for (std::size_t cut = 0; cut < size; ++cut) {
    CScratchHeapScope heap;
    CMemorySink sink;
    sink.failAfter = static_cast<long>(cut);
    EXPECT_FALSE(WriteGifAnimationStream(sink, &f, 1, 300, 4, 0)) << "cut at " << cut;
  }
  CScratchHeapScope heap;
  SetScratchHeapLimit(1000);
  CMemorySink sink;
  EXPECT_FALSE(WriteGifAnimationStream(sink, &f, 1, 300, 4, 0));
  EXPECT_FALSE(WriteGifImageStream(sink, Header(image), -1, true));
  SetScratchHeapLimit(0);
}
