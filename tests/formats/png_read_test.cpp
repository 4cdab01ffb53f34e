// SPDX-License-Identifier: GPL-3.0-or-later
// PNG in every colour type and depth libpng writes, APNG composition, and damaged files.

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>

#include "formats/picture_fixtures.h"
#include "formats/picture_writers.h"
#include "formats/rgba_canvas.h"
#include "model/picture_frames.h"
#include "platform/memory/memory_budget.h"

using picturetests::Collected;
using picturetests::Rgba;

namespace {

// Writes PNG and APNG files in memory and checks that ReadPngPictures returns the right pixels,
// delays and loop counts, or refuses the file with a reason. WriteCase turns one PngCase into both
// a file and the RGBA it must decode to, so the two are built from the same samples. ApngBuilder
// assembles animations chunk by chunk, and DisposalApng uses it for a four-frame file that the
// composition and damage tests share. Decoded pictures arrive in a Collected sink; the still ones
// also go through DibFromRgba to check the palette frame made from them.
struct PngCase {
  const char* name;
  int colorType;
  int bitDepth;
  bool interlaced;
  bool trns;
};

// libpng calls this for each piece of output. The io pointer must be the vector given to
// png_set_write_fn, since it is cast back without a check.
void AppendBytes(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

// A 5x3 picture in the case's format, written by libpng, and the RGBA it stands for. Samples
// are either 0 or the depth's maximum, or (8 bits and more) a few mid values, so no gamma or
// scaling rule can change them.
std::vector<std::uint8_t> WriteCase(const PngCase& c, Rgba* expected) {
  constexpr int w = 5, h = 3;
  const int maxv = (1 << c.bitDepth) - 1;
  const bool palette = c.colorType == PNG_COLOR_TYPE_PALETTE;
  const bool grey = !palette && !(c.colorType & PNG_COLOR_MASK_COLOR);
  const bool alpha = c.colorType & PNG_COLOR_MASK_ALPHA;
  // Samples per pixel: one index for a palette, otherwise 1 or 3 colours plus an optional alpha,
  // so grey+alpha has 2 and RGBA has 4.
  const int channels = palette ? 1 : (grey ? 1 : 3) + (alpha ? 1 : 0);
  std::vector<std::vector<unsigned>> samples(h, std::vector<unsigned>(w * channels));
  expected->clear();
  const auto to8 = [&](unsigned v) -> std::uint8_t {
    // Scales a sample to 8 bits: 0x8080 >> 8 gives 0x80 at 16 bits, and 15 * 255 / 15 gives 255 at
    // 4 bits.
    return static_cast<std::uint8_t>(c.bitDepth == 16 ? v >> 8 : v * 255 / maxv);
  };
  // Below 8 bits the middle value is simply the maximum, so those depths only use samples that
  // scale to exactly 0 or 255.
  const unsigned mid = c.bitDepth >= 8 ? (c.bitDepth == 16 ? 0x8080u : 0x80u) : maxv;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned* s = &samples[y][x * channels];
      // Runs through 0 to 3 along the pixels. As a row is 5 wide, each row starts one step later:
      // 0 1 2 3 0, then 1 2 3 0 1.
      const int k = (x + y * w) % 4;
      if (palette) {
        // Keeps the index inside what the depth can hold: at 1 bit only entries 0 and 1 occur,
        // from 2 bits up all four do.
        s[0] = static_cast<unsigned>(k % (maxv + 1));
        // Must agree with the colours and alphas written to PLTE and tRNS below; entry 3 is the
        // transparent one.
        const std::uint8_t table[4][4] = {
            {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {9, 9, 9, 0}};
        const int e = static_cast<int>(s[0]);
        expected->insert(expected->end(), table[e], table[e] + 4);
        if (!c.trns) expected->back() = 255;
        continue;
      }
      const unsigned v[4] = {0, unsigned(maxv), mid, unsigned(maxv)};
      // Each channel starts one step further along v, so red, green and blue differ and a swapped
      // channel shows: k = 0 gives 0, maximum, middle.
      for (int ch = 0; ch < (grey ? 1 : 3); ++ch) s[ch] = v[(k + ch) % 4];
      std::uint8_t r = to8(s[0]), g = grey ? r : to8(s[1]), b = grey ? r : to8(s[2]);
      std::uint8_t a = 255;
      if (alpha) {
        // Alpha is the last sample of the pixel, and every pixel with k = 3 is fully transparent.
        s[channels - 1] = k == 3 ? 0 : unsigned(maxv);
        a = k == 3 ? 0 : 255;
      }
      // The tRNS colour is black (all samples 0).
      if (c.trns && s[0] == 0 && (grey || (s[1] == 0 && s[2] == 0))) a = 0;
      expected->insert(expected->end(), {r, g, b, a});
    }
  // Straight alpha keeps colour under a transparent pixel, but only its alpha is compared.

  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, AppendBytes, nullptr);
  png_set_IHDR(png, info, w, h, c.bitDepth, c.colorType,
               c.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (palette) {
    png_color colors[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}};
    // A palette may not have more entries than the depth can index, so a 1-bit file gets min(4, 2)
    // = 2 colours. The tRNS list is cut the same way.
    png_set_PLTE(png, info, colors, std::min(4, maxv + 1));
    png_byte alphas[4] = {255, 255, 255, 0};
    if (c.trns) png_set_tRNS(png, info, alphas, std::min(4, maxv + 1), nullptr);
  } else if (c.trns) {
    // All fields are zero, so the same value serves as the grey key and as the RGB key.
    png_color_16 black{};
    png_set_tRNS(png, info, nullptr, 0, &black);
  }
  png_write_info(png, info);
  // Gives 7 for Adam7 and 1 otherwise. The caller passes full rows in every pass and libpng picks
  // out the pixels that belong to it.
  const int passes = png_set_interlace_handling(png);
  std::vector<std::vector<png_byte>> rows(h);
  for (int y = 0; y < h; ++y) {
    // The row size is rounded up to whole bytes: five 2-bit samples take 10 bits, hence 2 bytes.
    // The zero fill matters because packed samples are ORed in.
    rows[y].assign(png_get_rowbytes(png, info), 0);
    for (int i = 0; i < w * channels; ++i) {
      const unsigned v = samples[y][i];
      if (c.bitDepth == 16) {
        // PNG stores 16-bit samples with the high byte first.
        rows[y][2 * i] = static_cast<png_byte>(v >> 8);
        rows[y][2 * i + 1] = static_cast<png_byte>(v);
      } else {
        const int bit = i * c.bitDepth;
        // Packs from the high bits down: at 2 bits, sample 1 has bit = 2 and is shifted by 8 - 2 -
        // 2 = 4. At 8 bits the shift is 0.
        rows[y][bit / 8] |= static_cast<png_byte>(v << (8 - c.bitDepth - bit % 8));
      }
    }
  }
  for (int pass = 0; pass < passes; ++pass)
    for (int y = 0; y < h; ++y) png_write_row(png, rows[y].data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// The damage test picks its still picture by index (13, the 8-bit RGBA case), so a row added above
// that one changes its input. Types with an alpha channel leave trns off, as PNG does not allow
// tRNS there.
const PngCase kCases[] = {
    {"palette 1-bit", PNG_COLOR_TYPE_PALETTE, 1, false, false},
    {"palette 2-bit tRNS", PNG_COLOR_TYPE_PALETTE, 2, false, true},
    {"palette 4-bit interlaced", PNG_COLOR_TYPE_PALETTE, 4, true, true},
    {"palette 8-bit tRNS", PNG_COLOR_TYPE_PALETTE, 8, false, true},
    {"grey 1-bit", PNG_COLOR_TYPE_GRAY, 1, false, false},
    {"grey 2-bit", PNG_COLOR_TYPE_GRAY, 2, false, false},
    {"grey 4-bit tRNS", PNG_COLOR_TYPE_GRAY, 4, false, true},
    {"grey 8-bit interlaced", PNG_COLOR_TYPE_GRAY, 8, true, false},
    {"grey 16-bit", PNG_COLOR_TYPE_GRAY, 16, false, false},
    {"grey+alpha 8-bit", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
    {"grey+alpha 16-bit", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false},
    {"RGB 8-bit tRNS", PNG_COLOR_TYPE_RGB, 8, false, true},
    {"RGB 16-bit interlaced", PNG_COLOR_TYPE_RGB, 16, true, false},
    {"RGBA 8-bit", PNG_COLOR_TYPE_RGBA, 8, false, false},
    {"RGBA 16-bit interlaced", PNG_COLOR_TYPE_RGBA, 16, true, false},
};

}  // namespace

// Every variant decodes to its pixels, and as a frame keeps them exactly: few colours, so no
// quantiser; transparent pixels get the transparent index.
TEST(PngRead, EveryVariantGivesItsPixelsAndAnExactFrame) {
  for (const PngCase& c : kCases) {
    Rgba expected;
    const std::vector<std::uint8_t> file = WriteCase(c, &expected);
    Collected got;
    const FormatResult r = ReadPngPictures(file.data(), file.size(), got);
    ASSERT_TRUE(r) << c.name << ": " << r.reason;
    ASSERT_EQ(got.pictures.size(), 1u) << c.name;
    // A still picture has no delay, which the reader reports as -1.
    EXPECT_EQ(got.delays[0], -1) << c.name;
    ASSERT_EQ(got.pictures[0].size(), expected.size()) << c.name;
    const Rgba& p = got.pictures[0];
    for (std::size_t i = 0; i < expected.size(); i += 4) {
      EXPECT_EQ(p[i + 3], expected[i + 3]) << c.name << " pixel " << i / 4;
      if (expected[i + 3]) {
        // 16-bit mid values may round either way in libpng's reduction.
        for (int ch = 0; ch < 3; ++ch)
          EXPECT_NEAR(p[i + ch], expected[i + ch], c.bitDepth == 16 ? 1 : 0)
              << c.name << " pixel " << i / 4;
      }
    }

    int trans = -1;
    // Starts as true, so the false expected below has to come from the call.
    bool reduced = true;
    HDIB h = DibFromRgba(p.data(), 5, 3, &trans, &reduced);
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(reduced) << c.name;
    {
      CGlobalLock lock(h);
      // The DIB is a 40-byte header, 256 RGBQUAD entries (1024 bytes), then one index byte per
      // pixel.
      const auto* table = reinterpret_cast<const RGBQUAD*>(lock.as<BYTE>() + 40);
      const BYTE* rows = lock.as<BYTE>() + 40 + 1024;
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
          const std::uint8_t* px = &p[(y * 5 + x) * 4];
          // Rows are stored bottom-up and padded to a multiple of 4 bytes, so 5 pixels take 8
          // bytes and picture row 0 is stored row 2.
          const BYTE index = rows[(2 - y) * 8 + x];
          if (px[3] < 128) {
            EXPECT_EQ(index, trans) << c.name;
          } else {
            EXPECT_EQ(table[index].rgbRed, px[0]) << c.name;
            EXPECT_EQ(table[index].rgbGreen, px[1]) << c.name;
            EXPECT_EQ(table[index].rgbBlue, px[2]) << c.name;
          }
        }
    }
    GlobalFree(h);
  }
}

// More than 256 colours go through the quantiser: close, not exact.
TEST(PngRead, ManyColoursAreReducedByTheQuantiser) {
  // Red differs for each x and green for each y, so the 40 x 30 pixels have 1200 different
  // colours. None is transparent, hence the index of -1 below.
  const Rgba pic = picturetests::Pattern(40, 30, 3, false);
  ASSERT_TRUE(RgbaNeedsReduction(pic.data(), 40, 30));
  int trans = 0;
  bool reduced = false;
  HDIB h = DibFromRgba(pic.data(), 40, 30, &trans, &reduced);
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(reduced);
  EXPECT_EQ(trans, -1);
  GlobalFree(h);
}

namespace {
// An APNG assembled chunk by chunk, each frame's data taken from a PNG libpng wrote.
class ApngBuilder {
 public:
  // Nothing ties `frames` to the number of Frame calls, so the caller must make exactly that many
  // before Finish.
  ApngBuilder(int w, int h, int frames, int plays) {
    m_out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    Be32(ihdr, w);
    Be32(ihdr, h);
    // Bit depth 8, colour type 6 (RGBA), then the standard compression and filter methods and no
    // interlacing. Frame data must be in this format because APNG frames share the IHDR.
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    Chunk("IHDR", ihdr);
    std::vector<std::uint8_t> actl;
    Be32(actl, frames);
    Be32(actl, plays);
    Chunk("acTL", actl);
  }
  // Adds one fcTL and the image data after it. The first frame goes into IDAT, so it has to cover
  // the whole canvas; later ones may be smaller parts at (x, y).
  void Frame(const Rgba& rgba, int x, int y, int w, int h, int num, int den, int dispose,
             int blend) {
    std::vector<std::uint8_t> fctl;
    Be32(fctl, m_seq++);
    // The chunk wants the size before the offset, the reverse of this method's parameters.
    for (int v : {w, h, x, y}) Be32(fctl, v);
    fctl.insert(fctl.end(), {std::uint8_t(num >> 8), std::uint8_t(num), std::uint8_t(den >> 8),
                             std::uint8_t(den), std::uint8_t(dispose), std::uint8_t(blend)});
    Chunk("fcTL", fctl);
    std::vector<std::uint8_t> png;
    EXPECT_TRUE(EncodePng(rgba.data(), w, h, &png));
    // Force RGBA output so the frame matches IHDR's colour type.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer this only works out the size; the second call below writes the file and sets
    // `size` to the bytes used.
    png_image_write_get_memory_size(image, size, 0, rgba.data(), 0, nullptr);
    png.resize(size);
    png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr);
    // Walks the chunks after the 8-byte signature. Each takes 12 bytes besides its data: length,
    // type and CRC.
    for (std::size_t at = 8; at + 12 <= size;) {
      const std::uint32_t len = png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
      if (!std::memcmp(&png[at + 4], "IDAT", 4)) {
        std::vector<std::uint8_t> data(png.begin() + at + 8, png.begin() + at + 8 + len);
        if (m_first) {
          Chunk("IDAT", data);
        } else {
          std::vector<std::uint8_t> fdat;
          // fdAT data begins with a sequence number from the same counter as fcTL. The first two
          // frames use 0 for fcTL, then 1 for fcTL and 2 for a single fdAT.
          Be32(fdat, m_seq++);
          fdat.insert(fdat.end(), data.begin(), data.end());
          Chunk("fdAT", fdat);
        }
      }
      at += 12 + len;
    }
    m_first = false;
  }
  std::vector<std::uint8_t> Finish() {
    Chunk("IEND", {});
    return m_out;
  }

 private:
  static void Be32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    v.insert(v.end(),
             {std::uint8_t(x >> 24), std::uint8_t(x >> 16), std::uint8_t(x >> 8), std::uint8_t(x)});
  }
  void Chunk(const char* type, const std::vector<std::uint8_t>& data) {
    Be32(m_out, static_cast<std::uint32_t>(data.size()));
    const std::size_t at = m_out.size();
    m_out.insert(m_out.end(), type, type + 4);
    m_out.insert(m_out.end(), data.begin(), data.end());
    // The CRC covers the type and the data but not the length, which is why `at` is taken after
    // the length is written.
    Be32(m_out, crc32(0, m_out.data() + at, static_cast<uInt>(4 + data.size())));
  }
  std::uint32_t m_seq = 0;
  bool m_first = true;
  std::vector<std::uint8_t> m_out;
};

std::vector<std::uint8_t> DisposalApng() {
  using picturetests::Solid;
  // A 4x4 canvas, four frames, three plays. The last two arguments of Frame are dispose (0 none, 1
  // background, 2 previous) and blend (0 source, 1 over).
  ApngBuilder b(4, 4, 4, 3);
  b.Frame(Solid(4, 4, 255, 0, 0), 0, 0, 4, 4, 1, 3, 0, 0);       // red, 1/3 s
  b.Frame(Solid(2, 2, 0, 0, 255, 128), 1, 1, 2, 2, 5, 0, 2, 1);  // blue over, then previous
  b.Frame(Solid(1, 1, 0, 255, 0), 0, 0, 1, 1, 7, 100, 1, 0);     // green, then background
  b.Frame(Solid(1, 1, 0, 0, 0, 0), 3, 3, 1, 1, 1, 1000, 0, 0);   // a hole by "source"
  return b.Finish();
}

// The row width is fixed at 4 pixels, so this only suits pictures of the DisposalApng canvas.
const std::uint8_t* At(const Rgba& p, int x, int y) {
  return &p[(y * 4 + x) * 4];
}
}  // namespace

