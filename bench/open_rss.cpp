// SPDX-License-Identifier: GPL-3.0-or-later
// Peak memory of opening a large animation as a document, beside the size of its decoded
// images. "open_rss --make FILE" writes a 300-frame 640 × 480 GIF; "open_rss FILE" opens it
// and reports. Run the two apart so that making the file does not count.

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_view_fixture.h"
#include "gif/gif_writer.h"
#include "model/gif_viewer_doc.h"

namespace {

constexpr int kW = 640, kH = 480, kFrames = 300;

long PeakKiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// A moving gradient with a little texture: compresses as real animations do.
HDIB MakeFrameImage(int n) {
  return testsupport::Make8BitDib(
      kW, kH,
      [](int i) {
        return RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i / 2), static_cast<BYTE>(255 - i),
                       0};
      },
      [n](int x, int y) {
        return static_cast<BYTE>((x / 8 + y / 8 + 3 * n + ((x * y) & 3)) & 0xFF);
      });
}

int Make(const char* path) {
  std::vector<HDIB> images;
  std::vector<int> trans(kFrames, -1), delays(kFrames, 4), disposals(kFrames, 1);
  std::vector<POINT> positions(kFrames);
  for (int i = 0; i < kFrames; ++i) images.push_back(MakeFrameImage(i));
  const bool ok = WriteGifFile(images.data(), kFrames, trans.data(), delays.data(),
                               disposals.data(), positions.data(), kW, kH, 0, path);
  for (HDIB h : images) GlobalFree(h);
  return ok ? 0 : 1;
}

int Open(const char* path) {
  const long before = PeakKiB();
  CGifViewerDoc doc;
  if (!doc.OnOpenDocument(path)) return 1;
  std::size_t decoded = 0;
  for (int i = 0; i < doc.GetFrameCount(); ++i) decoded += GlobalSize(doc.GetFrame(i)->m_hDIB);
  const long after = PeakKiB();
  std::printf("frames %d, canvas %d x %d\n", doc.GetFrameCount(),
              static_cast<int>(doc.m_nScreenWidth), static_cast<int>(doc.m_nScreenHeight));
  std::printf("decoded images %.1f MiB\n", decoded / 1048576.0);
  std::printf("peak RSS before opening %.1f MiB, after %.1f MiB (%.2f x the images)\n",
              before / 1024.0, after / 1024.0, (after / 1024.0) / (decoded / 1048576.0));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--make") == 0) return Make(argv[2]);
  if (argc == 2) return Open(argv[1]);
  std::fprintf(stderr, "usage: open_rss --make FILE | open_rss FILE\n");
  return 2;
}
