// SPDX-License-Identifier: GPL-3.0-or-later
// The fast decoder against a plain one written straight from the reading rules (prefix and
// suffix tables, one pixel at a time), over valid and damaged streams: every pixel of every
// image must agree, whatever the damage.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "gif/gif_fixture.h"
#include "gif/gif_reader.h"
#include "platform/wintypes.h"

using namespace giffixture;

namespace {

// count pixels from the concatenated sub-block data; those after the decoding stops are 0.
Bytes ReferenceDecode(const Bytes& data, int minCodeSize, std::size_t count) {
  const int clear = 1 << minCodeSize, end = clear + 1;
  std::vector<int> prefix(4096), suffix(4096);
  std::size_t bit = 0;
  int codeSize = 0, limit = 0, next = 0;
  auto readCode = [&]() -> int {
    if (bit + codeSize > data.size() * 8) return -1;
    int code = 0;
    for (int i = 0; i < codeSize; ++i, ++bit) code |= ((data[bit / 8] >> (bit % 8)) & 1) << i;
    return code;
  };
  auto grow = [&] {
    if (next >= limit && codeSize < 12) {
      ++codeSize;
      limit *= 2;
    }
  };
  Bytes out;
  auto emit = [&](const Bytes& s) {
    for (std::uint8_t b : s)
      if (out.size() < count) out.push_back(b);
  };
  int prev = 0, code = clear;
  std::uint8_t first = 0;
  while (out.size() < count) {
    if (code == clear) {
      codeSize = minCodeSize + 1;
      limit = 2 * clear;
      next = clear + 2;
      do code = readCode();
      while (code == clear);
      if (code < 0 || code > clear) break;
      prev = code;
      first = std::uint8_t(code);
      emit({first});
      grow();  // the wider code comes right after the first one for code sizes 0 and 1
      code = readCode();
      continue;
    }
    if (code < 0 || code == end || code > next) break;
    Bytes stack;
    int c = code;
    if (c == next) {
      stack.push_back(first);
      c = prev;
    }
    while (c >= clear) {
      stack.push_back(std::uint8_t(suffix[c]));
      c = prefix[c];
    }
    first = std::uint8_t(c);
    stack.push_back(first);
    emit(Bytes(stack.rbegin(), stack.rend()));
    if (next < 4096) {
      prefix[next] = prev;
      suffix[next] = first;
      ++next;
      grow();
    }
    prev = code;
    code = readCode();
  }
  out.resize(count, 0);
  return out;
}

TEST(GifLzwReference, ValidAndDamagedStreamsDecodeAlike) {
  std::mt19937 rng(19);
  for (int round = 0; round < 600; ++round) {
    const int minCodeSize = 1 + int(rng() % 11);
    const int width = 1 + int(rng() % 300), height = 1 + int(rng() % 120);
    const int colours = 1 << std::min(minCodeSize, 8);
    // Long runs, short patterns and noise, so that long strings and new codes all occur.
    const int noise = 1 + int(rng() % 8);
    int run = 0;
    std::uint8_t value = 0;
    Bytes pixels = Pixels(width, height, [&](int x, int) {
      if (run-- <= 0 || rng() % noise == 0) {
        run = int(rng() % 64);
        value = std::uint8_t(rng() % colours);
      }
      return (rng() % 3 == 0) ? value : std::uint8_t((value + x % 3) % colours);
    });
    Bytes data = LzwEncode(pixels, minCodeSize, rng() % 2 ? FullTable::kKeep : FullTable::kClear);
    const int damage = int(rng() % 4);
    if (damage == 1) {
      data.resize(rng() % (data.size() + 1));  // cut anywhere, end code lost
    } else if (damage == 2) {
      for (int i = 0; i < 3 && !data.empty(); ++i) data[rng() % data.size()] ^= 1 << (rng() % 8);
    } else if (damage == 3) {
      for (int i = 0; i < 4; ++i) data.push_back(std::uint8_t(rng()));  // bytes after the end
    }
    SCOPED_TRACE(testing::Message() << "round " << round << ", min code size " << minCodeSize
                                    << ", " << width << "x" << height << ", damage " << damage);
    ByteBuilder b = Header(width, height, 7);
    Image im;
    im.width = width;
    im.height = height;
    ImageDescriptor(b, im);
    const std::size_t blockLen = rng() % 2 ? 255 : 1 + rng() % 255;
    b.u8(std::uint8_t(minCodeSize)).bytes(SubBlocks(data, blockLen)).u8(0x3B);
    const Bytes file = b.take();
    GIFREADRESULT r;
    ASSERT_TRUE(ReadGifMemory(file.data(), file.size(), &r));
    ASSERT_EQ(r.images.size(), 1u);
    ASSERT_TRUE(DecodedRows(r.images[0]) ==
                ReferenceDecode(data, minCodeSize, std::size_t(width) * height));
  }
}

// Large images are decoded in place: the rows arrive packed and are turned bottom-up with
// their padding after, whole or cut short (then the rest is 0); an interlaced one and a code
// size whose literals need more room than the colour table lends still go through a buffer.
TEST(GifLzwReference, LargeImagesDecodeAlike) {
  const int width = 1031, height = 1029;  // past 1 Mi pixels, rows padded
  const struct {
    int minCodeSize;
    bool interlaced, cut;
  } cases[] = {{2, false, false}, {2, false, true}, {11, false, true}, {3, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "min code size " << c.minCodeSize << ", interlaced "
                                    << c.interlaced << ", cut " << c.cut);
    Bytes pixels = Pixels(width, height, [](int x, int y) { return ((x / 61) + y) & 3; });
    Bytes data = LzwEncode(pixels, c.minCodeSize);
    if (c.cut) data.resize(data.size() * 2 / 3);
    Image im;
    im.width = width;
    im.height = height;
    im.interlaced = c.interlaced;
    ByteBuilder b = Header(width, height, 7);
    ImageDescriptor(b, im);
    b.u8(std::uint8_t(c.minCodeSize)).bytes(SubBlocks(data)).u8(0x3B);
    const Bytes file = b.take();
    GIFREADRESULT r;
    ASSERT_TRUE(ReadGifMemory(file.data(), file.size(), &r));
    Bytes want = ReferenceDecode(data, c.minCodeSize, pixels.size());
    if (!c.cut) {
      EXPECT_TRUE(want == pixels);  // rows in file order
    }
    if (c.interlaced) {
      // The file's rows in pass order, back to top-down order.
      Bytes rows(want.size());
      std::size_t k = 0;
      for (int start : {0, 4, 2, 1})
        for (int y = start; y < height; y += start == 0 ? 8 : 2 * start, ++k)
          std::copy_n(want.begin() + k * width, width, rows.begin() + std::size_t(y) * width);
      want = rows;
    }
    ASSERT_TRUE(DecodedRows(r.images[0]) == want);
    // The padding of every row is 0.
    CGlobalLock lock(r.images[0].hDIB);
    const BYTE* bits = lock.as<BYTE>() + 1064;
    const std::size_t stride = DibRowBytes(width, 8);
    for (int y = 0; y < height; ++y)
      ASSERT_EQ(bits[y * stride + width] | bits[y * stride + stride - 1], 0) << y;
    // The colour table came after the decoder lent its bytes.
    const auto* quads = reinterpret_cast<const RGBQUAD*>(lock.as<BYTE>() + 40);
    EXPECT_EQ(quads[5].rgbRed, 5);
    EXPECT_EQ(quads[5].rgbGreen, 10);
    EXPECT_EQ(quads[5].rgbBlue, 15);
    EXPECT_EQ(quads[5].rgbReserved, 0);
  }
}

}  // namespace
