// SPDX-License-Identifier: GPL-3.0-or-later
// The refined palette search on the pool: the same table for any number of threads.

#include "image/palette_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/thread/thread_pool.h"

TEST(PaletteSearch, SameTableForAnyThreadCount) {
  // Many more distinct colours than one piece of a pass holds, unevenly weighted.
  std::vector<COLOURSAMPLE> samples;
  unsigned seed = 11;
  for (int i = 0; i < 60000; ++i) {
    seed = seed * 1103515245u + 12345u;
    const float b = static_cast<float>((seed >> 8) & 255),
                g = static_cast<float>((seed >> 16) & 255);
    samples.push_back({b, g, static_cast<float>((i / 7) & 255), 1.0f + static_cast<float>(i % 5)});
  }
  RGBQUAD one[256], many[256];
  const int before = GetThreadCount();
  SetThreadCount(1);
  const int n1 = SearchPalette(samples, 64, 10, one);
  SetThreadCount(6);
  const int n6 = SearchPalette(samples, 64, 10, many);
  SetThreadCount(before);
  ASSERT_EQ(n1, 64);
  ASSERT_EQ(n1, n6);
  EXPECT_EQ(std::memcmp(one, many, sizeof one), 0);
}
