// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/strip/frames_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "view/strip/strip_fixture.h"

namespace {

using stripfixture::MakeFrame;

// Checks the flat byte block that BuildFramesBlock makes of selected frames, and that
// ParseFramesBlock and MakeFramesFromBlock turn back into frames. At and Put read and patch 32-bit
// values at byte offsets, so the tests state the layout themselves instead of borrowing it from
// the builder. That layout is a 28-byte header, then for each frame a 36-byte record directly
// followed by its image bytes. SixFrames supplies the source document; the tests build a block
// from it, then compare its bytes, parse it back or damage a copy.
LONG At(const std::vector<std::uint8_t>& b, std::size_t off) {
  LONG v = 0;
  std::memcpy(&v, b.data() + off, 4);
  return v;
}

// Overwrites 4 bytes and does not grow the buffer, so off + 4 must not pass b.size(). memcpy is
// used, as in At, because an offset after an image need not be aligned for a LONG.
void Put(std::vector<std::uint8_t>& b, std::size_t off, LONG v) {
  std::memcpy(b.data() + off, &v, 4);
}

// Six frames of a 100 × 80 canvas; frame i is (10 + i) × (8 + i), filled with i, with values
// that differ from frame to frame.
struct SixFrames {
  CGifViewerDoc doc;
  SixFrames() {
    doc.m_nScreenWidth = 100;
    doc.m_nScreenHeight = 80;
    for (int i = 0; i < 6; ++i) {
      // DIB rows are padded to 4 bytes, so of the widths 10 to 15 only frame 2, 12 wide, has rows
      // without padding.
      const int w = 10 + i, h = 8 + i;
      CGifFrame* f =
          MakeFrame(w, h, 3 * i, 2 * i,
                    std::vector<BYTE>(static_cast<std::size_t>(w * h), static_cast<BYTE>(i)));
      f->m_nDelay = 20 + i;
      f->m_nDisposal = i % 4;
      f->m_bTransparent = i % 2;
      f->m_nTransIndex = 40 + i;
      // Frame i goes in at index i, the end of the list so far, so GetFrame(i) later returns the
      // frame with these values.
      doc.InsertFrame(i, f, FALSE, 0, 0);
    }
  }
};

TEST(FramesBlock, FramesTwoAndFiveByteForByte) {
  SixFrames six;
  const int sel[] = {2, 5};
  const std::vector<std::uint8_t> b = BuildFramesBlock(six.doc, sel);
  const CGifFrame* f2 = six.doc.GetFrame(2);
  const CGifFrame* f5 = six.doc.GetFrame(5);
  const std::size_t s2 = GlobalSize(f2->m_hDIB), s5 = GlobalSize(f5->m_hDIB);
  // GlobalSize is the size of the whole memory block, which is what the record carries. This must
  // hold before the reads below, which trust these offsets.
  ASSERT_EQ(b.size(), 28 + 36 + s2 + 36 + s5);
  EXPECT_EQ(At(b, 0), 2);
  EXPECT_EQ(At(b, 4), 80);  // height before width
  EXPECT_EQ(At(b, 8), 100);
  // The value at 12 is the offset of the kept part, as the last test uses it. It is zero here
  // because these frames have neither kept blocks nor the interlace flag.
  for (std::size_t off = 12; off < 28; off += 4) EXPECT_EQ(At(b, off), 0);

  std::size_t r = 28;
  for (const CGifFrame* f : {f2, f5}) {
    // Nine values of 4 bytes make the 36-byte record. Height comes before width as in the header,
    // and the transparent index before its flag.
    const LONG want[] = {
        f->m_nHeight,     f->m_nWidth,       f->m_nLeft,
        f->m_nTop,        f->m_nDelay,       f->m_nDisposal,
        f->m_nTransIndex, f->m_bTransparent, static_cast<LONG>(GlobalSize(f->m_hDIB))};
    for (std::size_t k = 0; k < std::size(want); ++k) EXPECT_EQ(At(b, r + 4 * k), want[k]) << k;
    CGlobalLock image(f->m_hDIB);
    EXPECT_EQ(std::memcmp(b.data() + r + 36, image.get(), GlobalSize(f->m_hDIB)), 0);
    // The next record starts right after the image, with no padding between.
    r += 36 + GlobalSize(f->m_hDIB);
  }
}

TEST(FramesBlock, ParsedFramesKeepEveryValueAndPixel) {
  SixFrames six;
  const int sel[] = {1, 4};
  const std::vector<std::uint8_t> b = BuildFramesBlock(six.doc, sel);
  FRAMESBLOCK block;
  ASSERT_TRUE(ParseFramesBlock(b, &block));
  EXPECT_EQ(block.nCanvasWidth, 100);
  EXPECT_EQ(block.nCanvasHeight, 80);
  auto frames = MakeFramesFromBlock(block);
  ASSERT_EQ(frames.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    const CGifFrame* src = six.doc.GetFrame(sel[k]);
    const CGifFrame* got = frames[k].get();
    EXPECT_EQ(got->m_nWidth, src->m_nWidth);
    EXPECT_EQ(got->m_nHeight, src->m_nHeight);
    EXPECT_EQ(got->m_nLeft, src->m_nLeft);
    EXPECT_EQ(got->m_nTop, src->m_nTop);
    EXPECT_EQ(got->m_nDelay, src->m_nDelay);
    EXPECT_EQ(got->m_nDisposal, src->m_nDisposal);
    EXPECT_EQ(got->m_bTransparent, src->m_bTransparent);
    EXPECT_EQ(got->m_nTransIndex, src->m_nTransIndex);
    // The record holds nine numbers and the image but no palette, so the new frame has to be given
    // one of its own.
    EXPECT_NE(got->m_hPalette, nullptr);
    // Stops the test on a mismatch, since the memcmp below reads this many bytes from both images.
    ASSERT_EQ(GlobalSize(got->m_hDIB), GlobalSize(src->m_hDIB));
    CGlobalLock a(got->m_hDIB), c(src->m_hDIB);
    EXPECT_EQ(std::memcmp(a.get(), c.get(), GlobalSize(src->m_hDIB)), 0);
  }
}

// Each damage of a sound block of frames 0 and 3 must refuse the whole block.
TEST(FramesBlock, DamagedBlocksAreRefused) {
  SixFrames six;
  const int sel[] = {0, 3};
  const std::vector<std::uint8_t> good = BuildFramesBlock(six.doc, sel);
  const std::size_t s0 = GlobalSize(six.doc.GetFrame(0)->m_hDIB);
  const std::size_t rec1 = 28 + 36 + s0;  // second record
  const std::size_t dib0 = 28 + 36;       // first image
  struct Case {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  };
  // Where the record and the DIB header repeat a value, some cases change both, so that the block
  // is refused for the named reason and not for a mismatch between the two.
  const Case cases[] = {
      {"n larger than the records", [](auto& b) { Put(b, 0, 3); }},
      {"n huge", [](auto& b) { Put(b, 0, 0x7fffffff); }},
      {"n zero", [](auto& b) { Put(b, 0, 0); }},
      {"n negative", [](auto& b) { Put(b, 0, -1); }},
      {"canvas height negative", [](auto& b) { Put(b, 4, -80); }},
      {"canvas width zero", [](auto& b) { Put(b, 8, 0); }},
      {"S past the end", [&](auto& b) { Put(b, rec1 + 32, At(b, rec1 + 32) + 1); }},
      {"S negative", [](auto& b) { Put(b, 28 + 32, -5); }},
      {"S zero", [](auto& b) { Put(b, 28 + 32, 0); }},
      {"block cut in the header", [](auto& b) { b.resize(20); }},
      {"block cut in a record head", [&](auto& b) { b.resize(rec1 + 20); }},
      {"block cut in an image", [&](auto& b) { b.resize(b.size() - 1); }},
      {"width not the DIB's", [](auto& b) { Put(b, 28 + 4, At(b, 28 + 4) + 1); }},
      {"height not the DIB's", [](auto& b) { Put(b, 28, At(b, 28) - 1); }},
      {"DIB rows overrun S",
       [&](auto& b) {
         // The DIB's height and the record's height agree on 4000, which leaves only the size of
         // the rows against S to refuse the block.
         Put(b, dib0 + 8, 4000);
         Put(b, 28, 4000);
       }},
      {"DIB header size wrong", [&](auto& b) { Put(b, dib0, 12); }},
      {"DIB negative width",
       [&](auto& b) {
         Put(b, dib0 + 4, -10);
         Put(b, 28 + 4, -10);
       }},
      {"DIB of 24 bits", [&](auto& b) { b[dib0 + 14] = 24; }},
      {"DIB compressed", [&](auto& b) { Put(b, dib0 + 16, 1); }},
      {"DIB colour table past S", [&](auto& b) { Put(b, dib0 + 32, 257); }},
      {"DIB huge sides",
       [&](auto& b) {
         // 0x40000 × 0x40000 is 2^36, so an image size worked out in 32 bits would wrap to 0 and
         // seem to fit in S.
         Put(b, dib0 + 4, 0x40000);
         Put(b, dib0 + 8, 0x40000);
         Put(b, 28, 0x40000);
         Put(b, 28 + 4, 0x40000);
       }},
      {"transparent index out of the table", [](auto& b) { Put(b, 28 + 24, 256); }},
  };
  FRAMESBLOCK block;
  // The undamaged block has to parse, or the refusals below would prove nothing.
  ASSERT_TRUE(ParseFramesBlock(good, &block));
  for (const Case& c : cases) {
    std::vector<std::uint8_t> b = good;
    c.damage(b);
    EXPECT_FALSE(ParseFramesBlock(b, &block)) << c.name;
    // The block still holds two records from the good parse when the first case runs, so this also
    // shows that a refusal empties the result.
    EXPECT_TRUE(block.records.empty()) << c.name;
  }
}

TEST(FramesBlock, SlackAfterTheBitmapIsKept) {
  // The record's S is the image block's whole size, which may pass the bitmap's own.
  SixFrames six;
  CGifFrame* f = six.doc.GetFrame(0);
  const std::size_t own = GlobalSize(f->m_hDIB);
  // 13 is not a multiple of 4, so a size recomputed from the rows or rounded to whole LONGs would
  // not match.
  ASSERT_NE(GlobalReAlloc(f->m_hDIB, own + 13, GMEM_ZEROINIT), nullptr);
  const int sel[] = {0};
  const std::vector<std::uint8_t> b = BuildFramesBlock(six.doc, sel);
  EXPECT_EQ(At(b, 28 + 32), static_cast<LONG>(own + 13));
  FRAMESBLOCK block;
  ASSERT_TRUE(ParseFramesBlock(b, &block));
  auto frames = MakeFramesFromBlock(block);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(GlobalSize(frames[0]->m_hDIB), own + 13);
}

}  // namespace

