// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "gif/gif_fixture.h"
#include "gif/gif_hash.h"

using namespace giffixture;

namespace {

// Checks the info command against GIF files built byte by byte, in its JSON and plain text forms,
// and the hash function that its --hash option reports. Each test writes a file to a temporary
// folder, runs the command through Cli and compares the output with values worked out from the
// same bytes. Cli returns standard output and sets the status, so a test that wants the error text
// redirects it in its arguments.
std::string Cli(const std::string& args, int* status) {
  std::string out;
  *status = testsupport::RunCommand(std::string(TORVANE_CLI_PATH) + " " + args, &out);
  return out;
}

// Sixteen digits and the terminator fill the 17 bytes. Zero padding keeps the width fixed for
// hashes with leading zeros.
std::string Hex(std::uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

TEST(Fnv1a, PublishedVectors) {
  EXPECT_EQ(Fnv1a("", 0), 0xcbf29ce484222325ull);
  EXPECT_EQ(Fnv1a("a", 1), 0xaf63dc4c8601ec8cull);
  EXPECT_EQ(Fnv1a("foobar", 6), 0x85944171f73967e8ull);
}

TEST(InfoCommand, JsonWithHashes) {
  ByteBuilder b = Header(5, 4, 1);
  Netscape(b, 3);
  Image a;
  a.width = 3;
  a.height = 2;
  a.left = 2;
  a.top = 1;
  a.pixels = {0, 1, 2, 3, 2, 1};
  // Applies to the next image alone. The second image has no such block, so the JSON must give it
  // delay 0, disposal 0 and transparent -1.
  Gce(b, 2, 7, 3, true);
  AddImage(b, a);
  Image c;
  c.pixels = {1};
  AddImage(b, c);
  testsupport::TempDir dir;
  const std::string path = dir.file("a.gif");
  ASSERT_TRUE(testsupport::WriteFileBytes(path, b.u8(0x3B).take()));

  // Rows from the top without padding; the global table of 4 entries (i, 2i, 3i), then black.
  Bytes palette(256 * 3, 0);
  // Entry 3 becomes the bytes 3, 6, 9. The hash runs over all 768 bytes, so the black filler is
  // part of it.
  for (int i = 0; i < 4; ++i)
    palette[3 * i] = i, palette[3 * i + 1] = 2 * i, palette[3 * i + 2] = 3 * i;
  const std::string pal = Hex(Fnv1a(palette.data(), palette.size()));
  // Compared as a whole, so the order of the keys and the final newline matter. Both frames use
  // the global table and therefore carry the same palette hash.
  const std::string want =
      "{\"width\":5,\"height\":4,\"loop\":3,\"aspect\":0,\"frames\":["
      "{\"width\":3,\"height\":2,\"left\":2,\"top\":1,\"delay\":7,\"disposal\":2,\"transparent\":3,"
      "\"interlaced\":false,\"extensions\":[],\"pixels\":\"" +
      Hex(Fnv1a(a.pixels.data(), 6)) + "\",\"palette\":\"" + pal +
      "\"},"
      "{\"width\":1,\"height\":1,\"left\":0,\"top\":0,\"delay\":0,\"disposal\":0,\"transparent\":-"
      "1,\"interlaced\":false,\"extensions\":[],"
      "\"pixels\":\"" +
      Hex(Fnv1a(c.pixels.data(), 1)) + "\",\"palette\":\"" + pal + "\"}],\"trailing\":[]}\n";
  int status;
  EXPECT_EQ(Cli("info --json --hash " + path, &status), want);
  EXPECT_EQ(status, 0);

  const std::string plain = Cli("info --json " + path, &status);
  EXPECT_EQ(status, 0);
  // Without --hash the pixel hashes must be absent, while the other fields stay.
  EXPECT_EQ(plain.find("pixels"), std::string::npos);
  EXPECT_NE(plain.find("\"transparent\":3,"), std::string::npos);

  const std::string text = Cli("info " + path, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(text.find("5 x 4, 2 images, loop 3"), std::string::npos) << text;
}

TEST(InfoCommand, JsonListsKeptBlocks) {
  ByteBuilder b = Header(1, 1, 1);
  b.u8({0x21, 0xFE, 5}).str("a\"b\n\\").u8(0);
  // The first 11 bytes name the application. The one data block after them holds 3 bytes, which is
  // the size the JSON reports.
  b.u8({0x21, 0xFF, 11}).str("XMP DataXMP").u8({3, 1, 2, 3, 0});
  Image a;
  a.pixels = {0};
  a.interlaced = true;
  AddImage(b, a);
  // This block comes after the last image, so it belongs to the file's trailing list and not to a
  // frame.
  b.u8({0x21, 0x01, 2, 0, 0, 0});
  testsupport::TempDir dir;
  const std::string path = dir.file("a.gif");
  ASSERT_TRUE(testsupport::WriteFileBytes(path, b.u8(0x3B).take()));
  int status;
  const std::string json = Cli("info --json " + path, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(
      json.find("\"interlaced\":true,\"extensions\":["
                "{\"kind\":\"comment\",\"label\":254,\"size\":5,\"text\":\"a\\\"b\\u000a\\\\\"},"
                "{\"kind\":\"application\",\"label\":255,\"size\":3,"
                "\"application\":\"XMP DataXMP\"}]"),
      std::string::npos)
      << json;
  EXPECT_NE(json.find("\"trailing\":[{\"kind\":\"plain-text\",\"label\":1,\"size\":2}]"),
            std::string::npos)
      << json;
}

TEST(InfoCommand, FailuresAndUsage) {
  testsupport::TempDir dir;
  const std::string bad = dir.file("bad.gif");
  // The data stops right after the signature, before any screen size.
  ASSERT_TRUE(testsupport::WriteFileBytes(bad, Bytes{'G', 'I', 'F', '8', '9', 'a'}));
  const struct {
    std::string args;
    int status;
  } cases[] = {
      {"info " + bad, 1},
      {"info --json " + dir.file("missing.gif"), 1},
      {"info", 2},
      {"info --frobnicate " + bad, 2},
  };
  for (const auto& c : cases) {
    int status;
    // Standard error only: one line for a file that cannot be read, nothing on standard output.
    const std::string err = Cli(c.args + " 2>&1 >/dev/null", &status);
    EXPECT_EQ(status, c.status) << c.args;
    if (c.status == 1) {
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
      // This second run overwrites status, so the check of the exit status has to come before it.
      EXPECT_EQ(Cli(c.args + " 2>/dev/null", &status), "");
    }
  }
}

}  // namespace
