// SPDX-License-Identifier: GPL-3.0-or-later
// torvane-cli's colour options on to8bit: their usage errors, what each must change, and the
// default path, which writes exactly the bytes it always wrote.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "gif/gif_hash.h"
#include "image/dib_fixtures.h"
#include "platform/wintypes.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using dibfixtures::BmpFile;
using dibfixtures::Bytes;
using testsupport::TempDir;

// Runs to8bit on BMP files built in memory and judges it by exit status, message, exact bytes or
// the colours left in the result. Each test writes its input into a temporary folder of its own,
// runs the command and reads the output back. PixelColours looks every pixel up in the colour
// table, so entries that no pixel uses do not count. Error text is captured together with normal
// output, which lets the tests search it for the allowed values.
int Cli(const std::string& args, std::string* out = nullptr) {
  std::string ignored;
  return testsupport::RunCommand(std::string(TORVANE_CLI_PATH) + " " + args + " 2>&1",
                                 out ? out : &ignored);
}

// 64 x 48, thousands of colours: the octree has to fold.
Bytes ManyColours() {
  // Red and green alone tell all 64 * 48 = 3072 pixels apart, so every pixel has its own colour.
  // At x = 63, y = 47 the parts are 252, 235 and 2961 & 255 = 145, giving 0xFCEB91.
  std::vector<std::uint32_t> px;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      px.push_back((std::uint32_t(x * 4) << 16) | (std::uint32_t(y * 5) << 8) |
                   std::uint32_t((x * y) & 255));
  return BmpFile(
      {.width = 64, .height = 48, .bitCount = 24, .pixels = dibfixtures::Rows24(64, px)});
}

// The distinct colours of an 8-bit BMP's pixels (0x00RRGGBB).
std::set<std::uint32_t> PixelColours(const Bytes& bmp) {
  BITMAPINFOHEADER bi;
  // Copied out because the header starts at byte 14, which is not aligned for the struct.
  std::memcpy(&bi, bmp.data() + 14, sizeof bi);
  const BYTE* table = bmp.data() + 14 + 40;
  // The layout is taken as fixed: 14 + 40 bytes of headers, then a full table of 256 entries of 4
  // bytes. A file with a shorter table would be misread here.
  const BYTE* rows = table + 1024;
  // BMP rows are padded to a multiple of 4 bytes: a width of 6 gives 8, and 64 stays 64.
  const int stride = (bi.biWidth + 3) & ~3;
  std::set<std::uint32_t> colours;
  for (int y = 0; y < bi.biHeight; ++y)
    for (int x = 0; x < bi.biWidth; ++x) {
      // Table entries are stored blue, green, red, so the bytes are swapped into 0x00RRGGBB. The
      // order of the rows makes no difference to a set.
      const BYTE* e = table + 4 * rows[y * stride + x];
      colours.insert((std::uint32_t{e[2]} << 16) | (std::uint32_t{e[1]} << 8) | e[0]);
    }
  return colours;
}

}  // namespace

TEST(ColourOptions, BadValuesAreUsageErrorsNamingWhatIsAllowed) {
  TempDir dir;
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("in.bmp"), ManyColours()));
  const std::string files = " " + dir.file("in.bmp") + " " + dir.file("out.bmp");
  const struct {
    const char* args;
    const char* says;
  } kCases[] = {{"--colors 1", "2 to 256"},           {"--colors 257", "2 to 256"},
                {"--colors 16x", "2 to 256"},         {"--dither fs", "floyd-steinberg"},
                {"--quality best", "normal or high"}, {"--shared-palette", "usage"}};
  // 1 and 257 lie just outside the range on either side, and 16x checks that trailing text is not
  // ignored.
  for (const auto& c : kCases) {
    std::string out;
    EXPECT_EQ(Cli(std::string("to8bit ") + c.args + files, &out), 2) << c.args;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.args << ": " << out;
  }
  // The option comes last, with no value after it.
  EXPECT_EQ(Cli("to8bit" + files + " --colors"), 2);
  // One check covers all the runs above, since they share the output name.
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.bmp")));
}