// Kept blocks and the interlace flag ride along in the block's kept part; a kept part that
// does not fit is refused like any other bad block.
TEST(FramesBlock, KeptBlocksTravelWithTheirFrames) {
  SixFrames six;
  // The second kept block is raw: label 0x42, then a sub-block of 2 bytes and the zero that ends
  // the chain.
  six.doc.GetFrame(1)->m_extensions = {MakeGifComment("one"), {0x42, {2, 7, 7, 0}}};
  six.doc.GetFrame(4)->m_bInterlaced = TRUE;
  // Frame 3 has nothing kept and sits between two that do, so data assigned to the wrong frame
  // would show.
  const int sel[] = {1, 3, 4};
  const std::vector<std::uint8_t> b = BuildFramesBlock(six.doc, sel);
  FRAMESBLOCK block;
  ASSERT_TRUE(ParseFramesBlock(b, &block));
  auto frames = MakeFramesFromBlock(block);
  ASSERT_EQ(frames.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(frames[k]->m_extensions, six.doc.GetFrame(sel[k])->m_extensions) << k;
    EXPECT_EQ(frames[k]->m_bInterlaced, six.doc.GetFrame(sel[k])->m_bInterlaced) << k;
  }

  const std::size_t kept = static_cast<std::size_t>(At(b, 12));
  ASSERT_GT(kept, 28u);
  // These offsets take the first frame's entry to start at kept, with E at 4 and its first kept
  // block at 8. That works because frame 1, the first selected, has kept blocks.
  const std::function<void(std::vector<std::uint8_t>&)> damage[] = {
      [&](auto& d) { Put(d, 12, static_cast<LONG>(kept + 4)); },  // offset off the end
      [&](auto& d) { Put(d, kept + 4, 1000); },                   // E past the bytes
      [&](auto& d) { Put(d, kept + 4, -1); },                     // negative E
      [&](auto& d) { d[kept + 8] = 0x2C; },                       // not an extension
      [&](auto& d) { d.resize(d.size() - 1); },                   // cut short
  };
  for (std::size_t i = 0; i < std::size(damage); ++i) {
    std::vector<std::uint8_t> d = b;
    damage[i](d);
    EXPECT_FALSE(ParseFramesBlock(d, &block)) << i;
  }
}
