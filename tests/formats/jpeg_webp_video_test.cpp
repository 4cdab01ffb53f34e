// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG (grey, colour, progressive, CMYK, EXIF orientation), WebP still and animated, and video
// sampling, with fixtures written by the libraries themselves.

#include <gtest/gtest.h>

#include <jpeglib.h>
#include <webp/encode.h>
#include <csetjmp>
#include <cstdio>

#include "formats/picture_fixtures.h"
#include "formats/picture_writers.h"
#include "support/test_support.h"

using picturetests::Collected;
using picturetests::Psnr;
using picturetests::Rgba;

namespace {

// A smooth picture JPEG keeps well: red rises to the right, green downwards, a blue corner.
Rgba Smooth(int w, int h) {
  // Dividing by w - 1 and h - 1 makes the last column and row reach 255, so both sizes must be at
  // least 2. At 24x16, x = 12 gives red 12 * 255 / 23 = 133, and the blue corner covers x below 6
  // and y below 4.
  Rgba p;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p.insert(p.end(), {static_cast<std::uint8_t>(x * 255 / (w - 1)),
                         static_cast<std::uint8_t>(y * 255 / (h - 1)),
                         static_cast<std::uint8_t>(x < w / 4 && y < h / 4 ? 255 : 40), 255});
  return p;
}

// The kinds differ in the samples handed to libjpeg, except kProgressive, which takes the same RGB
// samples as kColour and changes only the order of the scans.
enum class JpegKind { kGrey, kColour, kProgressive, kCmyk };

// Compresses the picture in memory at quality 95 and returns the file's bytes. Alpha is dropped.
// An orientation of 0 writes no Exif segment at all.
std::vector<std::uint8_t> WriteJpeg(const Rgba& rgba, int w, int h, JpegKind kind,
                                    int orientation = 0) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  // The error manager must be in place before jpeg_create_compress, which already reports through
  // it. The standard one ends the process on a fatal error, so no failure path follows here.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the buffer and may replace it as it grows; buf and size are valid only after
  // jpeg_finish_compress, and the caller has to free the buffer.
  jpeg_mem_dest(&c, &buf, &size);
  c.image_width = w;
  c.image_height = h;
  std::vector<std::uint8_t> samples;
  if (kind == JpegKind::kGrey) {
    c.input_components = 1;
    c.in_color_space = JCS_GRAYSCALE;
    // Grey takes the green channel alone, not a weighted mix; the test builds its expected picture
    // by the same rule.
    for (std::size_t i = 0; i < rgba.size(); i += 4) samples.push_back(rgba[i + 1]);
  } else if (kind == JpegKind::kCmyk) {
    c.input_components = 4;
    c.in_color_space = JCS_CMYK;
    // Adobe's inverted convention, which libjpeg marks with an Adobe segment.
    for (std::size_t i = 0; i < rgba.size(); i += 4)
      samples.insert(samples.end(), {rgba[i], rgba[i + 1], rgba[i + 2], 255});
  } else {
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    for (std::size_t i = 0; i < rgba.size(); i += 4)
      samples.insert(samples.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
  }
  // The defaults depend on in_color_space, so it is set before this call. Quality and progression
  // come after it, since it would overwrite them.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  if (kind == JpegKind::kProgressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  // libjpeg accepts extra markers only between jpeg_start_compress and the first scanline.
  if (orientation) {
    // "Exif\0\0", a little-endian TIFF header and one IFD entry: orientation (SHORT).
    const std::uint8_t exif[] = {'E', 'x',  'i',  'f', 0,
                                 0,   'I',  'I',  42,  0,
                                 8,   0,    0,    0,   1,
                                 0,   0x12, 0x01, 3,   0,
                                 1,   0,    0,    0,   static_cast<std::uint8_t>(orientation),
                                 0,   0,    0,    0,   0,
                                 0,   0};
    // Exif lives in APP1. The 32 bytes are 6 of signature, 8 of TIFF header, 2 for the entry
    // count, 12 for the entry and 4 of zeros that say no further IFD follows.
    jpeg_write_marker(&c, JPEG_APP0 + 1, exif, sizeof exif);
  }
  // jpeg_write_scanlines advances next_scanline itself. Rows lie without padding: in a 24-wide
  // colour picture row 2 starts at 2 * 24 * 3 = 144.
  while (c.next_scanline < c.image_height) {
    JSAMPROW row =
        samples.data() + static_cast<std::size_t>(c.next_scanline) * w * c.input_components;
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  // The bytes are copied out before the free; jpeg_destroy_compress does not release a buffer made
  // by jpeg_mem_dest.
  std::vector<std::uint8_t> out(buf, buf + size);
  std::free(buf);
  return out;
}

}  // namespace

TEST(JpegRead, BaselineProgressiveGreyAndCmykGiveThePicture) {
  const Rgba src = Smooth(24, 16);
  for (JpegKind kind :
       {JpegKind::kGrey, JpegKind::kColour, JpegKind::kProgressive, JpegKind::kCmyk}) {
    const std::vector<std::uint8_t> file = WriteJpeg(src, 24, 16, kind);
    Collected got;
    const FormatResult r = ReadJpegPictures(file.data(), file.size(), got);
    ASSERT_TRUE(r) << static_cast<int>(kind) << ": " << r.reason;
    ASSERT_EQ(got.pictures.size(), 1u);
    EXPECT_EQ(got.info.width, 24);
    Rgba want = src;
    // Mirrors WriteJpeg, which stored only green: a grey file reads back with that value in all
    // three channels.
    if (kind == JpegKind::kGrey)
      for (std::size_t i = 0; i < want.size(); i += 4) want[i] = want[i + 2] = want[i + 1];
    // JPEG loses detail, so the pictures are compared by signal-to-noise ratio rather than byte
    // for byte.
    EXPECT_GT(Psnr(got.pictures[0], want), 30) << static_cast<int>(kind);
  }
}

// Orientation 6 (the camera turned right): the stored top-left corner ends up top-right.
TEST(JpegRead, ExifOrientationIsApplied) {
  const Rgba src = Smooth(24, 16);
  const std::vector<std::uint8_t> file = WriteJpeg(src, 24, 16, JpegKind::kColour, 6);
  Collected got;
  ASSERT_TRUE(ReadJpegPictures(file.data(), file.size(), got));
  EXPECT_EQ(got.info.width, 16);
  EXPECT_EQ(got.info.height, 24);
  const Rgba& p = got.pictures[0];
  // The turned picture is 16 wide, hence the row length of 16. The source has blue 255 in the
  // corner and 40 elsewhere, so limits of 200 and 100 leave room for JPEG's losses.
  const auto blue = [&](int x, int y) { return p[(static_cast<std::size_t>(y) * 16 + x) * 4 + 2]; };
  EXPECT_GT(blue(15, 0), 200);
  EXPECT_LT(blue(0, 0), 100);
}

TEST(WebpRead, StillAndAnimatedFilesKeepPixelsDelaysAndLoop) {
  const Rgba still = picturetests::Pattern(9, 7, 4, false);
  std::uint8_t* out = nullptr;
  const std::size_t n = WebPEncodeLosslessRGBA(still.data(), 9, 7, 9 * 4, &out);
  ASSERT_GT(n, 0u);
  Collected s;
  ASSERT_TRUE(ReadWebpPictures(out, n, s));
  WebPFree(out);
  ASSERT_EQ(s.pictures.size(), 1u);
  EXPECT_EQ(s.pictures[0], still);
  // A still has no display time, which the reader reports as -1.
  EXPECT_EQ(s.delays[0], -1);

  AnimationFormat f;
  f.width = 9;
  f.height = 7;
  f.frameCount = 3;
  f.loopCount = 0;
  auto writer = MakeWebpWriter(f);
  const std::vector<Rgba> pics = {picturetests::Pattern(9, 7, 0, true),
                                  picturetests::Pattern(9, 7, 1, false),
                                  picturetests::Pattern(9, 7, 2, true)};
  // Three different delays, so that one shifted to a neighbouring picture would show.
  const int delays[] = {7, 20, 3};
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(writer->Add(pics[i].data(), delays[i]));
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(writer->Finish(&bytes));
  Collected a;
  ASSERT_TRUE(ReadWebpPictures(bytes.data(), bytes.size(), a));
  EXPECT_EQ(a.pictures, pics);
  EXPECT_EQ(a.delays, (std::vector<int>{7, 20, 3}));
  EXPECT_EQ(a.info.loopCount, 0);

  // 12 bytes is just the RIFF header; the other cuts end midway and 3 bytes before the end. Each
  // must fail with a reason, even when earlier pictures are whole.
  for (std::size_t cut : {std::size_t{12}, bytes.size() / 2, bytes.size() - 3}) {
    Collected bad;
    const FormatResult r = ReadWebpPictures(bytes.data(), cut, bad);
    EXPECT_FALSE(r) << cut;
    EXPECT_FALSE(r.reason.empty());
  }
}

namespace {
// A 2 s clip at 25 frames a second; frame k is grey level 4k, so a sampled picture tells which
// frame it shows.
std::string WriteClip(const testsupport::TempDir& dir) {
  // 50 frames of 4 cs make 200 cs. The last level is 4 * 49 = 196, so the grey still fits a byte.
  AnimationFormat f;
  f.width = 32;
  f.height = 18;
  f.frameCount = 50;
  auto writer = MakeMp4Writer(f);
  for (int k = 0; k < 50; ++k) {
    const auto v = static_cast<std::uint8_t>(4 * k);
    const Rgba p = picturetests::Solid(32, 18, v, v, v);
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns a string.
    EXPECT_TRUE(writer->Add(p.data(), 4));
  }
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(writer->Finish(&bytes));
  const std::string path = dir.file("clip.mp4");
  EXPECT_TRUE(testsupport::WriteFileBytes(path, bytes));
  return path;
}

// Reads red at the centre pixel (16, 9) of a picture 32 wide. Adding 2 rounds to the nearest
// frame: levels 98 to 101 all give 25, which absorbs small coding losses.
int FrameShown(const Rgba& p) {
  return (p[(9 * 32 + 16) * 4] + 2) / 4;
}
}  // namespace

TEST(VideoRead, SamplingFollowsFpsStartDurationAndWidth) {
  testsupport::TempDir dir;
  const std::string clip = WriteClip(dir);
  ASSERT_EQ(DetectImageFormat(clip), ImageFormat::kVideo);
  // The options are fps, start and duration in seconds, and width; a 0 in the last three means
  // from the beginning, to the end, and at the clip's own width.
  struct Case {
    VideoOptions options;
    std::size_t pictures;
    int firstFrame;
    int width, height;
    int delaySum;
  } cases[] = {
      {{10, 0, 0, 0}, 20, 0, 32, 18, 200},   // 2 s at 10 a second: 20 pictures of 10 cs
      {{15, 0, 0, 0}, 30, 0, 32, 18, 200},   // delays of 7 and 6 cs that add up to 2 s
      {{10, 1, 0.5, 0}, 5, 25, 32, 18, 50},  // half a second from 1 s
      {{5, 0, 0, 16}, 10, 0, 16, 9, 200},    // scaled, aspect kept
  };
  for (const Case& c : cases) {
    Collected got;
    const FormatResult r = ReadVideoPictures(clip, c.options, got);
    ASSERT_TRUE(r) << r.reason;
    ASSERT_EQ(got.pictures.size(), c.pictures) << c.options.fps;
    EXPECT_EQ(got.info.width, c.width);
    EXPECT_EQ(got.info.height, c.height);
    int sum = 0;
    // The sum is checked rather than each delay: at 15 a second a picture lasts 6.67 cs, which
    // whole delays can only match on average.
    for (int d : got.delays) sum += d;
    EXPECT_EQ(sum, c.delaySum);
    // FrameShown counts on rows of 32 pixels, so the scaled case is left out.
    if (c.width == 32) {
      EXPECT_NEAR(FrameShown(got.pictures[0]), c.firstFrame, 1);
      // Picture k shows the frame on screen at its tick.
      const double step = 25.0 / c.options.fps;
      // At 10 a second the step is 2.5 frames, so picture 3 shows frame 7, the one begun before
      // 7.5.
      for (std::size_t k = 0; k < got.pictures.size(); ++k)
        EXPECT_NEAR(FrameShown(got.pictures[k]), c.firstFrame + static_cast<int>(k * step), 1) << k;
    }
  }
}

TEST(VideoRead, DamagedClipsAndBadOptionsFailWithAReason) {
  testsupport::TempDir dir;
  const std::string clip = WriteClip(dir);
  testsupport::Bytes bytes = testsupport::ReadFileBytes(clip);
  bytes.resize(bytes.size() / 3);
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("cut.mp4"), bytes));
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("junk.mp4"), testsupport::Bytes(500, 0x37)));
  for (const char* name : {"cut.mp4", "junk.mp4", "missing.mp4"}) {
    Collected got;
    const FormatResult r = ReadVideoPictures(dir.file(name), VideoOptions{}, got);
    EXPECT_FALSE(r) << name;
    EXPECT_FALSE(r.reason.empty()) << name;
  }
  Collected got;
  VideoOptions bad;
  // A rate of 0 gives no sampling interval, so it must be refused even though the clip itself is
  // whole.
  bad.fps = 0;
  EXPECT_FALSE(ReadVideoPictures(clip, bad, got));
}
