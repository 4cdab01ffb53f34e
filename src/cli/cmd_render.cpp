// SPDX-License-Identifier: GPL-3.0-or-later
// render: what is shown after each frame, from frame 0 on, streamed frame by frame: 24-bit BMP
// files as the preview shows them, PNG files or raw RGBA frames with their transparency.

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "anim/gif_frames.h"
#include "cli/cli_io.h"
#include "cli/cli_ui_services.h"
#include "cli/commands.h"
#include "gif/gif_reader.h"
#include "image/dib.h"
#include "platform/file/file.h"
#include "platform/memory/memory_budget.h"
#include "platform/thread/ordered_tasks.h"
#include "platform/thread/thread_pool.h"

namespace {
enum class Format { kBmp, kPng, kRaw };

// Above these the frames are not written unless the options allow them: a few bytes of GIF can
// describe a huge screen shown many times.
constexpr std::uint64_t kDefaultMaxOutput = std::uint64_t{4} << 30;
constexpr std::uint64_t kDefaultMaxFiles = 100000;
// The preview's face colour, which BMP frames are shown on unless --background says otherwise.
constexpr Rgba kDefaultFace = MakeRgba(0xC0, 0xC0, 0xC0);

std::uint64_t BmpFileBytes(int width, int height) {
  return sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) +
         SaturatingMul(DibRowBytes(static_cast<std::uint64_t>(width), 24),
                       static_cast<std::uint64_t>(height));
}

// What one frame takes at most in the output: PNG is bounded by its raw size plus zlib's
// worst-case growth, taken as the raw size again.
std::uint64_t FrameOutputBytes(Format format, int width, int height) {
  const std::uint64_t raw = SaturatingMul(SaturatingMul(4, static_cast<std::uint64_t>(width)),
                                          static_cast<std::uint64_t>(height));
  switch (format) {
    case Format::kBmp:
      return BmpFileBytes(width, height);
    case Format::kPng:
      return raw + raw / 64 + 1024;
    case Format::kRaw:
      break;
  }
  return raw;
}

// Two sizes in a unit that tells them apart.
std::pair<std::string, std::string> Sizes(std::uint64_t a, std::uint64_t b) {
  std::pair<std::string, std::string> out;
  FormatByteSizes(a, b, &out.first, &out.second);
  return out;
}

