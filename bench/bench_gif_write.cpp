// SPDX-License-Identifier: GPL-3.0-or-later
// WriteGifFile against giflib's EGifSpew writing the same frames and palettes to files.
// Input: the GIFs of the bench set that make_bench_set.sh writes (a folder given after the
// benchmark flags, else TORVANE_BENCH_SET, else the one CMake names), or procedurally made
// frames when there is none. Counters: MP/s over all frame pixels, and the output
// size in bytes.
//
// `bench_gif_write --sizes DIR` instead saves every GIF under DIR as the editor does (our
// reader, then WriteGifFile) and lists its size against giflib's EGifSpew of the frames
// giflib read, with their original colour tables, then the median and largest ratio.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gif/gif_reader.h"
#include "gif/gif_writer.h"
#include "platform/memory/global_memory.h"
#include "platform/wintypes.h"

#ifdef TORVANE_HAVE_GIFLIB
#include <gif_lib.h>
#endif

namespace {
// Times the GIF writer against giflib's on identical frames, and can instead compare the sizes of
// their output files. Frames are first brought into the neutral form below, either loaded through
// giflib or generated. From there they are converted once per benchmark, to packed DIBs for
// WriteGifFile or to SavedImage records for EGifSpew, so the timed loops hold just the writing.
// Benchmarks and giflib records point into the loaded sets rather than copying them, so the sets
// must stay alive and unmoved until the run ends.
struct BenchFrame {
  int width = 0, height = 0, left = 0, top = 0, delay = 0, disposal = 0, trans = -1;
  std::vector<RGBQUAD> palette;  // the frame's colours, 1..256
  std::vector<BYTE> pixels;      // rows from the top
  bool localTable = true;        // false: the file's global table was the frame's
};

struct BenchSet {
  std::string name;
  // A loop of -1 means no loop extension is written for giflib; 0 is the customary value for
  // repeating forever.
  int canvasWidth = 0, canvasHeight = 0, loop = -1;
  std::vector<RGBQUAD> globalTable;  // empty: none
  std::vector<BenchFrame> frames;
  double Megapixels() const {
    double n = 0;
    // The cast comes first, so the product is formed in double and cannot overflow int.
    for (const BenchFrame& f : frames) n += double(f.width) * f.height;
    return n / 1e6;
  }
};

std::filesystem::path OutDir() {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "torvane-bench-write";
  // Does nothing when the folder already exists, so callers may ask for it repeatedly.
  std::filesystem::create_directories(dir);
  return dir;
}

// Smooth light with grain: what a dithered photograph or render looks like to LZW.
BenchSet PhotoLike() {
  BenchSet s;
  s.name = "procedural_photo_640x480";
  s.canvasWidth = 640;
  s.canvasHeight = 480;
  BenchFrame f;
  f.width = 640;
  f.height = 480;
  // RGBQUAD starts with blue: entry 0 is pure blue, and entry 255 has blue 0, green 249 (1785 &
  // 255) and red 255.
  for (int i = 0; i < 256; ++i)
    f.palette.push_back({BYTE(255 - i), BYTE((i * 7) & 255), BYTE(i), 0});
  // A fixed seed makes the grain, and so the output size, the same on every run. Unsigned
  // arithmetic lets the generator wrap without undefined behaviour.
  unsigned seed = 12345;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      seed = seed * 1103515245u + 12345u;
      // The two waves keep v between 17.5 and 237.5; with noise of -4 to 4 the index stays inside
      // 0..255 even before the clamp.
      double v = 127.5 + 60 * std::sin(x / 37.0) + 50 * std::cos(y / 23.0 + x / 91.0);
      int noise = int((seed >> 16) % 9) - 4;
      f.pixels.push_back(BYTE(std::clamp(int(v) + noise, 0, 255)));
    }
  s.frames.push_back(std::move(f));
  return s;
}

