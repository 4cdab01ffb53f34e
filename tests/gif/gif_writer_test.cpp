// SPDX-License-Identifier: GPL-3.0-or-later
// WriteGifFile and WriteGifImage end to end: round trips through the reader (and giflib when
// present) over the third-party corpus, images of other depths, and saving safely.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gif/gif_reader.h"
#include "gif/gif_writer.h"
#include "platform/memory/scratch_heap.h"
#include "support/test_support.h"

#ifdef TORVANE_HAVE_GIFLIB
#include <gif_lib.h>
#endif

using testsupport::Bytes;
using testsupport::TempDir;

namespace {
// Holds a picture in a form that plain vector comparison can check: row padding is dropped and the
// top row comes first, so two images are equal exactly when their pixel vectors and their colours
// are.
struct Image {
  int width = 0, height = 0;
  std::vector<RGBQUAD> table;  // 256 entries
  Bytes pixels;                // rows from the top
};

// Expects an 8-bit DIB with a full 256-entry table and looks for the pixels right behind it,
// without consulting biClrUsed. Images from the reader fit. A Make8Bit image with fewer colours
// does not, because its rows start earlier and would be read from the wrong place.
Image Unpack(HDIB h) {
  Image im;
  CGlobalLock lock(h);
  const auto* bi = lock.as<BITMAPINFOHEADER>();
  im.width = bi->biWidth;
  im.height = bi->biHeight;
  const auto* table = reinterpret_cast<const RGBQUAD*>(bi + 1);
  im.table.assign(table, table + 256);
  const BYTE* bits = reinterpret_cast<const BYTE*>(table + 256);
  // DIB rows are padded to a multiple of 4 bytes: width 5 gives (5 + 3) & ~3 = 8.
  std::size_t stride = (static_cast<std::size_t>(im.width) + 3) & ~std::size_t{3};
  for (int y = 0; y < im.height; ++y) {
    // Rows are stored bottom first, so with height 3 the top row, y = 0, is stored row 2.
    const BYTE* row = bits + stride * static_cast<std::size_t>(im.height - 1 - y);
    im.pixels.insert(im.pixels.end(), row, row + im.width);
  }
  return im;
}

// The fourth byte, rgbReserved, carries no colour and is left out of the comparison.
bool SameColour(const RGBQUAD& a, const RGBQUAD& b) {
  return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
}

#ifdef TORVANE_HAVE_GIFLIB
// giflib's reading of our file must give the indices and colours our reader started from.
void ExpectGiflibAgrees(const std::string& path, const std::vector<Image>& want,
                        const std::string& what) {
  int err = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
  // A failing ASSERT returns from this helper only; the calling test carries on with its next
  // step.
  ASSERT_NE(gif, nullptr) << what;
  // Opening reads just the screen header. DGifSlurp decodes the rest, so ImageCount and
  // SavedImages mean nothing before it has succeeded.
  ASSERT_EQ(DGifSlurp(gif), GIF_OK) << what << ": giflib error " << gif->Error;
  ASSERT_EQ(static_cast<std::size_t>(gif->ImageCount), want.size()) << what;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& s = gif->SavedImages[i];
    const Image& w = want[static_cast<std::size_t>(i)];
    ASSERT_EQ(s.ImageDesc.Width, w.width) << what;
    ASSERT_EQ(s.ImageDesc.Height, w.height) << what;
    // An image's own table takes precedence. Without one, the image uses the global table, which
    // is where the writer puts colours shared between frames.
    const ColorMapObject* map = s.ImageDesc.ColorMap ? s.ImageDesc.ColorMap : gif->SColorMap;
    ASSERT_NE(map, nullptr) << what;
    // RasterBits holds one byte per pixel without padding, like w.pixels. It is given no end of
    // its own here, so the width and height checks above are what keep this comparison inside it.
    bool same = std::equal(w.pixels.begin(), w.pixels.end(), s.RasterBits);
    EXPECT_TRUE(same) << what << " image " << i << ": indices differ";
    // As a 256-entry table: the entries past the file's table are black, as our reader has them.
    for (int c = 0; c < 256; ++c) {
      RGBQUAD g{};
      // RGBQUAD starts with blue, hence the reversed order. Past ColorCount g stays zeroed, which
      // is black.
      if (c < map->ColorCount)
        g = {map->Colors[c].Blue, map->Colors[c].Green, map->Colors[c].Red, 0};
      if (!SameColour(g, w.table[static_cast<std::size_t>(c)])) {
        ADD_FAILURE() << what << " image " << i << ": colour " << c << " differs";
        // One differing entry is enough; going on could report up to 256 failures for a single
        // image.
        break;
      }
    }
  }
  DGifCloseFile(gif, &err);
}
#endif

