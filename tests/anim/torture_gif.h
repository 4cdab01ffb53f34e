// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small GIF with every case composition has: all disposals (and an undefined one), frames
// sticking out of every edge, interlaced frames reaching below the screen, local palettes and
// transparency, so that one file exercises the whole decode-and-compose path.

#include "gif/gif_fixture.h"

namespace torture {

inline testsupport::Bytes Gif(int frames = 60) {
  auto b = giffixture::Header(24, 16, 3);
  giffixture::Netscape(b, 0);
  for (int i = 0; i < frames; ++i) {
    giffixture::Image im;
    im.width = 5 + i % 9;
    im.height = 3 + i % 7;
    im.left = (i * 7) % 26;  // some reach past the right edge
    im.top = (i * 5) % 18;   // and past the bottom
    im.minCodeSize = 4;
    im.localBits = i % 3 == 0 ? 3 : -1;
    im.interlaced = i % 5 == 0;
    im.pixels = giffixture::Pixels(im.width, im.height,
                                   [&](int x, int y) { return (x * 3 + y * 5 + i) % 16; });
    const int disposal = i % 13 == 12 ? 6 : i % 4;
    giffixture::Gce(b, disposal, i % 4, (i * 3) % 16, i % 2 == 1);
    giffixture::AddImage(b, im);
  }
  b.u8(0x3B);
  return b.take();
}

}  // namespace torture