TEST(ApngRead, FramesAreComposedWithTheirDisposeAndBlendOps) {
  const std::vector<std::uint8_t> file = DisposalApng();
  ASSERT_EQ(DetectImageFormatFromBytes(file.data(), file.size()), ImageFormat::kApng);
  Collected got;
  const FormatResult r = ReadPngPictures(file.data(), file.size(), got);
  ASSERT_TRUE(r) << r.reason;
  ASSERT_EQ(got.pictures.size(), 4u);
  // loopCount counts the repeats after the first play, so 3 plays give 2.
  EXPECT_EQ(got.info.loopCount, 2);  // three plays
  // 1/3 s, 5/100 (den 0), 7/100, 1/1000 rounded to centiseconds.
  EXPECT_EQ(got.delays, (std::vector<int>{33, 5, 7, 0}));
  const Rgba& p1 = got.pictures[1];
  std::uint8_t over[4] = {255, 0, 0, 255};
  const std::uint8_t blue[4] = {0, 0, 255, 128};
  BlendOver(blue, over);
  EXPECT_EQ(0, std::memcmp(At(p1, 1, 1), over, 4));
  // Checks the blended value itself as well: at alpha 128, red keeps 255 * 127 / 255 = 127 and
  // blue adds 128.
  EXPECT_NEAR(over[0], 127, 1);
  EXPECT_NEAR(over[2], 128, 1);
  EXPECT_EQ(At(p1, 0, 0)[0], 255);
  // "Previous" brought the red back; green was drawn at (0,0).
  const Rgba& p2 = got.pictures[2];
  EXPECT_EQ(At(p2, 1, 1)[0], 255);
  EXPECT_EQ(At(p2, 1, 1)[2], 0);
  EXPECT_EQ(At(p2, 0, 0)[1], 255);
  // "Background" cleared (0,0) to transparent; "source" replaced (3,3) by transparency.
  const Rgba& p3 = got.pictures[3];
  EXPECT_EQ(At(p3, 0, 0)[3], 0);
  EXPECT_EQ(At(p3, 3, 3)[3], 0);
  // Neither the background clearing nor the hole touches (2,2), so it must still be opaque.
  EXPECT_EQ(At(p3, 2, 2)[3], 255);
}