// Flat colours with a moving shape: what a cartoon or screen recording looks like.
BenchSet CartoonLike() {
  BenchSet s;
  s.name = "procedural_cartoon_320x240x24";
  s.canvasWidth = 320;
  s.canvasHeight = 240;
  s.loop = 0;
  for (int n = 0; n < 24; ++n) {
    BenchFrame f;
    f.width = 320;
    f.height = 240;
    // GIF delays are in hundredths of a second, so this is 80 ms; disposal 1 leaves the frame in
    // place.
    f.delay = 8;
    f.disposal = 1;
    for (int i = 0; i < 32; ++i)
      f.palette.push_back({BYTE(i * 8), BYTE(i * 5), BYTE(255 - i * 8), 0});
    for (int y = 0; y < f.height; ++y)
      for (int x = 0; x < f.width; ++x) {
        // The disc's centre moves 10 pixels per frame, from x = 40 to x = 270 in frame 23. The 900
        // below is its radius of 30 squared.
        int dx = x - 40 - n * 10, dy = y - 120;
        // Later assignments win: bands 30 rows high give 0..5, the disc overwrites them with
        // 10..12, and the moving 64 x 48 blocks overwrite both with 20. All of these lie inside
        // the 32-entry palette.
        BYTE v = BYTE((y / 30) % 6);
        if (dx * dx + dy * dy < 900) v = BYTE(10 + (x + y) % 3);
        if ((x / 64 + y / 48 + n) % 7 == 0) v = 20;
        f.pixels.push_back(v);
      }
    s.frames.push_back(std::move(f));
  }
  return s;
}

#ifdef TORVANE_HAVE_GIFLIB
// The map must not be null; both callers test it first. The result is a copy that outlives the
// giflib file.
std::vector<RGBQUAD> Palette(const ColorMapObject* map) {
  std::vector<RGBQUAD> p;
  for (int c = 0; c < map->ColorCount; ++c)
    p.push_back({map->Colors[c].Blue, map->Colors[c].Green, map->Colors[c].Red, 0});
  return p;
}

ColorMapObject* MakeMap(const std::vector<RGBQUAD>& palette) {
  // giflib accepts only power-of-two table sizes, so the palette is padded with black: 5 colours
  // become 8 entries, and a single colour becomes 2.
  int size = 2;
  while (size < int(palette.size())) size *= 2;
  std::vector<GifColorType> colours(std::size_t(size), GifColorType{0, 0, 0});
  for (std::size_t c = 0; c < palette.size(); ++c)
    colours[c] = {palette[c].rgbRed, palette[c].rgbGreen, palette[c].rgbBlue};
  // GifMakeMapObject copies the colours, so the local vector may go. The caller owns the map and
  // releases it with GifFreeMapObject.
  return GifMakeMapObject(size, colours.data());
}

// Copies what the benchmarks need into s and closes the file on every path after a successful
// open. It returns false when the file cannot be opened or decoded, or when no frame with a colour
// table remains.
bool LoadWithGiflib(const std::filesystem::path& path, BenchSet* s) {
  int err = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
  if (!gif) return false;
  if (DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) {
    DGifCloseFile(gif, &err);
    return false;
  }
  s->name = path.stem().string();
  s->canvasWidth = gif->SWidth;
  s->canvasHeight = gif->SHeight;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& img = gif->SavedImages[i];
    // The loop count sits in the block after the NETSCAPE2.0 one, hence the bound on e + 1. It is
    // stored low byte first: 0x2C, 0x01 gives 300. If several are present, the last one wins.
    for (int e = 0; e + 1 < img.ExtensionBlockCount; ++e)
      if (img.ExtensionBlocks[e].Function == APPLICATION_EXT_FUNC_CODE &&
          img.ExtensionBlocks[e].ByteCount == 11 &&
          !std::memcmp(img.ExtensionBlocks[e].Bytes, "NETSCAPE2.0", 11) &&
          img.ExtensionBlocks[e + 1].ByteCount >= 3)
        s->loop = img.ExtensionBlocks[e + 1].Bytes[1] | (img.ExtensionBlocks[e + 1].Bytes[2] << 8);
    // A local table takes precedence over the global one. A frame with neither is dropped, so the
    // set can hold fewer frames than ImageCount.
    const ColorMapObject* map = img.ImageDesc.ColorMap ? img.ImageDesc.ColorMap : gif->SColorMap;
    if (!map) continue;
    BenchFrame f;
    f.localTable = img.ImageDesc.ColorMap != nullptr;
    f.width = img.ImageDesc.Width;
    f.height = img.ImageDesc.Height;
    f.left = img.ImageDesc.Left;
    f.top = img.ImageDesc.Top;
    GraphicsControlBlock gcb;
    // Without a graphics control block the call fails and the defaults stay: no delay, disposal 0,
    // no transparent colour.
    if (DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK) {
      f.delay = gcb.DelayTime;
      f.disposal = gcb.DisposalMode;
      f.trans = gcb.TransparentColor;
    }
    f.palette = Palette(map);
    // The pixels are copied because DGifCloseFile frees RasterBits.
    f.pixels.assign(img.RasterBits, img.RasterBits + std::size_t(f.width) * f.height);
    s->frames.push_back(std::move(f));
  }
  if (gif->SColorMap) s->globalTable = Palette(gif->SColorMap);
  DGifCloseFile(gif, &err);
  return !s->frames.empty();
}
#endif

