// SPDX-License-Identifier: GPL-3.0-or-later
// The third-party BMP suite: good files are read and give the pixels of their reference
// renderings; bad ones are refused or clipped. (The fuzz build replays every corpus file
// under the sanitizers.)

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#ifdef TORVANE_HAVE_PNG
#include <png.h>
#endif

#include "image/dib.h"
#include "image/normalize.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// The converted 8-bit picture as RGB rows from the top, or empty when reading failed.
struct Picture {
  int width = 0, height = 0;
  std::vector<BYTE> rgb;
};

Picture ReadAndConvert(const fs::path& path, int* bitCount = nullptr) {
  Picture p;
  CFile file;
  if (!file.Open(path.string(), CFile::modeRead)) return p;
  HPALETTE pal = nullptr;
  HDIB hDIB = ReadDIBFile(file, &pal);
  if (!hDIB) return p;
  DeleteObject(pal);
  HDIB converted;
  {
    CGlobalLock lock(hDIB);
    if (bitCount) *bitCount = lock.as<BITMAPINFOHEADER>()->biBitCount;
    converted = ConvertTo8Bit(lock.get(), GlobalSize(hDIB));
  }
  GlobalFree(hDIB);
  if (!converted) return p;
  {
    CGlobalLock lock(converted);
    const auto* bi = lock.as<BITMAPINFOHEADER>();
    const auto* table = reinterpret_cast<const RGBQUAD*>(bi + 1);
    const BYTE* rows = lock.as<BYTE>() + 1064;
    p.width = bi->biWidth;
    p.height = bi->biHeight;
    const int stride = (p.width + 3) & ~3;
    for (int y = p.height - 1; y >= 0; --y)
      for (int x = 0; x < p.width; ++x) {
        const RGBQUAD& q = table[rows[y * stride + x]];
        p.rgb.insert(p.rgb.end(), {q.rgbRed, q.rgbGreen, q.rgbBlue});
      }
  }
  GlobalFree(converted);
  return p;
}

#ifdef TORVANE_HAVE_PNG
Picture ReadPng(const fs::path& path) {
  Picture p;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.string().c_str())) return p;
  image.format = PNG_FORMAT_RGB;
  p.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) return {};
  p.width = static_cast<int>(image.width);
  p.height = static_cast<int>(image.height);
  return p;
}

// Indexed pictures keep their colours exactly. Through the quantiser, and for 16 bits with
// the low channel bits zero where renderings replicate them, the picture is close, not
// equal; a wrong mask or channel order falls far below this bound.
void ExpectPixelsOf(const fs::path& png, const Picture& got, int bitCount,
                    const std::string& name) {
  Picture want = ReadPng(png);
  ASSERT_FALSE(want.rgb.empty()) << png;
  ASSERT_EQ(got.width, want.width) << name;
  ASSERT_EQ(got.height, want.height) << name;
  if (bitCount <= 8) {
    EXPECT_EQ(got.rgb, want.rgb) << name;
    return;
  }
  double sum = 0;
  for (std::size_t i = 0; i < got.rgb.size(); ++i) {
    double d = got.rgb[i] - want.rgb[i];
    sum += d * d;
  }
  double psnr =
      10 * std::log10(255.0 * 255 * static_cast<double>(got.rgb.size()) / std::max(sum, 1.0));
  EXPECT_GT(psnr, 30.0) << name;
}
#endif

DWORD HeaderSize(const fs::path& path) {
  testsupport::Bytes b = testsupport::ReadFileBytes(path.string());
  if (b.size() < 18) return 0;
  DWORD size;
  std::memcpy(&size, b.data() + 14, 4);
  return size;
}

}  // namespace

