// SPDX-License-Identifier: GPL-3.0-or-later
// The thorough pack: its streams decode (ours and giflib's decoder) to one of the two indices
// each pixel allows, with clear codes at any cut point and the dictionary full or not.
#include "anim/lzw_pack.h"

#include <gtest/gtest.h>

#include <random>

#include "gif/gif_fixture.h"
#include "gif/gif_reader.h"
#include "platform/wintypes.h"

#ifdef TORVANE_HAVE_GIFLIB
#include <gif_lib.h>

#include <cstring>
#endif

using namespace giffixture;

namespace {

// The data must already hold the minimum code size, the sub-blocks and their terminator, because
// only the descriptor goes before it and the trailer after it.
Bytes OneImageGif(int w, int h, const std::vector<std::uint8_t>& data) {
  ByteBuilder b = Header(w, h, 7);
  Image im;
  im.width = w;
  im.height = h;
  ImageDescriptor(b, im);
  b.bytes(data).u8(0x3B);
  return b.take();
}

// A refused file, or one without exactly one image, gives an empty result, which then fails the
// caller's size check.
Bytes OurDecode(const Bytes& file) {
  GIFREADRESULT gif;
  if (!ReadGifMemory(file.data(), file.size(), &gif) || gif.images.size() != 1) return {};
  return DecodedRows(gif.images[0]);
}

#ifdef TORVANE_HAVE_GIFLIB
Bytes GiflibDecode(const Bytes& file) {
  struct Source {
    const Bytes* bytes;
    std::size_t at;
  } src{&file, 0};
  auto read = [](GifFileType* g, GifByteType* to, int n) -> int {
    auto* s = static_cast<Source*>(g->UserData);
    // Near the end only what is left is handed over, and then 0 bytes; giflib takes a short count
    // as a read error, so a stream that is cut off fails instead of reading past the buffer.
    const int k = static_cast<int>(std::min<std::size_t>(n, s->bytes->size() - s->at));
    std::memcpy(to, s->bytes->data() + s->at, static_cast<std::size_t>(k));
    s->at += static_cast<std::size_t>(k);
    return k;
  };
  int err = 0;
  GifFileType* g = DGifOpen(&src, read, &err);
  if (!g) return {};
  Bytes out;
  if (DGifSlurp(g) == GIF_OK && g->ImageCount == 1) {
    const SavedImage& im = g->SavedImages[0];
    // The raster holds one index per byte and belongs to giflib, so it is copied before
    // DGifCloseFile frees it.
    out.assign(im.RasterBits, im.RasterBits + im.ImageDesc.Width * im.ImageDesc.Height);
  }
  DGifCloseFile(g, &err);
  return out;
}
#endif

TEST(LzwPack, ChoosingStreamsDecodeToAllowedIndices) {
  struct Case {
    const char* name;
    int w, h, minCode, colours;
    int choicePercent;
    std::size_t spacing;
    bool preferAlt;
  };
  const Case cases[] = {
      {"no choices, one run", 64, 64, 2, 4, 0, 0, false},
      {"choices, one run past a full dictionary", 300, 200, 3, 8, 40, 0, false},
      {"ties to the other index", 300, 200, 3, 8, 40, 0, true},
      {"cuts every 64 pixels", 300, 200, 3, 8, 40, 64, true},
      {"a cut at any pixel", 90, 60, 2, 4, 30, 1, false},
      {"cuts far apart, 8-bit codes", 400, 300, 8, 256, 30, 5000, false},
      {"every pixel may choose", 200, 100, 2, 3, 100, 700, true},
      {"one-pixel image", 1, 1, 2, 2, 100, 64, true},
  };
  // The seed is fixed, so each run tests the same pixels. The generator and the packer are shared
  // by the cases: moving a case changes the pixels of those after it, and the packer must carry
  // nothing over from one stream to the next.
  std::mt19937 rng(7);
  CLzwPacker packer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t n = static_cast<std::size_t>(c.w) * c.h;
    Bytes px(n);
    std::vector<std::uint16_t> alt(n, CLzwPacker::kNoChoice);
    // Runs of one colour with noise between, so matches grow and the dictionary fills.
    for (std::size_t i = 0; i < n; ++i) {
      // About three pixels in four follow runs of seven: with 4 colours, pixels 0 to 6 are 0, 7 to
      // 13 are 1, and pixel 28 starts again at 0. The others are random.
      px[i] = rng() % 4 ? static_cast<std::uint8_t>((i / 7) % c.colours)
                        : static_cast<std::uint8_t>(rng() % c.colours);
      // The draw is 0 to 99, so 0 percent never gives a choice and 100 always does. The other
      // index may happen to equal the pixel's own, which leaves no real choice.
      if (static_cast<int>(rng() % 100) < c.choicePercent)
        alt[i] = static_cast<std::uint16_t>(rng() % c.colours);
    }
    std::vector<std::uint8_t> data;
    const std::size_t size =
        packer.PackChoosing(px.data(), alt.data(), n, c.minCode, c.spacing, c.preferAlt, &data);
    EXPECT_EQ(size, data.size());
    const Bytes file = OneImageGif(c.w, c.h, data);
    std::vector<Bytes> decoded = {OurDecode(file)};
#ifdef TORVANE_HAVE_GIFLIB
    decoded.push_back(GiflibDecode(file));
#endif
    for (const Bytes& got : decoded) {
      // Checked before the loop indexes the result; it also catches a decoder that gave nothing
      // back.
      ASSERT_EQ(got.size(), n);
      for (std::size_t i = 0; i < n; ++i)
        ASSERT_TRUE(got[i] == px[i] || got[i] == alt[i]) << "pixel " << i;
    }
  }
}

// Where half the pixels may be either of two indices, choosing packs far smaller than the
// plain pack of the written ones.
TEST(LzwPack, ChoicesShortenTheStream) {
  const std::size_t n = 200 * 200;
  std::mt19937 rng(3);
  Bytes px(n);
  std::vector<std::uint16_t> alt(n, CLzwPacker::kNoChoice);
  for (std::size_t i = 0; i < n; ++i) {
    px[i] = static_cast<std::uint8_t>(rng() % 2);
    // A 1 may also be shown as 0, but a 0 has no choice, so the whole picture may become zeros.
    // LZW matches then grow by one pixel a code, and about 283 codes cover 40000 pixels (283 * 284
    // / 2 = 40186). The random bits as written carry about 5000 bytes.
    if (px[i]) alt[i] = 0;
  }
  CLzwPacker packer;
  std::vector<std::uint8_t> data;
  const std::size_t plain = packer.PackedSize(px.data(), n, 2, CLzwPacker::Full::kClear);
  // Choosing must take less than a tenth of the plain size, even with cuts allowed along the way.
  EXPECT_LT(packer.PackChoosing(px.data(), alt.data(), n, 2, 1000, false, &data) * 10, plain);
}

}  // namespace
