// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "image/dib.h"

// Checks colour counts and table sizes for both headers: an info header's nonzero biClrUsed wins,
// while a core header has no such field and follows depth alone. At 8 bits with 7 used: 28 bytes
// against 768.
TEST(DibHeader, ColourCountsForBothHeaderKinds) {
  struct Case {
    WORD bitCount;
    DWORD clrUsed;
    WORD infoColors;
    WORD coreColors;
  } cases[] = {{1, 0, 2, 2},   {4, 0, 16, 16}, {8, 0, 256, 256},
               {8, 7, 7, 256}, {24, 0, 0, 0},  {24, 5, 5, 0}};
  for (const Case& c : cases) {
    BITMAPINFOHEADER bi{};
    bi.biSize = 40;
    bi.biBitCount = c.bitCount;
    bi.biClrUsed = c.clrUsed;
    EXPECT_EQ(DIBNumColors(&bi), c.infoColors) << c.bitCount << "/" << c.clrUsed;
    EXPECT_EQ(DIBColorTableSize(&bi), c.infoColors * 4);
    BITMAPCOREHEADER bc{12, 1, 1, 1, c.bitCount};
    EXPECT_EQ(DIBNumColors(&bc), c.coreColors);
    EXPECT_EQ(DIBColorTableSize(&bc), c.coreColors * 3);
  }
}
