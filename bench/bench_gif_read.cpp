// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding speed of ReadGifFile on the set made by bench/make_bench_set.sh, with giflib's
// DGifSlurp on the same files in the same run when giflib is installed. MP/s counts the pixels
// of every image rectangle decoded.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "gif/gif_reader.h"
#include "platform/wintypes.h"

#ifdef TORVANE_HAVE_GIFLIB
#include <gif_lib.h>
#endif

namespace {

// Times GIF decoding by file path, from bytes in memory and, when giflib is compiled in, through
// DGifSlurp. main decodes every input once before anything is timed, both to prove it readable and
// to total its pixels with the function below. That total and the path are then bound to the
// benchmarks registered for the file, so their MP/s figures share one numerator and can be
// compared.
double Megapixels(const GIFREADRESULT& gif) {
  double pixels = 0;
  for (const GIFREADIMAGE& im : gif.images) {
    // The lock has to outlive bi, which points into the locked block.
    CGlobalLock lock(im.hDIB);
    const auto* bi = lock.as<BITMAPINFOHEADER>();
    pixels += double(bi->biWidth) * double(bi->biHeight);
  }
  return pixels / 1e6;
}

void BM_ReadGifFile(benchmark::State& state, const std::string& path, double megapixels) {
  for (auto _ : state) {
    // Built inside the loop, so constructing and destroying the result counts towards the measured
    // time.
    GIFREADRESULT gif;
    if (!ReadGifFile(path, &gif)) {
      state.SkipWithError("ReadGifFile failed");
      return;
    }
    benchmark::DoNotOptimize(gif.images.data());
  }
  // The library multiplies an iteration-invariant value by the iteration count before dividing by
  // time: 2 MP over 100 iterations in 4 s shows as 50 MP/s.
  state.counters["MP/s"] =
      benchmark::Counter(megapixels, benchmark::Counter::kIsIterationInvariantRate);
}

// The same decode from bytes already in memory: the reader's cost without the file calls.
void BM_ReadGifMemory(benchmark::State& state, const std::string& path, double megapixels) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  std::vector<unsigned char> bytes;
  if (f) {
    unsigned char buf[65536];
    // A short last block is normal: a 70000-byte file arrives as 65536 and then 4464 bytes.
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
  }
  for (auto _ : state) {
    GIFREADRESULT gif;
    if (!ReadGifMemory(bytes.data(), bytes.size(), &gif)) {
      state.SkipWithError("ReadGifMemory failed");
      return;
    }
    benchmark::DoNotOptimize(gif.images.data());
  }
  state.counters["MP/s"] =
      benchmark::Counter(megapixels, benchmark::Counter::kIsIterationInvariantRate);
}

#ifdef TORVANE_HAVE_GIFLIB
void BM_GiflibSlurp(benchmark::State& state, const std::string& path, double megapixels) {
  for (auto _ : state) {
    int err = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
    if (!gif || DGifSlurp(gif) != GIF_OK) {
      // A failed slurp still leaves an open handle to close; a failed open leaves none.
      if (gif) DGifCloseFile(gif, &err);
      state.SkipWithError("DGifSlurp failed");
      return;
    }
    benchmark::DoNotOptimize(gif->SavedImages);
    // Closing frees SavedImages, so it comes after their last use, and its cost is timed too.
    DGifCloseFile(gif, &err);
  }
  state.counters["MP/s"] =
      benchmark::Counter(megapixels, benchmark::Counter::kIsIterationInvariantRate);
}
#endif

}  // namespace

int main(int argc, char** argv) {
  // Must run before argv[1] is read, because it removes the flags it recognises and lowers argc.
  benchmark::Initialize(&argc, argv);
  // The data folder: the first argument left after the benchmark's own options.
  std::filesystem::path dir = argc > 1 ? argv[1] : TORVANE_BENCH_DATA_DIR;
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // With ec passed, a missing folder gives an empty range instead of an exception, which leads to
  // the message below. The extension test is case-sensitive.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (entry.path().extension() == ".gif") files.push_back(entry.path());
  // Directory order is unspecified; sorting keeps the benchmark order stable between runs.
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    std::fprintf(stderr, "no GIF files in %s: run bench/make_bench_set.sh first\n",
                 dir.string().c_str());
    return 1;
  }
  for (const auto& file : files) {
    const std::string path = file.string(), name = file.stem().string();
    GIFREADRESULT gif;
    if (!ReadGifFile(path, &gif)) {
      std::fprintf(stderr, "cannot read %s\n", path.c_str());
      return 1;
    }
    const double mp = Megapixels(gif);
    // The extra arguments are copied into the registered benchmark, so path and mp may go out of
    // scope before the run.
    benchmark::RegisterBenchmark(("ReadGifFile/" + name).c_str(), BM_ReadGifFile, path, mp)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("ReadGifMemory/" + name).c_str(), BM_ReadGifMemory, path, mp)
        ->Unit(benchmark::kMillisecond);
#ifdef TORVANE_HAVE_GIFLIB
    benchmark::RegisterBenchmark(("GiflibSlurp/" + name).c_str(), BM_GiflibSlurp, path, mp)
        ->Unit(benchmark::kMillisecond);
#endif
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
