// SPDX-License-Identifier: GPL-3.0-or-later
// Display paths of frame images: making a DIB section from an 8-bit HDIB and drawing it
// into a compatible bitmap at 100 % and 200 %; turning a frame image by a quarter, on its
// indices and through a device bitmap and back.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "image/dib.h"
#include "image/dib_draw.h"
#include "image/dib_transform.h"

namespace {

// Measures how fast an 8-bit frame image can be turned into a DIB section, stretched onto a
// compatible bitmap, and rotated by two different routes. Every benchmark builds the same noise
// image before its timed loop and frees it afterwards. Rates are in megapixels per second, counted
// on the source except for the stretch, which counts destination pixels. The two rotations share
// one counter function, so their results compare directly.
constexpr int kWidth = 1920, kHeight = 1080;

// Returns a packed DIB of header, 256 colours and rows in one block; the caller releases it with
// GlobalFree.
HDIB MakeNoise8() {
  const std::size_t table = 256 * sizeof(RGBQUAD);
  const std::size_t rows = static_cast<std::size_t>(DibRowBytes(kWidth, 8)) * kHeight;
  // GHND zeroes the fields not set below: biCompression stays BI_RGB, and biClrUsed 0 means a full
  // table of 256 colours.
  HDIB h = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + table + rows);
  CGlobalLock lock(h);
  auto* bi = lock.as<BITMAPINFOHEADER>();
  bi->biSize = sizeof *bi;
  bi->biWidth = kWidth;
  bi->biHeight = kHeight;
  bi->biPlanes = 1;
  bi->biBitCount = 8;
  auto* quads = reinterpret_cast<RGBQUAD*>(bi + 1);
  // Blue equals the index, so all 256 colours differ even though red wraps at 256.
  for (int i = 0; i < 256; ++i)
    quads[i] =
        RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7), 0};
  // The standard fixes this generator's output, so seed 1 gives the same pixels on every run and
  // platform.
  std::mt19937 rng(1);
  BYTE* px = reinterpret_cast<BYTE*>(quads + 256);
  for (std::size_t i = 0; i < rows; ++i) px[i] = static_cast<BYTE>(rng());
  return h;
}

void BM_CreateDIBSectionFromDIB_8bit_1080p(benchmark::State& state) {
  HDIB h = MakeNoise8();
  for (auto _ : state) {
    HBITMAP bmp = CreateDIBSectionFromDIB(h, nullptr, nullptr);
    benchmark::DoNotOptimize(bmp);
    // Deleted inside the loop, so the figure covers creating and destroying a section.
    DeleteObject(bmp);
  }
  // The iteration count is already multiplied in, so a plain rate is used: 500 images of 2.0736
  // Mpx in one second show as 1036.8.
  state.counters["Mpx/s"] = benchmark::Counter(double(kWidth) * kHeight * state.iterations() / 1e6,
                                               benchmark::Counter::kIsRate);
  GlobalFree(h);
}
BENCHMARK(BM_CreateDIBSectionFromDIB_8bit_1080p)->Unit(benchmark::kMillisecond);

void BM_StretchBlt_Section8_To_Compatible(benchmark::State& state) {
  const int zoom = static_cast<int>(state.range(0));
  HDIB h = MakeNoise8();
  HBITMAP section = CreateDIBSectionFromDIB(h, nullptr, nullptr);
  HDC screen = GetDC(nullptr);
  // Zoom is a percentage: 200 makes the target 3840 x 2160.
  HBITMAP tile = CreateCompatibleBitmap(screen, kWidth * zoom / 100, kHeight * zoom / 100);
  HDC src = CreateCompatibleDC(screen), dst = CreateCompatibleDC(screen);
  // The original objects are kept because a bitmap still selected into a DC cannot be deleted;
  // they go back in before the deletions below.
  HGDIOBJ oldSrc = SelectObject(src, section), oldDst = SelectObject(dst, tile);
  for (auto _ : state)
    StretchBlt(dst, 0, 0, kWidth * zoom / 100, kHeight * zoom / 100, src, 0, 0, kWidth, kHeight,
               SRCCOPY);
  // Starting from a double keeps the divisions exact enough and free of overflow: at 200 the count
  // is 2.0736 x 2 x 2 = 8.2944 Mpx per blit.
  state.counters["dst Mpx/s"] = benchmark::Counter(
      double(kWidth) * kHeight * zoom / 100 * zoom / 100 * state.iterations() / 1e6,
      benchmark::Counter::kIsRate);
  SelectObject(src, oldSrc);
  SelectObject(dst, oldDst);
  DeleteDC(src);
  DeleteDC(dst);
  DeleteObject(tile);
  DeleteObject(section);
  ReleaseDC(nullptr, screen);
  GlobalFree(h);
}
BENCHMARK(BM_StretchBlt_Section8_To_Compatible)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// Call after the timed loop, once the iteration count is final.
void SetRotateCounters(benchmark::State& state) {
  state.counters["Mpx/s"] = benchmark::Counter(double(kWidth) * kHeight * state.iterations() / 1e6,
                                               benchmark::Counter::kIsRate);
}

void BM_Rotate90_Indices_8bit_1080p(benchmark::State& state) {
  HDIB h = MakeNoise8();
  for (auto _ : state) {
    // The source is reused for every turn, and the result is a separate block that must be freed
    // each time.
    HDIB out = RotateDIB(90, h);
    benchmark::DoNotOptimize(out);
    GlobalFree(out);
  }
  SetRotateCounters(state);
  GlobalFree(h);
}
BENCHMARK(BM_Rotate90_Indices_8bit_1080p)->Unit(benchmark::kMillisecond);

// The way through a device bitmap: section, pixel-by-pixel rotation, read back by colour.
void BM_Rotate90_DeviceBitmap_8bit_1080p(benchmark::State& state) {
  HDIB h = MakeNoise8();
  // Made once outside the loop, so its cost is not part of the route; both the section and the
  // read-back use it.
  HPALETTE pal = CreateDIBPalette(h);
  HDC screen = GetDC(nullptr);
  for (auto _ : state) {
    // All three conversions are timed, with the release of their results, since this route needs
    // every one of them to get from one HDIB to another.
    HBITMAP section = CreateDIBSectionFromDIB(h, pal, nullptr);
    HBITMAP turned = RotateBitmap(90, screen, section);
    HDIB out = BitmapToDIB(turned, BI_RGB, 8, pal);
    benchmark::DoNotOptimize(out);
    GlobalFree(out);
    DeleteObject(turned);
    DeleteObject(section);
  }
  SetRotateCounters(state);
  ReleaseDC(nullptr, screen);
  DeleteObject(pal);
  GlobalFree(h);
}
BENCHMARK(BM_Rotate90_DeviceBitmap_8bit_1080p)->Unit(benchmark::kMillisecond);

}  // namespace