// A packed DIB in a movable block: `bits` bits per pixel, the colours given, rows as given
// (already packed, bottom row first, padded).
HDIB MakeDib(int width, int height, int bits, const std::vector<RGBQUAD>& colours,
             const Bytes& rows) {
  // Without colours, as for 24 bits, the rows follow the header directly.
  std::size_t size = sizeof(BITMAPINFOHEADER) + colours.size() * 4 + rows.size();
  // GHND zeroes the block, so header fields not set below are 0, among them biCompression, where 0
  // means uncompressed. The caller owns the returned handle and frees it with GlobalFree.
  HDIB h = GlobalAlloc(GHND, size);
  CGlobalLock lock(h);
  auto* bi = lock.as<BITMAPINFOHEADER>();
  bi->biSize = sizeof(BITMAPINFOHEADER);
  bi->biWidth = width;
  bi->biHeight = height;
  bi->biPlanes = 1;
  bi->biBitCount = static_cast<WORD>(bits);
  bi->biClrUsed = static_cast<DWORD>(colours.size());
  BYTE* p = reinterpret_cast<BYTE*>(bi + 1);
  if (!colours.empty()) std::memcpy(p, colours.data(), colours.size() * 4);
  std::memcpy(p + colours.size() * 4, rows.data(), rows.size());
  return h;
}

// An 8-bit image with `colours` table entries; pixel (x, y) = f(x, y).
template <class F>
HDIB Make8Bit(int width, int height, int colours, F f) {
  // Entry i is blue i * 3, green 255 - i, red i. Blue wraps (entry 100 gives 300 - 256 = 44), but
  // red alone keeps all entries distinct, so a swapped or shifted table cannot go unnoticed.
  std::vector<RGBQUAD> table;
  for (int i = 0; i < colours; ++i)
    table.push_back(
        {static_cast<BYTE>(i * 3), static_cast<BYTE>(255 - i), static_cast<BYTE>(i), 0});
  std::size_t stride = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
  Bytes rows(stride * static_cast<std::size_t>(height), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      rows[stride * static_cast<std::size_t>(height - 1 - y) + static_cast<std::size_t>(x)] =
          static_cast<BYTE>(f(x, y));
  return MakeDib(width, height, 8, table, rows);
}

// Sorted because directory_iterator promises no order. Comparing the whole listing also exposes
// any extra file that a save leaves behind.
std::vector<std::string> FolderEntries(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}
}  // namespace