TEST(ColourOptions, DefaultsWriteTheOctreeBytesOfBefore) {
  TempDir dir;
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("in.bmp"), ManyColours()));
  ASSERT_EQ(Cli("to8bit " + dir.file("in.bmp") + " " + dir.file("a.bmp")), 0);
  // Spelling the defaults out must give the same bytes as leaving the options off.
  ASSERT_EQ(Cli("to8bit --colors 256 --dither none --quality normal " + dir.file("in.bmp") + " " +
                dir.file("b.bmp")),
            0);
  const Bytes a = testsupport::ReadFileBytes(dir.file("a.bmp"));
  // The hash of what the octree wrote before any colour option existed.
  EXPECT_EQ(Fnv1a(a.data(), a.size()), 0x63e756f67479dcf2ull);
  EXPECT_EQ(testsupport::ReadFileBytes(dir.file("b.bmp")), a);
}

TEST(ColourOptions, EachOptionChangesTheResult) {
  TempDir dir;
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("in.bmp"), ManyColours()));
  const std::string in = dir.file("in.bmp");
  ASSERT_EQ(Cli("to8bit " + in + " " + dir.file("plain.bmp")), 0);
  const Bytes plain = testsupport::ReadFileBytes(dir.file("plain.bmp"));
  for (const char* args : {"--colors 2", "--colors 16", "--dither floyd-steinberg",
                           "--dither ordered", "--quality high", "--colors 2 --quality high"}) {
    ASSERT_EQ(Cli(std::string("to8bit ") + args + " " + in + " " + dir.file("out.bmp")), 0) << args;
    const Bytes out = testsupport::ReadFileBytes(dir.file("out.bmp"));
    // Without this, an option that is accepted and then ignored would pass.
    EXPECT_NE(out, plain) << args;
    // The limit is read from the text of the case. The first test matches by prefix, so a case
    // such as "--colors 200" would also be held to 2.
    const int limit = std::strstr(args, "--colors 2") ? 2 : std::strstr(args, "16") ? 16 : 256;
    EXPECT_LE(PixelColours(out).size(), static_cast<std::size_t>(limit)) << args;
  }
}

TEST(ColourOptions, TwoColoursInTwoColoursOut) {
  TempDir dir;
  std::vector<std::uint32_t> px;
  // Every third pixel is the light colour: 8 of the 24, against 16 blue ones.
  for (int i = 0; i < 24; ++i) px.push_back(i % 3 ? 0x2040C0 : 0xF0E0D0);
  ASSERT_TRUE(testsupport::WriteFileBytes(
      dir.file("in.bmp"),
      BmpFile({.width = 6, .height = 4, .bitCount = 24, .pixels = dibfixtures::Rows24(6, px)})));
  for (const char* args : {"--colors 2", "--colors 2 --quality high --dither floyd-steinberg",
                           "--colors 2 --dither ordered"}) {
    ASSERT_EQ(
        Cli(std::string("to8bit ") + args + " " + dir.file("in.bmp") + " " + dir.file("out.bmp")),
        0);
    // The set must match exactly: the two colours may be neither blended nor shifted, with or
    // without dithering.
    EXPECT_EQ(PixelColours(testsupport::ReadFileBytes(dir.file("out.bmp"))),
              (std::set<std::uint32_t>{0x2040C0, 0xF0E0D0}))
        << args;
  }
}

TEST(ColourOptions, IndexedImagesAreReducedToTheCount) {
  // An 8-bit BMP of 200 colours is already 8 bits; --colors 8 must still bring it to 8.
  TempDir dir;
  std::vector<std::uint32_t> table;
  Bytes pixels;
  // Red rises while blue falls, so no two entries are alike: entry 0 is 0x0000C8 and entry 199 is
  // 0xC70001.
  for (int i = 0; i < 200; ++i) table.push_back((std::uint32_t(i) << 16) | std::uint32_t(200 - i));
  // Each index is used once, filling 20 x 10 pixels. A width of 20 needs no row padding.
  for (int i = 0; i < 200; ++i) pixels.push_back(static_cast<std::uint8_t>(i));
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("in.bmp"), BmpFile({.width = 20,
                                                                       .height = 10,
                                                                       .bitCount = 8,
                                                                       .clrUsed = 200,
                                                                       .table = table,
                                                                       .pixels = pixels})));
  ASSERT_EQ(Cli("to8bit --colors 8 " + dir.file("in.bmp") + " " + dir.file("out.bmp")), 0);
  EXPECT_LE(PixelColours(testsupport::ReadFileBytes(dir.file("out.bmp"))).size(), 8u);
  ASSERT_EQ(Cli("to8bit " + dir.file("in.bmp") + " " + dir.file("out.bmp")), 0);
  // Without the option all 200 colours survive, so the reduction above came from --colors.
  EXPECT_EQ(PixelColours(testsupport::ReadFileBytes(dir.file("out.bmp"))).size(), 200u);
}