bool ParseColor(const char* text, Rgba* color) {
  if (std::strlen(text) != 6) return false;
  for (int i = 0; i < 6; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  unsigned long v = std::strtoul(text, nullptr, 16);
  *color = MakeRgba((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  return true;
}

bool ParseCount(const char* text, std::uint64_t* n) {
  char* end = nullptr;
  if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
  const unsigned long long v = std::strtoull(text, &end, 10);
  if (*end || v == 0) return false;
  *n = v;
  return true;
}

bool WriteAll(int fd, const void* data, std::size_t n) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  while (n) {
    const ssize_t put = ::write(fd, p, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    p += put;
    n -= static_cast<std::size_t>(put);
  }
  return true;
}

// Frame files are written plainly; the folder is synced once at the end (one sync per file
// would cost more than the rendering).
bool WriteFile(const std::string& path, const void* data, std::size_t n) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool ok = WriteAll(fd, data, n);
  return ::close(fd) == 0 && ok;
}

bool SyncFolder(const std::filesystem::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::syncfs(fd) == 0 && ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// The shown picture as a 24-bit bottom-up BMP file, as the preview's bitmap was written.
void BuildBmp(const ShownPicture& p, std::vector<std::uint8_t>* out) {
  const std::size_t row = static_cast<std::size_t>(DibRowBytes(p.width, 24));
  const std::size_t size = BmpFileBytes(p.width, p.height);
  out->assign(size, 0);
  BITMAPFILEHEADER bf{};
  bf.bfType = 0x4D42;
  bf.bfSize = static_cast<DWORD>(size);
  bf.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  BITMAPINFOHEADER bi{};
  bi.biSize = sizeof bi;
  bi.biWidth = p.width;
  bi.biHeight = p.height;
  bi.biPlanes = 1;
  bi.biBitCount = 24;
  bi.biCompression = BI_RGB;
  bi.biSizeImage = static_cast<DWORD>(row * static_cast<std::size_t>(p.height));
  std::memcpy(out->data(), &bf, sizeof bf);
  std::memcpy(out->data() + sizeof bf, &bi, sizeof bi);
  std::uint8_t* bits = out->data() + bf.bfOffBits;
  for (int y = 0; y < p.height; ++y) {
    const Rgba* src = p.pixels + static_cast<std::size_t>(y) * p.width;
    std::uint8_t* dst = bits + static_cast<std::size_t>(p.height - 1 - y) * row;
    for (int x = 0; x < p.width; ++x) {
      dst[3 * x] = static_cast<std::uint8_t>(RgbaBlue(src[x]));
      dst[3 * x + 1] = static_cast<std::uint8_t>(RgbaGreen(src[x]));
      dst[3 * x + 2] = static_cast<std::uint8_t>(RgbaRed(src[x]));
    }
  }
}

void PngAppend(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
void PngFlush(png_structp) {}

// An 8-bit RGBA PNG; fast compression, since a render is a working copy, not an archive.
bool BuildPng(const ShownPicture& p, std::vector<std::uint8_t>* out) {
  out->clear();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, PngAppend, PngFlush);
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < p.height; ++y)
    png_write_row(
        png, reinterpret_cast<png_const_bytep>(p.pixels + static_cast<std::size_t>(y) * p.width));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// A pipe's default 64 KiB buffer costs a context switch every few rows of a large frame.
void WidenPipe(int fd) {
#ifdef F_SETPIPE_SZ
  ::fcntl(fd, F_SETPIPE_SZ, 1 << 20);
#else
  (void)fd;
#endif
}

// The frame files an earlier render may have left in the folder: frameNNN.bmp, frameNNN.png
// and frames.rgba.
std::vector<std::filesystem::path> EarlierFrameFiles(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    bool frame = name == "frames.rgba";
    if (!frame && name.size() > 9 && name.compare(0, 5, "frame") == 0) {
      const std::string ext = name.substr(name.size() - 4);
      const std::string digits = name.substr(5, name.size() - 9);
      frame = (ext == ".bmp" || ext == ".png") && digits.size() >= 3 &&
              std::all_of(digits.begin(), digits.end(),
                          [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    }
    if (frame) found.push_back(entry.path());
  }
  return found;
}

int RunRender(const CliArgs& args) {
  Rgba background = kDefaultFace;
  const bool backgroundGiven = args.Has("--background");
  std::uint64_t maxOutput = kDefaultMaxOutput, maxFiles = kDefaultMaxFiles;
  Format format = Format::kBmp;
  if (backgroundGiven && !ParseColor(args.Value("--background"), &background))
    return args.BadValue("--background");
  if (args.Has("--max-output") && !ParseByteSize(args.Value("--max-output"), &maxOutput))
    return args.BadValue("--max-output");
  if (args.Has("--max-files") && !ParseCount(args.Value("--max-files"), &maxFiles))
    return args.BadValue("--max-files");
  if (const char* f = args.Value("--format")) {
    if (!std::strcmp(f, "bmp"))
      format = Format::kBmp;
    else if (!std::strcmp(f, "png"))
      format = Format::kPng;
    else if (!std::strcmp(f, "raw"))
      format = Format::kRaw;
    else
      return args.BadValue("--format");
  }
  const bool toStdout = args.Operands()[1] == "-";
  // Files in a folder need names; only the raw stream goes to standard output.
  if (toStdout && format != Format::kRaw)
    return args.UsageError("only --format raw goes to standard output; name a folder");
  if (toStdout && ::isatty(STDOUT_FILENO))
    return args.UsageError(
        "standard output is a terminal: not writing image data there (redirect it, or name a "
        "folder)");
  const std::filesystem::path outDir = args.Operands()[1];

  CliInput in(args);
  if (const int status = in.Open(args.Operands()[0])) return status;
  std::unique_ptr<CGifBytes> bytes = OpenGifBytes(in.Path());
  GifScan scan;
  const GifScanError scanned = bytes ? ScanGif(*bytes, &scan) : GifScanError::kRead;
  // A BMP file is one frame of a document, drawn the same way.
  CCliUiServices ui(true);
  CGifViewerDoc doc;
  const bool asDocument = scanned == GifScanError::kNotGif && in.Kind() == CliFileKind::kBmp &&
                          doc.OnOpenDocument(in.Path().c_str());
  if (asDocument) {
    scan = GifScan{};
    scan.screenWidth = doc.m_nScreenWidth;
    scan.screenHeight = doc.m_nScreenHeight;
    scan.frames.resize(static_cast<std::size_t>(doc.GetFrameCount()));
  } else if (scanned != GifScanError::kNone || scan.screenWidth == 0 || scan.screenHeight == 0) {
    // The reader, run on the refused file, says where and why.
    if (in.Kind() != CliFileKind::kBmp) {
      GIFREADRESULT probe;
      ReadGifFile(in.Path(), &probe);
    }
    return in.ReadFailed("GIF or BMP");
  }
  const int width = scan.screenWidth, height = scan.screenHeight;

  GifComposeOptions options;
  // BMP frames are the preview's pictures: its face colour behind, transparency by colour. PNG
  // and raw frames keep what a viewer shows: transparent where nothing was drawn.
  if (format == Format::kBmp) {
    options.background = background;
    options.rule = TransparencyRule::kByColour;
  } else {
    options.background = backgroundGiven ? background : 0;
  }
  const std::uint64_t frameBytes = FrameOutputBytes(format, width, height);
  const std::uint64_t need = asDocument ? CFrameComposer::MemoryBytes(width, height)
                                        : GifComposeMemoryBytes(scan, GetThreadCount());
  // PNG frames are encoded on the pool, each slot holding a copy of its picture and its file.
  const std::size_t pngSlots =
      format == Format::kPng ? static_cast<std::size_t>(GetThreadCount()) + 1 : 1;
  const std::uint64_t pictureBytes = FrameOutputBytes(Format::kRaw, width, height);
  const std::uint64_t slotBytes =
      format == Format::kPng ? SaturatingMul(pictureBytes + frameBytes, pngSlots) : frameBytes;
  if (!FitsMemoryBudget(need + slotBytes)) return CliFail(args, in.Name(), "image too large");
  // Everything is weighed before the first byte is written, so a refusal leaves nothing behind.
  const std::uint64_t frames = scan.frames.size();
  const std::uint64_t output = SaturatingMul(frameBytes, frames);
  // The limit guards the disk; a stream to standard output fills none.
  if (!toStdout && output > maxOutput) {
    return CliFail(args, in.Name(),
                   "the frames would take " + Sizes(output, maxOutput).first + ", more than " +
                       Sizes(output, maxOutput).second + " (--max-output SIZE raises the limit)");
  }
  if (!toStdout && format != Format::kRaw && frames > maxFiles) {
    return CliFail(args, in.Name(),
                   std::to_string(frames) + " frame files, more than " + std::to_string(maxFiles) +
                       " (--max-files N raises the limit)");
  }
  // The frames are written as they are decoded, so refusing damaged data means decoding it all
  // once before anything is written.
  std::vector<GIFREPAIR> repairs;
  if (CliStrict() && !asDocument) {
    const GifComposeResult checked = ComposeGifFrames(
        *bytes, scan, options, [](const ShownPicture&) { return true; }, &repairs);
    if (checked == GifComposeResult::kNoMemory)
      return CliFail(args, in.Name(), SystemReason(ENOMEM));
    if (checked != GifComposeResult::kOk) return CliFail(args, in.Name(), "cannot read it");
    if (const int status = in.CheckRepairs(repairs)) return status;
  }
  int rawFd = -1;
  if (toStdout) {
    rawFd = STDOUT_FILENO;
    WidenPipe(rawFd);
  } else {
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (!std::filesystem::is_directory(outDir)) {
      return CliFail(
          args, outDir.string(),
          ec ? ec.message() : SystemReason(std::filesystem::exists(outDir) ? ENOTDIR : ENOENT));
    }
    // Two renders mixed in one folder would look like one animation with the wrong frames.
    const std::vector<std::filesystem::path> earlier = EarlierFrameFiles(outDir);
    if (!earlier.empty() && !args.Has("--overwrite")) {
      return CliFail(args, outDir.string(),
                     "already holds " + std::to_string(earlier.size()) + " frame file" +
                         (earlier.size() == 1 ? "" : "s") +
                         " of an earlier render (--overwrite removes them first)");
    }
    for (const std::filesystem::path& old : earlier) {
      if (!std::filesystem::remove(old, ec) && ec) return CliFail(args, old.string(), ec.message());
    }
    const std::filesystem::space_info space = std::filesystem::space(outDir, ec);
    if (!ec && space.available < output) {
      return CliFail(args, outDir.string(),
                     "has " + Sizes(space.available, output).first + " free, the frames need " +
                         Sizes(space.available, output).second);
    }
    if (format == Format::kRaw) {
      const std::string path = (outDir / "frames.rgba").string();
      rawFd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      if (rawFd < 0) return CliFail(args, path, SystemReason(errno));
    }
  }

  std::vector<std::uint8_t> buffer;
  std::string failedFile, failure;
  // Written in frame order by whichever frame's turn it is.
  auto writeFrame = [&](int index, int delay, const std::vector<std::uint8_t>& file) {
    char name[32];
    std::snprintf(name, sizeof name, format == Format::kBmp ? "frame%03d.bmp" : "frame%03d.png",
                  index + 1);
    const std::string path = (outDir / name).string();
    if (!WriteFile(path, file.data(), file.size())) {
      failedFile = path;
      failure = SystemReason(errno ? errno : EIO);
      return false;
    }
    std::printf("%s delay %d\n", name, delay);
    return true;
  };
  struct PngSlot {
    std::vector<Rgba> pixels;
    std::vector<std::uint8_t> file;
    ShownPicture picture{};
    bool encoded = false;
  };
  std::vector<PngSlot> slots(format == Format::kPng ? pngSlots : 0);
  COrderedTasks encoder(pngSlots);
  std::size_t next = 0;
  const ShownPictureSink write = [&](const ShownPicture& p) {
    if (format == Format::kRaw) {
      if (!WriteAll(rawFd, p.pixels, static_cast<std::size_t>(p.width) * p.height * sizeof(Rgba))) {
        failedFile = toStdout ? "standard output" : (outDir / "frames.rgba").string();
        failure = SystemReason(errno);
        return false;
      }
      if (!toStdout) std::printf("frame %d delay %d\n", p.index + 1, p.delay);
      return true;
    }
    if (format == Format::kBmp) {
      BuildBmp(p, &buffer);
      return writeFrame(p.index, p.delay, buffer);
    }
    if (!encoder.MakeRoom()) return false;
    PngSlot& slot = slots[next++ % slots.size()];
    slot.pixels.assign(p.pixels, p.pixels + static_cast<std::size_t>(p.width) * p.height);
    slot.picture = p;
    slot.picture.pixels = slot.pixels.data();
    return encoder.Add([&slot] { slot.encoded = BuildPng(slot.picture, &slot.file); },
                       [&slot, &writeFrame, &failedFile, &failure, &in] {
                         if (!slot.encoded) {
                           failedFile = in.Name();
                           failure = "cannot encode frame " +
                                     std::to_string(slot.picture.index + 1) + " as PNG";
                           return false;
                         }
                         return writeFrame(slot.picture.index, slot.picture.delay, slot.file);
                       });
  };
  GifComposeResult result = GifComposeResult::kOk;
  if (!asDocument)
    result = ComposeGifFrames(*bytes, scan, options, write, &repairs);
  else if (!ComposeDocumentFrames(doc, options.background, options.rule, write))
    result = GifComposeResult::kStopped;
  // The frames still being encoded are written (or, after a failure, dropped).
  encoder.Finish();
  bool closed = true;
  if (rawFd >= 0 && !toStdout) closed = ::close(rawFd) == 0;
  // Without --strict the warnings come after the frames they concern were written.
  if (!CliStrict()) in.CheckRepairs(repairs);
  if (!failure.empty()) return CliFail(args, failedFile, failure);
  if (result == GifComposeResult::kNoMemory) return CliFail(args, in.Name(), SystemReason(ENOMEM));
  if (result != GifComposeResult::kOk) return CliFail(args, in.Name(), "cannot read it");
  if (!closed || (!toStdout && !SyncFolder(outDir)))
    return CliFail(args, outDir.string(), SystemReason(errno ? errno : EIO));
  return 0;
}

const CliOption kRenderOptions[] = {
    {"--format", nullptr, "bmp|png|raw",
     "24-bit BMP files as the preview shows them (default), RGBA PNG files, or one raw RGBA "
     "stream (frames.rgba, or standard output for OUTDIR -)"},
    {"--background", nullptr, "RRGGBB",
     "the colour behind transparent pixels (default C0C0C0 for BMP, transparent otherwise)"},
    {"--max-output", nullptr, "SIZE",
     "the most the frames may take together (default 4G; K, M, G, T suffixes)"},
    {"--max-files", nullptr, "N", "the most frame files one render may write (default 100000)"},
    {"--overwrite", nullptr, nullptr,
     "remove the frame files of an earlier render from OUTDIR first (else refused)"},
};
}  // namespace

const CliCommand kRenderCommand = {
    "render",
    "IN OUTDIR",
    "what is shown after each frame: frame001.bmp, ... (or PNG files, or raw RGBA frames)",
    "Creates OUTDIR when it is missing and prints each file's name and delay. Raw frames are "
    "width x height x 4 bytes each (R, G, B, A), one after the other.",
    kRenderOptions,
    2,
    2,
    RunRender,
    "*.@(gif|GIF|bmp|BMP)",
};