TEST(GifWriter, CorpusRoundTripsThroughReaderAndGiflib) {
  auto files = testsupport::CorpusFiles("gif", "gif");
  if (files.empty()) GTEST_SKIP() << "no corpus";
  TempDir dir;
  int checked = 0;
  for (const auto& file : files) {
    GIFREADRESULT first;
    // Files the reader refuses are skipped; the count checked at the end makes sure that not all
    // of them were.
    if (!ReadGifFile(file.string(), &first)) continue;
    const std::string what = file.filename().string();
    const std::string out = dir.file("out.gif");
    ASSERT_TRUE(WriteGifFile(first, out)) << what;
    GIFREADRESULT again;
    ASSERT_TRUE(ReadGifFile(out, &again)) << what;
    EXPECT_EQ(again.nScreenWidth, first.nScreenWidth) << what;
    EXPECT_EQ(again.nScreenHeight, first.nScreenHeight) << what;
    EXPECT_EQ(again.nLoopCount, first.nLoopCount) << what;
    ASSERT_EQ(again.images.size(), first.images.size()) << what;
    std::vector<Image> firstImages;
    for (std::size_t i = 0; i < first.images.size(); ++i) {
      const GIFREADIMAGE& a = first.images[i];
      const GIFREADIMAGE& b = again.images[i];
      EXPECT_EQ(b.nTransIndex, a.nTransIndex) << what << " image " << i;
      EXPECT_EQ(b.nDelay, a.nDelay) << what << " image " << i;
      EXPECT_EQ(b.nDisposal, a.nDisposal) << what << " image " << i;
      EXPECT_EQ(b.nLeft, a.nLeft) << what << " image " << i;
      EXPECT_EQ(b.nTop, a.nTop) << what << " image " << i;
      Image ia = Unpack(a.hDIB), ib = Unpack(b.hDIB);
      EXPECT_EQ(ib.width, ia.width) << what;
      EXPECT_EQ(ib.height, ia.height) << what;
      EXPECT_TRUE(ib.pixels == ia.pixels) << what << " image " << i << ": pixels differ";
      EXPECT_TRUE(std::equal(ia.table.begin(), ia.table.end(), ib.table.begin(), SameColour))
          << what << " image " << i << ": colours differ";
      // Moved only after the last comparison, since ia is empty from here on.
      firstImages.push_back(std::move(ia));
    }
#ifdef TORVANE_HAVE_GIFLIB
    // giflib refuses images without pixels, in the original files as in ours.
    if (std::none_of(firstImages.begin(), firstImages.end(),
                     [](const Image& i) { return i.width == 0 || i.height == 0; }))
      ExpectGiflibAgrees(out, firstImages, what);
#endif
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

TEST(GifWriter, SingleInterlacedImageRoundTripsAtEveryPassShape) {
  TempDir dir;
  // Interlacing sends rows 0, 8, ... then 4, 12, ... then 2, 6, ... then 1, 3, .... Height 1 fills
  // only the first pass, 2 skips the middle two, 3 skips the second, 5 is the first to use all
  // four, and 9 is the first with two rows in the first pass.
  for (int height : {1, 2, 3, 4, 5, 7, 8, 9, 16, 17, 33}) {
    // The largest value is 32 * 7 + 4 = 228, so nothing wraps and every row starts with a
    // different value; a misplaced row shows.
    HDIB h = Make8Bit(5, height, 256, [](int x, int y) { return y * 7 + x; });
    const std::string out = dir.file("one.gif");
    ASSERT_TRUE(WriteGifImage(h, 4, true, out)) << height;
    GIFREADRESULT back;
    ASSERT_TRUE(ReadGifFile(out, &back)) << height;
    ASSERT_EQ(back.images.size(), 1u);
    EXPECT_EQ(back.nScreenWidth, 5);
    EXPECT_EQ(back.nScreenHeight, height);
    EXPECT_EQ(back.nLoopCount, -1);
    EXPECT_EQ(back.images[0].nTransIndex, 4);
    Image want = Unpack(h), got = Unpack(back.images[0].hDIB);
    EXPECT_EQ(got.pixels, want.pixels) << "height " << height;
    EXPECT_TRUE(std::equal(want.table.begin(), want.table.end(), got.table.begin(), SameColour));
#ifdef TORVANE_HAVE_GIFLIB
    ExpectGiflibAgrees(out, {want}, "interlaced height " + std::to_string(height));
#endif
    GlobalFree(h);
  }
}

TEST(GifWriter, ImagesOfOtherDepthsAreConvertedFirst) {
  TempDir dir;
  // 4 bits, 3 colours, width 3: nibbles 0 1 | 2 _ per row.
  std::vector<RGBQUAD> three = {{10, 20, 30, 0}, {40, 50, 60, 0}, {70, 80, 90, 0}};
  HDIB four = MakeDib(3, 2, 4, three, {0x01, 0x20, 0, 0, 0x21, 0x00, 0, 0});
  // 24 bits, 2 x 1: blue then red.
  HDIB rgb = MakeDib(2, 1, 24, {}, {255, 0, 0, 0, 0, 255, 0, 0});
  HDIB images[] = {four, rgb};
  int trans[] = {-1, -1}, delays[] = {5, 6}, disposals[] = {0, 1};
  POINT positions[] = {{0, 0}, {1, 1}};
  const std::string out = dir.file("mixed.gif");
  ASSERT_TRUE(WriteGifFile(images, 2, trans, delays, disposals, positions, 3, 2, 0, out));
  Bytes bytes = testsupport::ReadFileBytes(out);
  ASSERT_GT(bytes.size(), 60u);
  // 13 bytes of header and screen, 19 of loop block, 8 of graphic control, then 9 into the image
  // descriptor: byte 49 holds its flags. The loop block is there because the loop count is 0; with
  // -1 the offset would shrink by 19.
  EXPECT_EQ(bytes[13 + 19 + 8 + 9], 0x81) << "3 colours: a 4-entry table";

  GIFREADRESULT back;
  ASSERT_TRUE(ReadGifFile(out, &back));
  ASSERT_EQ(back.images.size(), 2u);
  Image a = Unpack(back.images[0].hDIB);
  // The bytes 0x21 0x00 come second in the DIB and so are the top row: 2, 1, 0. The bottom row,
  // 0x01 0x20, gives 0, 1, 2.
  EXPECT_EQ(a.pixels, (Bytes{2, 1, 0, 0, 1, 2}));
  EXPECT_TRUE(SameColour(a.table[2], three[2]));
  EXPECT_TRUE(SameColour(a.table[3], RGBQUAD{0, 0, 0, 0}));
  Image b = Unpack(back.images[1].hDIB);
  ASSERT_EQ(b.pixels.size(), 2u);
  // Compared by colour, not index, so the test does not depend on the order in which the
  // conversion from 24 bits places its colours.
  const RGBQUAD& left = b.table[b.pixels[0]];
  const RGBQUAD& right = b.table[b.pixels[1]];
  EXPECT_TRUE(left.rgbBlue == 255 && left.rgbRed == 0) << "blue stays blue";
  EXPECT_TRUE(right.rgbRed == 255 && right.rgbBlue == 0) << "red stays red";
  GlobalFree(four);
  GlobalFree(rgb);
}

TEST(GifWriter, EightBitImagesAreWrittenFromTheirOwnBlocks) {
  TempDir dir;
  // A 3-entry table, read in place: the rows start right after it.
  HDIB small = Make8Bit(3, 2, 3, [](int x, int y) { return (x + y) % 3; });
  // The header promises more rows than the block holds: refused, nothing read past it.
  HDIB cut = Make8Bit(4, 4, 256, [](int x, int) { return x; });
  // At width 4 a row takes 4 bytes, so this cuts off exactly one row while biHeight still says 4.
  // The handle must stay the same because cut is used and freed below.
  ASSERT_EQ(GlobalReAlloc(cut, GlobalSize(cut) - 4, 0), cut);
  int trans[] = {-1, -1}, delays[] = {0, 0}, disposals[] = {0, 0};
  POINT positions[] = {{0, 0}, {0, 0}};
  const std::string out = dir.file("small.gif");
  ASSERT_TRUE(WriteGifFile(&small, 1, trans, delays, disposals, positions, 3, 2, -1, out));
  GIFREADRESULT back;
  ASSERT_TRUE(ReadGifFile(out, &back));
  Image got = Unpack(back.images[0].hDIB);
  EXPECT_EQ(got.pixels, (Bytes{0, 1, 2, 1, 2, 0}));
  for (int c = 0; c < 3; ++c)  // Make8Bit's colour c
    EXPECT_TRUE(SameColour(got.table[c], {BYTE(c * 3), BYTE(255 - c), BYTE(c), 0})) << c;
  EXPECT_TRUE(SameColour(got.table[3], RGBQUAD{}));

  HDIB both[] = {small, cut};
  // One bad image refuses the whole file, even though the first image is good.
  EXPECT_FALSE(WriteGifFile(both, 2, trans, delays, disposals, positions, 4, 4, -1, out));
  EXPECT_FALSE(WriteGifImage(cut, -1, false, out));
  EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"small.gif"});
  GlobalFree(small);
  GlobalFree(cut);
}

