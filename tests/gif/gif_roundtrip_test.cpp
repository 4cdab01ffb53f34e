// SPDX-License-Identifier: GPL-3.0-or-later
// What a file brings beyond its pictures survives reading and writing: comment, application,
// plain-text and unknown extension blocks in their places, the interlace flags, the aspect byte.

#include <gtest/gtest.h>

#include "gif/block_layout.h"
#include "gif/gif_fixture.h"
#include "gif/gif_hash.h"
#include "gif/gif_reader.h"
#include "gif/gif_writer.h"
#include "support/test_support.h"

using namespace giffixture;

namespace {

// Two images; a comment and an XMP block before the first, an unknown label and a plain-text
// block before the interlaced second, a comment after the last, aspect byte 49.
Bytes KeptBlocksFile() {
  ByteBuilder b = Header(4, 4, 1);
  Bytes raw = b.take();
  raw[12] = 49;
  b.bytes(raw);
  b.u8({0x21, 0xFE, 5}).str("hello").u8(0);
  Netscape(b, 3);
  b.u8({0x21, 0xFF, 11}).str("XMP DataXMP").u8({3, 'a', 'b', 'c', 2, 'd', 'e', 0});
  Gce(b, 1, 10, 0, false);
  Image a;
  a.width = a.height = 4;
  a.pixels = Pixels(4, 4, [](int x, int y) { return (x + y) & 3; });
  AddImage(b, a);
  b.u8({0x21, 0x42, 2, 9, 9, 0});
  b.u8({0x21, 0x01, 12}).bytes(Bytes(12, 1)).u8({2, 'h', 'i', 0});
  Image c = a;
  c.interlaced = true;
  AddImage(b, c);
  b.u8({0x21, 0xFE, 3}).str("end").u8(0);
  return b.u8(0x3B).take();
}

}  // namespace

TEST(GifRoundTrip, KeptBlocksStayInTheirPlaces) {
  const Bytes in = KeptBlocksFile();
  GIFREADRESULT r;
  ASSERT_TRUE(ReadGifMemory(in.data(), in.size(), &r));
  EXPECT_EQ(r.nLoopCount, 3);
  EXPECT_EQ(r.nAspect, 49);
  ASSERT_EQ(r.images.size(), 2u);
  ASSERT_EQ(r.images[0].extensions.size(), 2u);
  EXPECT_EQ(GifApplicationId(r.images[0].extensions[1]), "XMP DataXMP");
  EXPECT_EQ(GifExtensionPayload(r.images[0].extensions[1]), (Bytes{'a', 'b', 'c', 'd', 'e'}));
  EXPECT_EQ(r.images[1].extensions.size(), 2u);
  EXPECT_TRUE(r.images[1].bInterlaced);
  ASSERT_EQ(r.trailing.size(), 1u);
  EXPECT_STREQ(GifExtensionKind(r.trailing[0]), "comment");

  testsupport::TempDir dir;
  const std::string path = dir.file("out.gif");
  ASSERT_TRUE(WriteGifFile(r, path));
  const Bytes out = testsupport::ReadFileBytes(path);
  const BlockLayout want = ReadBlockLayout(in), got = ReadBlockLayout(out);
  ASSERT_TRUE(want.ok);
  EXPECT_EQ(want.kept.size(), 5u);
  EXPECT_EQ(got, want);

  // The pictures come back too, the interlaced one row for row.
  GIFREADRESULT back;
  ASSERT_TRUE(ReadGifMemory(out.data(), out.size(), &back));
  ASSERT_EQ(back.images.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    GIFIMAGEHASH h1, h2;
    ASSERT_TRUE(HashGifImage(r.images[i].hDIB, &h1));
    ASSERT_TRUE(HashGifImage(back.images[i].hDIB, &h2));
    EXPECT_EQ(h1.nPixels, h2.nPixels) << i;
  }
}

// Regif of every corpus file keeps its stream of blocks; only image data is re-encoded.
TEST(GifRoundTrip, CorpusKeepsItsBlocks) {
  const auto files = testsupport::CorpusFiles("gif", "gif");
  if (files.empty()) GTEST_SKIP() << "no corpus";
  testsupport::TempDir dir;
  const std::string out = dir.file("out.gif");
  int compared = 0;
  for (const auto& file : files) {
    SCOPED_TRACE(file.string());
    GIFREADRESULT r;
    if (!ReadGifFile(file.string(), &r)) continue;
    BlockLayout want = ReadBlockLayout(testsupport::ReadFileBytes(file.string()));
    // Files whose block walk cannot finish (damaged, cut short) have no layout to compare.
    if (!want.ok || want.interlaced.size() != r.images.size()) continue;
    ASSERT_TRUE(WriteGifFile(r, out));
    const BlockLayout got = ReadBlockLayout(testsupport::ReadFileBytes(out));
    // Blocks without any sub-block carry nothing and are not kept.
    std::erase_if(want.kept, [](const auto& k) { return k.second.size() == 3; });
    EXPECT_EQ(got, want);
    ++compared;
  }
  EXPECT_GT(compared, 30);
}

TEST(GifRoundTrip, ExtensionBytesParseBackOrAreRefused) {
  GIFEXTENSIONLIST list{MakeGifComment(std::string(300, 'x')), {0x42, {1, 7, 0}}};
  ASSERT_EQ(list[0].blocks.size(), 1u + 255 + 1 + 45 + 1);
  Bytes bytes;
  AppendGifExtensions(list, &bytes);
  EXPECT_EQ(bytes.size(), GifExtensionsSize(list));
  GIFEXTENSIONLIST back;
  ASSERT_TRUE(ParseGifExtensions(bytes, &back));
  EXPECT_EQ(back, list);

  const Bytes bad[] = {
      {0x21},                   // no label
      {0x21, 0xFE, 3, 'a', 0},  // sub-block runs past the end
      {0x21, 0xFE, 1, 'a'},     // no terminator
      {0x2C, 0xFE, 0},          // not an extension
      {0x21, 0xFE, 0, 0x3B},    // trailing garbage
  };
  for (const Bytes& b : bad) {
    GIFEXTENSIONLIST l{list[1]};
    EXPECT_FALSE(ParseGifExtensions(b, &l));
    EXPECT_TRUE(l.empty());
  }
}