std::vector<BenchSet> LoadSets(std::string dir) {
  std::vector<BenchSet> sets;
  // The environment is consulted only when no folder was given; the compiled-in folder comes last.
  // Without giflib the folder is not read at all, and the generated sets are used.
  if (const char* env = std::getenv("TORVANE_BENCH_SET"); dir.empty() && env) dir = env;
#ifdef TORVANE_BENCH_DATA_DIR
  if (dir.empty()) dir = TORVANE_BENCH_DATA_DIR;
#endif
#ifdef TORVANE_HAVE_GIFLIB
  std::error_code ec;
  if (!dir.empty() && std::filesystem::is_directory(dir, ec)) {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
      if (e.path().extension() == ".gif") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& p : files) {
      BenchSet s;
      // A file giflib cannot load is left out without stopping the others.
      if (LoadWithGiflib(p, &s)) sets.push_back(std::move(s));
    }
  }
#endif
  // Guarantees at least two sets to measure, even when the folder is missing or yields nothing.
  if (sets.empty()) {
    sets.push_back(PhotoLike());
    sets.push_back(CartoonLike());
  }
  return sets;
}

struct HdibDeleter {
  void operator()(GlobalBlock* h) const { GlobalFree(h); }
};

std::unique_ptr<GlobalBlock, HdibDeleter> MakeDib(const BenchFrame& f) {
  // DIB rows are padded to a multiple of 4 bytes: width 5 takes 8, width 640 stays 640.
  std::size_t stride = (std::size_t(f.width) + 3) & ~std::size_t{3};
  std::size_t table = f.palette.size() * sizeof(RGBQUAD);
  // GHND zeroes the block, which leaves biCompression at BI_RGB and the row padding at 0.
  HDIB h = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + table + stride * f.height);
  CGlobalLock lock(h);
  auto* bi = lock.as<BITMAPINFOHEADER>();
  bi->biSize = sizeof(BITMAPINFOHEADER);
  bi->biWidth = f.width;
  bi->biHeight = f.height;
  bi->biPlanes = 1;
  bi->biBitCount = 8;
  // The table holds just the frame's own colours, so its length must be stated here; with 0 a
  // reader would expect 256 entries and look for the pixels too far on.
  bi->biClrUsed = DWORD(f.palette.size());
  BYTE* p = reinterpret_cast<BYTE*>(bi + 1);
  std::memcpy(p, f.palette.data(), table);
  // A DIB with positive height is stored bottom row first, while the frame runs from the top: for
  // height 480, row 0 goes to slot 479.
  for (int y = 0; y < f.height; ++y)
    std::memcpy(p + table + stride * (f.height - 1 - y), f.pixels.data() + std::size_t(y) * f.width,
                std::size_t(f.width));
  return std::unique_ptr<GlobalBlock, HdibDeleter>(h);
}

// Call after the timed loop, when the file at path exists. Every iteration overwrites it with the
// same frames, so the last size stands for all.
void Report(benchmark::State& state, const BenchSet& s, const std::string& path) {
  state.counters["MP/s"] =
      benchmark::Counter(s.Megapixels(), benchmark::Counter::kIsIterationInvariantRate);
  std::error_code ec;
  state.counters["bytes"] = double(std::filesystem::file_size(path, ec));
}

void BM_Torvane_WriteGifFile(benchmark::State& state, const BenchSet* s) {
  // dibs owns the memory and images borrows its handles, so dibs must live until the last write.
  // The vectors run in parallel, with one entry per frame at the same index.
  std::vector<std::unique_ptr<GlobalBlock, HdibDeleter>> dibs;
  std::vector<HDIB> images;
  std::vector<int> trans, delays, disposals;
  std::vector<POINT> positions;
  for (const BenchFrame& f : s->frames) {
    dibs.push_back(MakeDib(f));
    images.push_back(dibs.back().get());
    trans.push_back(f.trans);
    delays.push_back(f.delay);
    disposals.push_back(f.disposal);
    positions.push_back({f.left, f.top});
  }
  std::string path = (OutDir() / (s->name + ".torvane.gif")).string();
  for (auto _ : state) {
    if (!WriteGifFile(images.data(), int(images.size()), trans.data(), delays.data(),
                      disposals.data(), positions.data(), s->canvasWidth, s->canvasHeight, s->loop,
                      path)) {
      state.SkipWithError("WriteGifFile failed");
      return;
    }
  }
  Report(state, *s, path);
}

