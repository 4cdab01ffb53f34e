// SPDX-License-Identifier: GPL-3.0-or-later
// Every GIF of the third-party corpus, read by us and by giflib (DGifSlurp). giflib's values are
// the reference wherever both follow the same rules; where our reading rules deliberately
// differ, the expectation is derived from what giflib read plus our rule:
//  - signature: only "GIF87a" and "GIF89a" are GIFs (giflib checks "GIF" alone);
//  - a file with no image fails (giflib reads it with zero images);
//  - loop count: -1 without application/plain-text extensions, else set by the last one among
//    the extensions we read: the NETSCAPE2.0 value, 0 for any other;
//  - graphic control: the last one before an image decides, bytes past a short block are 0;
//  - no colour table at all: a grey ramp (giflib gives none);
//  - colour tables are padded to 256 entries with black.
// giflib refuses whole files that we accept in part (garbage between blocks, corrupt or short
// image data, minimum code sizes 9 to 11, zero-sized images): there only the images giflib
// completed before its error are compared, and the file must not crash or leak either way.
#include <gtest/gtest.h>

#ifdef TORVANE_HAVE_GIFLIB
#include <gif_lib.h>

#include <cstring>
#include <sstream>

#include "gif/gif_fixture.h"
#include "gif/gif_hash.h"
#include "gif/gif_reader.h"
#include "platform/wintypes.h"
#include "support/test_support.h"

