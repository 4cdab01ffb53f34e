// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "image/dib_fixtures.h"
#include "platform/wintypes.h"

// Fixtures name only the fields they set; the rest keep their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using dibfixtures::BmpFile;
using dibfixtures::Bytes;
using testsupport::TempDir;

namespace {

// Drops stderr, so out receives standard output alone and can be compared as a whole string, as
// the JSON check does. A caller that passes no string still has the output collected, in a local
// that is then thrown away.
int Cli(const std::string& args, std::string* out = nullptr) {
  std::string ignored;
  return testsupport::RunCommand(std::string(TORVANE_CLI_PATH) + " " + args + " 2>/dev/null",
                                 out ? out : &ignored);
}

// Two pixels of three bytes make 6; the two zero bytes pad the row to a multiple of four, as BMP
// rows need.
const Bytes kRgb24 = BmpFile({.width = 2,
                              .height = 1,
                              .bitCount = 24,
                              .pixels = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0, 0}});

}  // namespace

TEST(To8BitCommand, WritesAnUncompressed8BitBmp) {
  TempDir dir;
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("in.bmp"), kRgb24));
  ASSERT_EQ(Cli("to8bit " + dir.file("in.bmp") + " " + dir.file("out.bmp")), 0);
  Bytes out = testsupport::ReadFileBytes(dir.file("out.bmp"));
  // 14 bytes of file header, 40 of info header plus 256 table entries of 4 bytes (1064), then one
  // row of two indices padded to 4.
  ASSERT_EQ(out.size(), 14u + 1064u + 4u);
  BITMAPINFOHEADER bi;
  // Copied out because the header starts at offset 14, where the bytes need not be aligned for the
  // struct.
  std::memcpy(&bi, out.data() + 14, sizeof bi);
  EXPECT_EQ(bi.biBitCount, 8);
  EXPECT_EQ(bi.biClrUsed, 256u);
  const BYTE* table = out.data() + 14 + 40;
  const BYTE* px = out.data() + 14 + 1064;
  // Looks the colour up through the table instead of expecting fixed indices, so the order of the
  // table does not matter. Entries are four bytes, blue first like the source pixels.
  EXPECT_EQ((Bytes{table[4 * px[0]], table[4 * px[0] + 1], table[4 * px[0] + 2]}),
            (Bytes{0x10, 0x20, 0x30}));
  EXPECT_EQ((Bytes{table[4 * px[1]], table[4 * px[1] + 1], table[4 * px[1] + 2]}),
            (Bytes{0x40, 0x50, 0x60}));
}

TEST(To8BitCommand, FailuresKeepTheTarget) {
  TempDir dir;
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("bad.bmp"), {'B', 'M', 1, 2, 3}));
  // An existing target, read back only after both the malformed and the missing input have failed.
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("out.bmp"), {7, 7}));
  EXPECT_EQ(Cli("to8bit " + dir.file("bad.bmp") + " " + dir.file("out.bmp")), 1);
  EXPECT_EQ(Cli("to8bit " + dir.file("missing.bmp") + " " + dir.file("out.bmp")), 1);
  EXPECT_EQ(testsupport::ReadFileBytes(dir.file("out.bmp")), (Bytes{7, 7}));
  // A missing argument gives 2, apart from the 1 for unusable input.
  EXPECT_EQ(Cli("to8bit " + dir.file("bad.bmp")), 2);
}

TEST(InfoCommand, DescribesBmpFiles) {
  TempDir dir;
  // Five colours, fewer than the 16 that four bits allow, so the count reported cannot simply
  // follow from the depth.
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("pal.bmp"),
                                          BmpFile({.width = 3,
                                                   .height = 2,
                                                   .bitCount = 4,
                                                   .compression = 2,
                                                   .clrUsed = 5,
                                                   .table = std::vector<std::uint32_t>(5),
                                                   .pixels = {0, 1}})));
  std::string out;
  ASSERT_EQ(Cli("info --json " + dir.file("pal.bmp"), &out), 0);
  EXPECT_EQ(out,
            "{\"format\":\"bmp\",\"width\":3,\"height\":2,\"bitCount\":4,"
            "\"compression\":\"rle4\",\"colorsUsed\":5}\n");
  ASSERT_EQ(Cli("info " + dir.file("pal.bmp"), &out), 0);
  EXPECT_NE(out.find("3 x 2, 4 bits per pixel, compression rle4, 5 colours used"),
            std::string::npos)
      << out;
  ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("bad.bmp"), {'B', 'M'}));
  EXPECT_EQ(Cli("info " + dir.file("bad.bmp")), 1);
}