#ifdef TORVANE_HAVE_GIFLIB
// The same frames as giflib's in-memory form, built once; EGifSpew leaves them to the caller.
struct GiflibFrames {
  explicit GiflibFrames(const BenchSet& s) {
    bool anyGlobal = std::any_of(s.frames.begin(), s.frames.end(),
                                 [](const BenchFrame& f) { return !f.localTable; });
    // Built when some frame was using the file's global table. Generated sets have local palettes
    // only, so this stays null for them.
    if (anyGlobal && !s.globalTable.empty()) global = MakeMap(s.globalTable);
    images.resize(s.frames.size());
    for (std::size_t i = 0; i < s.frames.size(); ++i) {
      const BenchFrame& f = s.frames[i];
      SavedImage& img = images[i];
      img = SavedImage{};
      img.ImageDesc.Left = f.left;
      img.ImageDesc.Top = f.top;
      img.ImageDesc.Width = f.width;
      img.ImageDesc.Height = f.height;
      // A frame that relied on the global table gets no local map, so giflib's output does not
      // carry the same table twice.
      if (f.localTable || s.globalTable.empty()) img.ImageDesc.ColorMap = MakeMap(f.palette);
      // Borrowed from the BenchSet, which must outlive this object; the destructor therefore
      // leaves RasterBits alone.
      img.RasterBits = const_cast<GifByteType*>(f.pixels.data());
      // The loop extension belongs to the whole file, so it goes on the first image, ahead of that
      // image's graphics control block. A count of 300 is stored as 1, 0x2C, 0x01.
      if (i == 0 && s.loop >= 0) {
        GifByteType loop[3] = {1, GifByteType(s.loop & 0xFF), GifByteType(s.loop >> 8)};
        GifAddExtensionBlock(&img.ExtensionBlockCount, &img.ExtensionBlocks,
                             APPLICATION_EXT_FUNC_CODE, 11, (GifByteType*)"NETSCAPE2.0");
        // The continue code attaches these three bytes as a further sub-block of the application
        // extension above instead of starting a new one.
        GifAddExtensionBlock(&img.ExtensionBlockCount, &img.ExtensionBlocks, CONTINUE_EXT_FUNC_CODE,
                             3, loop);
      }
      GraphicsControlBlock gcb{f.disposal, false, f.delay, f.trans};
      GifByteType gce[4];
      // Packs the fields into the 4-byte wire form; a transparent index of -1 leaves the
      // transparency flag clear. GifAddExtensionBlock copies the bytes, so gce can be a local.
      EGifGCBToExtension(&gcb, gce);
      GifAddExtensionBlock(&img.ExtensionBlockCount, &img.ExtensionBlocks, GRAPHICS_EXT_FUNC_CODE,
                           4, gce);
    }
  }
  ~GiflibFrames() {
    // GifFreeMapObject accepts null, so frames without a local map and sets without a global one
    // need no test.
    GifFreeMapObject(global);
    for (SavedImage& img : images) {
      GifFreeMapObject(img.ImageDesc.ColorMap);
      GifFreeExtensions(&img.ExtensionBlockCount, &img.ExtensionBlocks);
    }
  }
  std::vector<SavedImage> images;
  ColorMapObject* global = nullptr;  // the file's global table, when frames use it
};

// EGifSpew of the frames to `path`; EGifPutScreenDesc and EGifPutImageDesc copy the maps.
bool SpewWithGiflib(const BenchSet& s, GiflibFrames& frames, const std::string& path) {
  int err = 0;
  // false lets an existing file be overwritten, which repeated iterations depend on.
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &err);
  if (!gif) return false;
  gif->SWidth = s.canvasWidth;
  gif->SHeight = s.canvasHeight;
  gif->SColorResolution = 8;
  gif->SBackGroundColor = 0;
  gif->SColorMap = frames.global;
  gif->ImageCount = int(frames.images.size());
  // The records are lent to giflib for this call and used again in the next iteration.
  gif->SavedImages = frames.images.data();
  // EGifSpew closes the file itself on success, so no close follows and the size can be read at
  // once.
  return EGifSpew(gif) == GIF_OK;
}

void BM_Giflib_EGifSpew(benchmark::State& state, const BenchSet* s) {
  // Converted before the loop, so building maps and extensions is not timed.
  GiflibFrames frames(*s);
  std::string path = (OutDir() / (s->name + ".giflib.gif")).string();
  for (auto _ : state) {
    if (!SpewWithGiflib(*s, frames, path)) {
      state.SkipWithError("EGifSpew failed");
      return;
    }
  }
  Report(state, *s, path);
}