namespace {

struct Expected {
  int width, height, left, top, delay, disposal, transparent;
  std::uint64_t pixels, palette;
};

std::uint64_t PaletteHash(const ColorMapObject* map) {
  std::uint8_t rgb[256 * 3] = {};
  if (!map) {
    for (int i = 0; i < 256; ++i) rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = std::uint8_t(i);
  } else {
    for (int i = 0; i < map->ColorCount && i < 256; ++i) {
      rgb[3 * i] = map->Colors[i].Red;
      rgb[3 * i + 1] = map->Colors[i].Green;
      rgb[3 * i + 2] = map->Colors[i].Blue;
    }
  }
  return Fnv1a(rgb, sizeof rgb);
}

// Our loop rule over the extension blocks giflib saved, in file order.
void ApplyLoopRule(const ExtensionBlock* blocks, int count, int* loop) {
  for (int i = 0; i < count; ++i) {
    const ExtensionBlock& b = blocks[i];
    if (b.Function != APPLICATION_EXT_FUNC_CODE || b.ByteCount < 11 ||
        std::memcmp(b.Bytes, "NETSCAPE2.0", 11))
      continue;
    *loop = 0;
    if (i + 1 < count && blocks[i + 1].Function == CONTINUE_EXT_FUNC_CODE) {
      const ExtensionBlock& sub = blocks[i + 1];
      int lo = sub.ByteCount > 1 ? sub.Bytes[1] : 0;
      int hi = sub.ByteCount > 2 ? sub.Bytes[2] : 0;
      *loop = lo + 256 * hi;
    }
  }
}

Expected FromGiflib(const GifFileType* gif, const SavedImage& im) {
  Expected e{};
  e.width = im.ImageDesc.Width;
  e.height = im.ImageDesc.Height;
  e.left = im.ImageDesc.Left;
  e.top = im.ImageDesc.Top;
  e.transparent = -1;
  for (int i = 0; i < im.ExtensionBlockCount; ++i) {
    const ExtensionBlock& b = im.ExtensionBlocks[i];
    if (b.Function != GRAPHICS_EXT_FUNC_CODE) continue;
    std::uint8_t g[4] = {};
    std::memcpy(g, b.Bytes, std::min(b.ByteCount, 4));
    e.disposal = (g[0] >> 2) & 7;
    e.delay = g[1] + 256 * g[2];
    e.transparent = (g[0] & 1) ? g[3] : -1;
  }
  e.pixels = Fnv1a(im.RasterBits, std::size_t(e.width) * std::size_t(e.height));
  e.palette = PaletteHash(im.ImageDesc.ColorMap ? im.ImageDesc.ColorMap : gif->SColorMap);
  return e;
}

std::string Describe(const Expected& e) {
  std::ostringstream s;
  s << e.width << "x" << e.height << "+" << e.left << "+" << e.top << " delay " << e.delay
    << " disposal " << e.disposal << " transparent " << e.transparent << " pixels " << std::hex
    << e.pixels << " palette " << e.palette;
  return s.str();
}

Expected FromOurs(const GIFREADIMAGE& im) {
  Expected e{};
  CGlobalLock lock(im.hDIB);
  const auto* bi = lock.as<BITMAPINFOHEADER>();
  e.width = bi->biWidth;
  e.height = bi->biHeight;
  e.left = im.nLeft;
  e.top = im.nTop;
  e.delay = im.nDelay;
  e.disposal = im.nDisposal;
  e.transparent = im.nTransIndex;
  GIFIMAGEHASH h;
  EXPECT_TRUE(HashGifImage(im.hDIB, &h));
  e.pixels = h.nPixels;
  e.palette = h.nPalette;
  return e;
}

bool HasGifSignature(const std::string& path) {
  testsupport::Bytes b = testsupport::ReadFileBytes(path);
  return b.size() >= 6 &&
         (!std::memcmp(b.data(), "GIF87a", 6) || !std::memcmp(b.data(), "GIF89a", 6));
}

struct GiflibFile {
  explicit GiflibFile(const std::string& path) {
    int err = 0;
    gif = DGifOpenFileName(path.c_str(), &err);
    ok = gif && DGifSlurp(gif) == GIF_OK;
  }
  ~GiflibFile() {
    int err = 0;
    if (gif) DGifCloseFile(gif, &err);
  }
  GifFileType* gif = nullptr;
  bool ok = false;
};

TEST(GifReaderGiflib, CorpusMatchesGiflib) {
  auto files = testsupport::CorpusFiles("gif", "gif");
  if (files.empty()) GTEST_SKIP() << "no corpus";
  int compared = 0, refusedByBoth = 0, acceptedOnlyByUs = 0;
  for (const auto& file : files) {
    const std::string path = file.string();
    SCOPED_TRACE(path);
    GiflibFile ref(path);
    GIFREADRESULT ours;
    const bool weRead = ReadGifFile(path, &ours);
    if (!weRead) {
      EXPECT_TRUE(ours.images.empty());
      EXPECT_EQ(ours.nLoopCount, -1);
    }

    if (ref.ok) {
      const GifFileType* g = ref.gif;
      const bool expectRead = HasGifSignature(path) && g->ImageCount > 0;
      ASSERT_EQ(weRead, expectRead);
      if (!weRead) {
        ++refusedByBoth;
        continue;
      }
      ++compared;
      const int n = g->ImageCount;
      ASSERT_EQ(int(ours.images.size()), n);
      EXPECT_EQ(ours.nScreenWidth, g->SWidth);
      EXPECT_EQ(ours.nScreenHeight, g->SHeight);
      int loop = -1;
      for (int i = 0; i < n; ++i)
        ApplyLoopRule(g->SavedImages[i].ExtensionBlocks, g->SavedImages[i].ExtensionBlockCount,
                      &loop);
      ApplyLoopRule(g->ExtensionBlocks, g->ExtensionBlockCount, &loop);
      EXPECT_EQ(ours.nLoopCount, loop);
      for (int i = 0; i < n; ++i)
        EXPECT_EQ(Describe(FromOurs(ours.images[i])), Describe(FromGiflib(g, g->SavedImages[i])))
            << "image " << i;
      continue;
    }

    if (!weRead) {
      ++refusedByBoth;
      continue;
    }
    ++acceptedOnlyByUs;
    // giflib counts the image it failed in; the ones before it are complete.
    const int done = ref.gif ? std::min<int>(ref.gif->ImageCount - 1, int(ours.images.size())) : 0;
    for (int i = 0; i < done; ++i)
      EXPECT_EQ(Describe(FromOurs(ours.images[i])),
                Describe(FromGiflib(ref.gif, ref.gif->SavedImages[i])))
          << "image " << i;
  }
  std::printf("compared %d, refused by both %d, accepted only by us %d\n", compared, refusedByBoth,
              acceptedOnlyByUs);
  EXPECT_GT(compared, 0);
}

// The encoder our fixtures use must agree with giflib, or the fixtures would prove nothing;
// this also pins the code-size growth for minimum code size 1 and a table that stays full.
TEST(GifReaderGiflib, FixtureStreamsDecodeAlike) {
  using namespace giffixture;
  const struct {
    int minCodeSize;
    FullTable full;
  } cases[] = {{1, FullTable::kClear}, {2, FullTable::kClear}, {8, FullTable::kKeep}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.minCodeSize);
    Image im;
    im.width = 211;
    im.height = 67;
    im.minCodeSize = c.minCodeSize;
    im.full = c.full;
    unsigned seed = 1;
    im.pixels = Pixels(im.width, im.height, [&](int x, int y) {
      seed = seed * 1103515245u + 12345u;
      return ((seed >> 16) % 3 == 0 ? (seed >> 8) : unsigned(x / 7 + y)) % (1u << c.minCodeSize);
    });
    ByteBuilder b = Header(im.width, im.height, 7);
    AddImage(b, im);
    testsupport::TempDir dir;
    const std::string path = dir.file("f.gif");
    ASSERT_TRUE(testsupport::WriteFileBytes(path, b.u8(0x3B).take()));
    GiflibFile ref(path);
    ASSERT_TRUE(ref.ok);
    GIFREADRESULT ours;
    ASSERT_TRUE(ReadGifFile(path, &ours));
    EXPECT_EQ(Describe(FromOurs(ours.images[0])),
              Describe(FromGiflib(ref.gif, ref.gif->SavedImages[0])));
    EXPECT_EQ(Fnv1a(im.pixels.data(), im.pixels.size()), FromOurs(ours.images[0]).pixels);
  }
}

}  // namespace
#endif