TEST(GifWriter, FailedSaveLeavesTargetAndFolderAsTheyWere) {
  TempDir dir;
  const std::string target = dir.file("keep.gif");
  const Bytes original = {'o', 'l', 'd'};
  ASSERT_TRUE(testsupport::WriteFileBytes(target, original));
  // The file has to outgrow the 1000-byte limit below. Everything before the pixel data takes
  // about 800 bytes, 768 of them colour table, and the 200 different values of the first row need
  // at least 9 bits each, another 225 bytes.
  HDIB big = Make8Bit(200, 200, 256, [](int x, int y) { return (x * 31 + y * 17) % 251; });
  HDIB bad = MakeDib(2, 2, 2, {{0, 0, 0, 0}}, {0, 0, 0, 0, 0, 0, 0, 0});  // 2 bits: not convertible
  int trans = -1, delay = 0, disposal = 0;
  POINT at{0, 0};
  // Captures by reference, so the later changes to at reach the call.
  auto write = [&](HDIB h) {
    return WriteGifFile(&h, 1, &trans, &delay, &disposal, &at, 200, 200, 0, target);
  };
  // Run after each group of failures: the old bytes are intact, no other file is left in the
  // folder, and the scratch heap is closed again.
  auto untouched = [&](const char* why) {
    EXPECT_EQ(testsupport::ReadFileBytes(target), original) << why;
    EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string>{"keep.gif"}) << why;
    EXPECT_FALSE(IsScratchHeapOpen()) << why;
  };

  {
    testsupport::FileSizeLimit full(1000);
    EXPECT_FALSE(write(big));
    EXPECT_FALSE(WriteGifImage(big, -1, true, target));
  }
  untouched("full disk");

  EXPECT_FALSE(write(bad));
  EXPECT_FALSE(WriteGifImage(bad, -1, false, target));
  EXPECT_FALSE(WriteGifFile(&big, 0, &trans, &delay, &disposal, &at, 200, 200, 0, target));
  untouched("image that cannot be converted, or no image");

  SetScratchHeapLimit(2000);
  EXPECT_FALSE(write(big));
  SetScratchHeapLimit(0);
  untouched("no memory for the encoder");

  // 70000 does not fit a 16-bit field; cut to its low bits it would silently become 4464.
  at = {70000, 0};
  EXPECT_FALSE(write(big));
  at = {0, 0};
  untouched("position beyond 16 bits");

  // Root ignores the permission bits, so the save would succeed and the check would fail.
  if (::geteuid() != 0) {
    ::chmod(dir.path().c_str(), 0555);
    EXPECT_FALSE(write(big));
    ::chmod(dir.path().c_str(), 0755);
    untouched("read-only folder");
  }

  // Same image and arguments as the refused calls, so success here shows that none of the failures
  // left lasting state behind.
  ASSERT_TRUE(write(big)) << "a later save still works";
  GIFREADRESULT back;
  EXPECT_TRUE(ReadGifFile(target, &back));
  GlobalFree(big);
  GlobalFree(bad);
}