// Our save of every GIF under `dir` beside giflib's re-encoding of the same frames.
int ReportSizes(const std::string& dir) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // Extensions are lowercased here, so A.GIF is included, unlike in LoadSets. The unsigned char
    // parameter keeps tolower away from negative values.
    std::string ext = it->path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (ext == ".gif" && it->is_regular_file(ec)) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  // Both output names are reused for every input, so the sizes must be read before the next file
  // is written.
  const std::string ours = (OutDir() / "sizes.torvane.gif").string();
  const std::string theirs = (OutDir() / "sizes.giflib.gif").string();
  std::vector<double> ratios;
  int giflibRefused = 0, oursRefused = 0, otherFrames = 0;
  std::printf("%-60s %7s %10s %10s %6s\n", "file", "frames", "torvane", "giflib", "ratio");
  for (const auto& file : files) {
    BenchSet s;
    GIFREADRESULT read;
    // giflib is tried first, so a file that both readers refuse counts as giflib's refusal.
    if (!LoadWithGiflib(file, &s)) {
      ++giflibRefused;
      continue;
    }
    if (!ReadGifFile(file.string(), &read)) {
      ++oursRefused;
      continue;
    }
    // Both readers must see the same frames, else the sizes compare different pictures.
    if (read.images.size() != s.frames.size()) {
      ++otherFrames;
      continue;
    }
    GiflibFrames frames(s);
    if (!WriteGifFile(read, ours) || !SpewWithGiflib(s, frames, theirs)) {
      std::fprintf(stderr, "%s: a writer failed\n", file.c_str());
      return 1;
    }
    const double a = double(std::filesystem::file_size(ours, ec));
    const double b = double(std::filesystem::file_size(theirs, ec));
    ratios.push_back(a / b);
    std::string name = std::filesystem::relative(file, dir, ec).string();
    std::printf("%-60s %7zu %10.0f %10.0f %6.3f\n", name.c_str(), s.frames.size(), a, b, a / b);
  }
  // Also protects the median and ratios.back() below from an empty vector.
  if (ratios.empty()) {
    std::printf("no GIF under %s that both readers read\n", dir.c_str());
    return 1;
  }
  std::sort(ratios.begin(), ratios.end());
  const std::size_t n = ratios.size();
  // With an even count the two middle values are averaged: 0.8, 0.9, 1.0, 1.2 gives 0.95.
  const double median = n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
  const auto above = std::count_if(ratios.begin(), ratios.end(), [](double r) { return r > 1.05; });
  std::printf("%zu files: median ratio %.3f, largest %.3f, %td above 1.05\n", n, median,
              ratios.back(), above);
  std::printf(
      "left out: %d that giflib refuses, %d that our reader refuses, %d read as "
      "different frame counts\n",
      giflibRefused, oursRefused, otherFrames);
  return 0;
}
#endif

// Each benchmark keeps a pointer to its set, so the vector must not be changed or destroyed before
// the run finishes.
void RegisterAll(const std::vector<BenchSet>& sets) {
  for (const BenchSet& s : sets) {
    benchmark::RegisterBenchmark(("BM_Torvane_WriteGifFile/" + s.name).c_str(),
                                 BM_Torvane_WriteGifFile, &s)
        ->Unit(benchmark::kMillisecond);
#ifdef TORVANE_HAVE_GIFLIB
    benchmark::RegisterBenchmark(("BM_Giflib_EGifSpew/" + s.name).c_str(), BM_Giflib_EGifSpew, &s)
        ->Unit(benchmark::kMillisecond);
#endif
  }
}
}  // namespace

int main(int argc, char** argv) {
  // Handled before benchmark::Initialize, as this mode runs no benchmarks and the option is not
  // one of the library's.
  if (argc > 1 && std::string(argv[1]) == "--sizes") {
#ifdef TORVANE_HAVE_GIFLIB
    if (argc == 3) return ReportSizes(argv[2]);
    std::fprintf(stderr, "usage: bench_gif_write --sizes DIR\n");
#else
    std::fprintf(stderr, "bench_gif_write: --sizes needs giflib\n");
#endif
    // Reached with a wrong argument count, or in a build without giflib.
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  const std::vector<BenchSet> sets = LoadSets(argc > 1 ? argv[1] : "");
  RegisterAll(sets);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
