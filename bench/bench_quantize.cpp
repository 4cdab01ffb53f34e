// SPDX-License-Identifier: GPL-3.0-or-later
// Conversion to 8 bits: the octree quantiser on 1920x1080 24-bit images (a photograph and a
// plasma fractal made by make_inputs.sh) and the unpacking of 1-bit and RLE8 images.
// Inputs are read from $TORVANE_BENCH_INPUTS (default bench-inputs).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image/normalize.h"
#include "platform/memory/global_memory.h"
#include "platform/memory/scratch_heap.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The packed DIB of a BMP file (the 14-byte file header dropped).
Bytes LoadPackedDib(const std::string& name) {
  // An unset variable falls back to a folder relative to the current directory.
  const char* dir = std::getenv("TORVANE_BENCH_INPUTS");
  std::ifstream in(std::string(dir ? dir : "bench-inputs") + "/" + name, std::ios::binary);
  Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Anything shorter than the 14-byte file header plus a 40-byte info header counts as missing,
  // and so does a file that failed to open. Callers test for the empty result.
  if (file.size() < 14 + 40) return {};
  return Bytes(file.begin() + 14, file.end());
}

// Compares the converted image with its 24-bit source by looking up each index in the new colour
// table. Rows are paired by storage order, so both images must run in the same vertical direction.
double Psnr(const Bytes& dib24, HDIB converted) {
  CGlobalLock lock(converted);
  const auto* bi = lock.as<BITMAPINFOHEADER>();
  const auto* table = reinterpret_cast<const RGBQUAD*>(bi + 1);
  // 1064 is the 40-byte header plus a full table of 256 four-byte entries.
  const BYTE* dst = lock.as<BYTE>() + 1064;
  const std::size_t w = static_cast<std::size_t>(bi->biWidth),
                    h = static_cast<std::size_t>(bi->biHeight);
  // Both strides round up to 4 bytes: a width of 5 gives 16 for the source and 8 for the result.
  const std::size_t srcStride = (w * 3 + 3) & ~std::size_t{3},
                    dstStride = (w + 3) & ~std::size_t{3};
  double sum = 0;
  for (std::size_t y = 0; y < h; ++y)
    for (std::size_t x = 0; x < w; ++x) {
      const BYTE* s = dib24.data() + 40 + y * srcStride + 3 * x;
      const RGBQUAD& q = table[dst[y * dstStride + x]];
      double db = s[0] - q.rgbBlue, dg = s[1] - q.rgbGreen, dr = s[2] - q.rgbRed;
      sum += db * db + dg * dg + dr * dr;
    }
  double mse = sum / (3.0 * static_cast<double>(w * h));
  // A mean squared error of 65.025 gives 30 dB; identical images would give infinity.
  return 10 * std::log10(255.0 * 255.0 / mse);
}

void BM_ConvertTo8Bit24(benchmark::State& state, const char* file) {
  Bytes dib = LoadPackedDib(file);
  if (dib.empty()) {
    state.SkipWithError("input missing: run bench/make_inputs.sh");
    return;
  }
  // Keeps the latest result for the PSNR after timing. Earlier ones are freed inside the loop, so
  // from the second iteration on the time includes one GlobalFree.
  HDIB last = nullptr;
  for (auto _ : state) {
    if (last) GlobalFree(last);
    last = ConvertTo8Bit(dib.data(), dib.size());
    benchmark::DoNotOptimize(last);
  }
  if (!last) {
    state.SkipWithError("conversion failed");
    return;
  }
  const auto* bi = reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
  // The 64-bit iteration count comes first, so the whole product is computed in 64 bits.
  state.SetItemsProcessed(state.iterations() * bi->biWidth * bi->biHeight);
  state.counters["PSNR_dB"] = Psnr(dib, last);
  GlobalFree(last);
}
BENCHMARK_CAPTURE(BM_ConvertTo8Bit24, photo, "photo.bmp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertTo8Bit24, plasma, "plasma.bmp")->Unit(benchmark::kMillisecond);

// A width of 1920 needs no row padding in either generated format: 1-bit rows take 240 bytes,
// already a multiple of 4.
constexpr int kWidth = 1920, kHeight = 1080;

// Builds the info header and a grey ramp. colors must be at least 2 because of the division, and
// must equal 2 to the bitCount, since biClrUsed stays 0 and so implies a full table. Two colours
// give 0 and 255.
Bytes Header(int bitCount, DWORD compression, int colors) {
  BITMAPINFOHEADER bi{};
  bi.biSize = 40;
  bi.biWidth = kWidth;
  bi.biHeight = kHeight;
  bi.biPlanes = 1;
  bi.biBitCount = static_cast<WORD>(bitCount);
  bi.biCompression = compression;
  Bytes out(reinterpret_cast<const unsigned char*>(&bi),
            reinterpret_cast<const unsigned char*>(&bi) + 40);
  for (int i = 0; i < colors; ++i) {
    BYTE v = static_cast<BYTE>(i * 255 / (colors - 1));
    out.insert(out.end(), {v, v, v, 0});
  }
  return out;
}

void RunNormalize(benchmark::State& state, const Bytes& dib) {
  // Opened once around the loop, so its setup is not timed.
  CScratchHeapScope scratch;
  for (auto _ : state) {
    BITMAPINFOHEADER* out = NormalizeTo8Bit(dib.data(), dib.size());
    if (!out) {
      state.SkipWithError("conversion failed");
      return;
    }
    benchmark::DoNotOptimize(out);
    // Each result is freed within its iteration, so memory does not grow and the free is part of
    // the measured time.
    ProcessHeapFree(out);
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_Normalize1Bit(benchmark::State& state) {
  Bytes dib = Header(1, BI_RGB, 2);
  // The multiplier is odd, so every 256 consecutive bytes take all 256 values, giving a varied but
  // repeatable bit pattern.
  for (int i = 0; i < kWidth / 8 * kHeight; ++i) dib.push_back(static_cast<BYTE>(i * 0x9D));
  RunNormalize(state, dib);
}
BENCHMARK(BM_Normalize1Bit)->Unit(benchmark::kMillisecond);

void BM_NormalizeRle8(benchmark::State& state) {
  // Each row: short runs alternating with absolute runs, as RLE encoders emit for drawings.
  Bytes dib = Header(8, BI_RLE8, 256);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; x += 64) {
      // Encodes 40 pixels of one colour, then announces 24 literal ones. Together they cover 64
      // pixels, so 30 rounds fill the 1920-pixel row. An even literal count needs no pad byte.
      dib.insert(dib.end(), {40, static_cast<BYTE>(y), 0, 24});
      for (int i = 0; i < 24; ++i) dib.push_back(static_cast<BYTE>(x + i));
    }
    // 0, 0 ends the row; the 0, 1 after the last row ends the bitmap.
    dib.insert(dib.end(), {0, 0});
  }
  dib.insert(dib.end(), {0, 1});
  RunNormalize(state, dib);
}
BENCHMARK(BM_NormalizeRle8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
