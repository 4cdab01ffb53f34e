#include <cstdio>
#include <vector>

#include "cli/commands.h"
#include "gif/gif_reader.h"
#include "gif/gif_writer.h"
#include "platform/wintypes.h"

int RunRegif(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: torvane-cli regif IN.gif OUT.gif\n");
    return 2;
  }
  GIFREADRESULT gif;
  if (!ReadGifFile(argv[0], &gif)) {
    std::fprintf(stderr, "torvane-cli regif: cannot read '%s'\n", argv[0]);
    return 1;
  }
  std::vector<HDIB> images;
  std::vector<int> trans, delays, disposals;
  std::vector<POINT> positions;
  for (const GIFREADIMAGE& im : gif.images) {
    images.push_back(im.hDIB);
    trans.push_back(im.nTransIndex);
    delays.push_back(im.nDelay);
    disposals.push_back(im.nDisposal);
    positions.push_back({im.nLeft, im.nTop});
  }
  if (!WriteGifFile(images.data(), static_cast<int>(images.size()), trans.data(), delays.data(),
                    disposals.data(), positions.data(), gif.nScreenWidth, gif.nScreenHeight,
                    gif.nLoopCount, argv[1])) {
    std::fprintf(stderr, "torvane-cli regif: cannot write '%s'\n", argv[1]);
    return 1;
  }
  return 0;
}