TEST(BmpSuite, GoodFilesGiveTheirReferencePixels) {
#ifndef TORVANE_HAVE_PNG
  GTEST_SKIP() << "libpng is needed to read the reference renderings";
#else
  const auto files = testsupport::CorpusFiles("bmp/bmpsuite/g", "bmp");
  if (files.empty()) GTEST_SKIP() << "corpus not present";
  const fs::path refs = testsupport::CorpusDir() / "bmp/bmpsuite/reference";
  // Files drawn by a shared rendering, as the suite's index names them.
  const std::map<std::string, std::string> shared = {
      {"pal1wb", "pal1"},      {"pal4rle", "pal4"},
      {"pal8-0", "pal8"},      {"pal8rle", "pal8"},
      {"pal8os2", "pal8"},     {"pal8nonsquare", "pal8nonsquare-e"},
      {"rgb16bfdef", "rgb16"}, {"rgb16-565pal", "rgb16-565"},
      {"rgb24pal", "rgb24"},   {"rgb32", "rgb24"},
      {"rgb32bf", "rgb24"},    {"rgb32bfdef", "rgb24"},
      {"pal8topdown", "pal8"}, {"pal8v4", "pal8"},
      {"pal8v5", "pal8"}};
  int compared = 0;
  for (const fs::path& f : files) {
    const std::string name = f.stem().string();
    const DWORD header = HeaderSize(f);
    const bool covered = header == 12 || header == 40 || header == 108 || header == 124;
    int bitCount = 0;
    Picture got = ReadAndConvert(f, &bitCount);
    if (!covered) {
      // Other header sizes are outside the reading rules.
      EXPECT_TRUE(got.rgb.empty()) << name << " should be refused";
      continue;
    }
    ASSERT_FALSE(got.rgb.empty()) << name;
    auto it = shared.find(name);
    ExpectPixelsOf(refs / ((it == shared.end() ? name : it->second) + ".png"), got, bitCount, name);
    ++compared;
  }
  EXPECT_GT(compared, 20);
#endif
}

TEST(ImageRsBmp, FilesWithinTheReadingRulesGiveTheirReferencePixels) {
#ifndef TORVANE_HAVE_PNG
  GTEST_SKIP() << "libpng is needed to read the reference renderings";
#else
  const fs::path root = testsupport::CorpusDir() / "bmp/image-rs/tests";
  if (!fs::exists(root)) GTEST_SKIP() << "corpus not present";
  // Files whose rendering the reading rules define alike; the suite's RLE-gap, alpha and
  // top-down files depend on conventions chosen differently, and rgb16-231 has 1- to 3-bit
  // channels, which the rules shift up with zero low bits (2-bit white is 192, not 255).
  for (const char* name :
       {"Core_1_Bit", "Core_4_Bit", "Core_8_Bit", "Info_1_Bit", "Info_4_Bit", "Info_8_Bit",
        "Info_R8_G8_B8", "Info_X1_R5_G5_B5", "pal4rle", "pal8rle", "pal8os2sp", "rgb16",
        "rgb16-565", "rgb24", "rgb32", "rgb32bf", "rgb32-111110"}) {
    int bitCount = 0;
    Picture got =
        ReadAndConvert(root / "images/bmp/images" / (std::string(name) + ".bmp"), &bitCount);
    ASSERT_FALSE(got.rgb.empty()) << name;
    ExpectPixelsOf(root / "reference/bmp/images" / (std::string(name) + ".bmp.png"), got, bitCount,
                   name);
  }
  // A file cut short is read with its missing pixels zero, and a damaged run-length stream
  // with what decoded, where image-rs refuses both.
  for (const fs::path& f : testsupport::CorpusFiles("bmp/image-rs/tests/bad", "bmp"))
    EXPECT_EQ(ReadAndConvert(f).rgb.empty(),
              f.stem() != "Bad_shortfile" && f.stem() != "Bad_unusual_extend_buffer_usage")
        << f.filename();
#endif
}

TEST(BmpSuite, BadFilesAreRefusedOrClipped) {
  if (testsupport::CorpusFiles("bmp/bmpsuite/b", "bmp").empty())
    GTEST_SKIP() << "corpus not present";
  const fs::path bad = testsupport::CorpusDir() / "bmp/bmpsuite/b";
  // Refused: headers that lie about sizes, counts and depths.
  for (const char* name :
       {"badbitcount", "badheadersize", "badpalettesize", "badwidth", "reallybig", "rletopdown"})
    EXPECT_TRUE(ReadAndConvert(bad / (std::string(name) + ".bmp")).rgb.empty()) << name;
  // Read: a wrong file size or resolution does not matter; a cut file ends in zero pixels;
  // runs that would leave the image are clipped to it; a broken stream keeps what decoded, as
  // the editor shows it.
  for (const char* name : {"badfilesize", "baddens1", "shortfile", "badrlebis", "badrle4bis",
                           "badrle", "badrle4", "badrleter", "badrle4ter"})
    EXPECT_FALSE(ReadAndConvert(bad / (std::string(name) + ".bmp")).rgb.empty()) << name;
}