TEST(ApngWrite, EveryPictureDecodesExactlyWithItsDelayAndLoop) {
  std::vector<Rgba> pics = {
      picturetests::Pattern(7, 5, 0, true), picturetests::Pattern(7, 5, 0, true),
      picturetests::Pattern(7, 5, 1, false), picturetests::Pattern(7, 5, 2, true)};
  // Pixel 12 is (5,1), off the transparent diagonal, so the change to its red byte is visible.
  pics[1][4 * 12] ^= 0x40;  // one changed pixel: a 1x1 frame
  AnimationFormat f;
  f.width = 7;
  f.height = 5;
  f.frameCount = 4;
  f.loopCount = 4;
  auto writer = MakeApngWriter(f);
  const int delays[] = {10, 0, 250, 3};
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(writer->Add(pics[i].data(), delays[i]));
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(writer->Finish(&bytes));
  Collected got;
  ASSERT_TRUE(ReadPngPictures(bytes.data(), bytes.size(), got));
  // Exact equality works for the transparent pixels too, because Pattern sets their colour to 0.
  EXPECT_EQ(got.pictures, pics);
  EXPECT_EQ(got.delays, (std::vector<int>{10, 0, 250, 3}));
  EXPECT_EQ(got.info.loopCount, 4);
}

// Damage anywhere gives an error with a reason, never a crash; a huge header is refused
// before anything is decoded.
TEST(PngRead, DamagedAndOversizedFilesAreRefusedWithAReason) {
  Rgba expected;
  const std::vector<std::uint8_t> still = WriteCase(kCases[13], &expected);
  const std::vector<std::uint8_t> anim = DisposalApng();
  for (const auto* file : {&still, &anim}) {
    // The cuts leave only the signature, end inside the IHDR data, halve the file, and drop the
    // last byte of the IEND chunk's CRC.
    for (std::size_t cut : {std::size_t{8}, std::size_t{20}, file->size() / 2, file->size() - 1}) {
      Collected got;
      const FormatResult r = ReadPngPictures(file->data(), cut, got);
      EXPECT_FALSE(r) << cut;
      EXPECT_FALSE(r.reason.empty()) << cut;
    }
    std::vector<std::uint8_t> flipped = *file;
    flipped[flipped.size() / 2] ^= 0x5A;
    Collected got;
    EXPECT_FALSE(ReadPngPictures(flipped.data(), flipped.size(), got));
  }
  // A canvas of 60000 x 60000 claimed by the IHDR.
  std::vector<std::uint8_t> big = still;
  // Width is at bytes 16 to 19 and height at 20 to 23, high byte first; 0xEA60 is 60000. As RGBA
  // that would be 14.4 GB.
  big[16] = 0, big[17] = 0, big[18] = 0xEA, big[19] = 0x60;
  big[20] = 0, big[21] = 0, big[22] = 0xEA, big[23] = 0x60;
  // The CRC is redone over the 4 type bytes and 13 data bytes, so the header is valid apart from
  // its size and the refusal is about that.
  const uLong crc = crc32(0, &big[12], 17);
  for (int i = 0; i < 4; ++i) big[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  // Clears any earlier refusal, so the amount checked below comes from this read; the second call
  // leaves nothing behind for later tests.
  ClearMemoryRefusal();
  Collected got;
  const FormatResult r = ReadPngPictures(big.data(), big.size(), got);
  EXPECT_EQ(r.status, FormatStatus::kTooLarge);
  EXPECT_GT(GetRefusedMemory(), 0u);
  EXPECT_TRUE(got.pictures.empty());
  ClearMemoryRefusal();

  // A text chunk claiming 1.7 GB in a small file (found by the fuzzer: libpng allocated it all
  // before reading) is damage, refused at once.
  std::vector<std::uint8_t> text = still;
  const std::uint8_t chunk[] = {0x67, 0x00, 0x00, 0x25, 't', 'E', 'X', 't', 'a', 0};
  // Offset 33 is just after the signature (8 bytes) and the IHDR chunk (25 bytes). The claimed
  // length, 0x67000025, is still below PNG's limit of 2^31 - 1, so only the file's real size shows
  // it to be false.
  text.insert(text.begin() + 33, std::begin(chunk), std::end(chunk));
  Collected none;
  const FormatResult t = ReadPngPictures(text.data(), text.size(), none);
  EXPECT_EQ(t.status, FormatStatus::kDamaged);
  EXPECT_NE(t.reason.find("longer than the rest of the file"), std::string::npos) << t.reason;
}
