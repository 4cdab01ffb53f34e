// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "model/gif_frame.h"

namespace {
HDIB MakeHeaderOnlyDib(LONG w, LONG h) {
  HDIB dib = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER));
  auto* bi = static_cast<BITMAPINFOHEADER*>(GlobalLock(dib));
  bi->biSize = 40;
  bi->biWidth = w;
  bi->biHeight = h;
  GlobalUnlock(dib);
  return dib;
}
}  // namespace

TEST(GifFrame, ConstructionDefaults) {
  CGifFrame f;
  EXPECT_EQ(f.m_nWidth, 0);
  EXPECT_EQ(f.m_nHeight, 0);
  EXPECT_EQ(f.m_nLeft, 0);
  EXPECT_EQ(f.m_nTop, 0);
  EXPECT_EQ(f.m_nDelay, 10);
  EXPECT_EQ(f.m_nDisposal, 0);
  EXPECT_EQ(f.m_bTransparent, 0);
  EXPECT_EQ(f.m_nTransIndex, -1);
  EXPECT_EQ(f.m_bMarked, 0);
  EXPECT_EQ(f.m_hPalette, nullptr);
  EXPECT_EQ(f.m_hDIB, nullptr);
}

TEST(GifFrame, SetImageHandsBackTheOldImage) {
  std::size_t before = GlobalMemoryInUse();
  {
    CGifFrame f;
    HDIB first = MakeHeaderOnlyDib(3, 2);
    EXPECT_EQ(f.SetImage(first), nullptr);
    EXPECT_EQ(f.m_nWidth, 3);
    EXPECT_EQ(f.m_nHeight, 2);

    EXPECT_EQ(f.SetImage(nullptr), nullptr);
    EXPECT_EQ(f.m_hDIB, first);
    EXPECT_EQ(f.m_nWidth, 3);
    // A block too short to hold a header is refused, not read past its end.
    HDIB stub = GlobalAlloc(GHND, 8);
    EXPECT_EQ(f.SetImage(stub), nullptr);
    EXPECT_EQ(f.m_hDIB, first);
    GlobalFree(stub);

    HDIB second = MakeHeaderOnlyDib(7, 5);
    HDIB old = f.SetImage(second);
    EXPECT_EQ(old, first);
    EXPECT_EQ(f.m_nWidth, 7);
    EXPECT_EQ(f.m_nHeight, 5);
    // The old block is still alive and ours to free.
    EXPECT_EQ(GlobalSize(old), sizeof(BITMAPINFOHEADER));
    GlobalFree(old);

    LOGPALETTE lp{kPaletteVersion, 1, {{1, 2, 3, 0}}};
    f.m_hPalette = CreatePalette(&lp);
  }
  // The destructor released the image (and the palette: ASan would report it otherwise).
  EXPECT_EQ(GlobalMemoryInUse(), before);
  CGifFrame empty;  // destroying a frame that owns nothing must not fail
}
