// SPDX-License-Identifier: GPL-3.0-or-later
// render: what the preview shows after each frame, from frame 0 on, as 24-bit BMP files.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "cli/cli_io.h"
#include "cli/cli_ui_services.h"
#include "cli/commands.h"
#include "image/dib.h"
#include "image/dib_draw.h"
#include "model/gif_frame.h"
#include "model/gif_viewer_doc.h"
#include "platform/file/file.h"
#include "platform/memory/memory_budget.h"
#include "preview/engine/playback_engine.h"

namespace {
// Above this the frames are not written unless --max-output allows them: a few bytes of GIF
// can describe a huge screen shown many times.
constexpr std::uint64_t kDefaultMaxOutput = std::uint64_t{4} << 30;

std::uint64_t FrameFileBytes(int width, int height) {
  return sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) +
         SaturatingMul(DibRowBytes(static_cast<std::uint64_t>(width), 24),
                       static_cast<std::uint64_t>(height));
}

// The two canvas bitmaps, one frame's 24-bit copy for its file and the largest frame's section.
std::uint64_t RenderMemoryBytes(const CGifViewerDoc& doc, int width, int height) {
  std::uint64_t largest = 0;
  for (int i = 0; i < doc.GetFrameCount(); ++i) {
    const CGifFrame* f = doc.GetFrame(i);
    CGlobalLock lock(f->m_hDIB);
    if (!lock) continue;
    // Run-length images are drawn from an 8-bit section.
    const auto* bi = lock.as<BITMAPINFOHEADER>();
    const bool rle = bi->biCompression == BI_RLE8 || bi->biCompression == BI_RLE4;
    const std::uint64_t section =
        SaturatingMul(DibRowBytes(static_cast<DWORD>(f->m_nWidth), rle ? 8 : bi->biBitCount),
                      static_cast<DWORD>(f->m_nHeight));
    largest = std::max(largest, section);
  }
  const std::uint64_t canvas = SaturatingMul(
      4, SaturatingMul(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height)));
  return 2 * canvas + FrameFileBytes(width, height) + largest;
}

std::string Mebibytes(std::uint64_t bytes) {
  return std::to_string((bytes + (std::uint64_t{1} << 20) - 1) >> 20) + " MiB";
}

bool ParseColor(const char* text, COLORREF* color) {
  if (std::strlen(text) != 6) return false;
  for (int i = 0; i < 6; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  unsigned long v = std::strtoul(text, nullptr, 16);
  *color = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  return true;
}

bool WriteBitmapFile(const std::string& path, HBITMAP hBitmap) {
  HDIB hDIB = BitmapToDIB(hBitmap, BI_RGB, 24, nullptr);
  if (!hDIB) return false;
  CSafeFileWriter file;
  bool ok = file.Create(path) && WriteDIBFile(file, hDIB) && file.Commit();
  GlobalFree(hDIB);
  return ok;
}

// Puts the button-face colour back when the render ends.
class CButtonFaceColor {
 public:
  explicit CButtonFaceColor(COLORREF color) : m_old(GetSysColor(COLOR_BTNFACE)) { Set(color); }
  ~CButtonFaceColor() { Set(m_old); }
  CButtonFaceColor(const CButtonFaceColor&) = delete;
  CButtonFaceColor& operator=(const CButtonFaceColor&) = delete;

 private:
  static void Set(COLORREF color) {
    const int index = COLOR_BTNFACE;
    SetSysColors(1, &index, &color);
  }
  COLORREF m_old;
};
}  // namespace

int RunRender(const CliArgs& args) {
  COLORREF background = RGB(0xC0, 0xC0, 0xC0);
  std::uint64_t maxOutput = kDefaultMaxOutput;
  if (args.Has("--background") && !ParseColor(args.Value("--background"), &background))
    return args.BadValue("--background");
  if (args.Has("--max-output") && !ParseByteSize(args.Value("--max-output"), &maxOutput))
    return args.BadValue("--max-output");
  if (args.Operands()[1] == "-")
    return args.UsageError("render writes a folder of frame files, not standard output");
  const std::filesystem::path outDir = args.Operands()[1];
  CliInput in(args);
  if (const int status = in.Open(args.Operands()[0])) return status;

  CCliUiServices ui(true);
  CGifViewerDoc doc;
  if (!doc.OnOpenDocument(in.Path().c_str())) return in.ReadFailed("GIF or BMP");
  if (!FitsMemoryBudget(RenderMemoryBytes(doc, doc.m_nScreenWidth, doc.m_nScreenHeight)))
    return CliFail(args, in.Name(), "image too large");
  // Everything is weighed before the first file is written, so a refusal leaves nothing behind.
  const std::uint64_t output =
      SaturatingMul(FrameFileBytes(doc.m_nScreenWidth, doc.m_nScreenHeight),
                    static_cast<DWORD>(doc.GetFrameCount()));
  if (output > maxOutput) {
    return CliFail(args, in.Name(),
                   "the frames would take " + Mebibytes(output) + ", more than " +
                       Mebibytes(maxOutput) + " (--max-output SIZE raises the limit)");
  }
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  if (!std::filesystem::is_directory(outDir)) {
    return CliFail(
        args, outDir.string(),
        ec ? ec.message() : SystemReason(std::filesystem::exists(outDir) ? ENOTDIR : ENOENT));
  }
  const std::filesystem::space_info space = std::filesystem::space(outDir, ec);
  if (!ec && space.available < output) {
    return CliFail(
        args, outDir.string(),
        "has " + Mebibytes(space.available) + " free, the frames need " + Mebibytes(output));
  }

  CButtonFaceColor face(background);
  CPlaybackEngine engine;
  engine.TakeSettings(&doc);
  engine.m_rcImage = {0, 0, engine.m_nCanvasWidth, engine.m_nCanvasHeight};
  HDC hdcScreen = GetDC(nullptr);
  HBITMAP hShown = CreateCompatibleBitmap(hdcScreen, engine.m_nCanvasWidth, engine.m_nCanvasHeight);
  HDC hdcShown = CreateCompatibleDC(hdcScreen);
  int status = 0;
  if (!hShown || !hdcShown || !engine.CreateCanvas(hdcScreen)) {
    status = CliFail(args, in.Name(), "not enough memory for the canvas");
  } else {
    HGDIOBJ hOld = SelectObject(hdcShown, hShown);
    for (int i = 0; i < static_cast<int>(engine.m_arrFrames.size()); ++i) {
      engine.m_nPlayFrame = i;
      engine.ComposeFrame(hdcShown, engine.m_rcImage, engine.m_arrFrames[i]);
      // A frame that could not be drawn is an error, never a frame silently left out.
      if (GetRefusedMemory() != 0) {
        status = CliFail(args, in.Name(), "cannot draw frame " + std::to_string(i + 1));
        break;
      }
      char name[32];
      std::snprintf(name, sizeof name, "frame%03d.bmp", i + 1);
      std::string path = (outDir / name).string();
      if (!WriteBitmapFile(path, hShown)) {
        const int err = errno;
        status = CliFail(args, path, SystemReason(err ? err : EIO));
        break;
      }
      std::printf("%s delay %d\n", name, engine.m_arrFrames[i]->m_nDelay);
    }
    SelectObject(hdcShown, hOld);
  }
  engine.DestroyCanvas();
  if (hdcShown) DeleteDC(hdcShown);
  if (hShown) DeleteObject(hShown);
  ReleaseDC(nullptr, hdcScreen);
  return status;
}

namespace {
const CliOption kRenderOptions[] = {
    {"--background", nullptr, "RRGGBB",
     "the colour behind transparent pixels and outside the frames (default C0C0C0)"},
    {"--max-output", nullptr, "SIZE",
     "the most the frame files may take together (default 4G; K, M, G, T suffixes)"},
};
}  // namespace

const CliCommand kRenderCommand = {
    "render",
    "IN.gif OUTDIR",
    "what the preview shows after each frame, as 24-bit BMP files frame001.bmp, ...",
    "Creates OUTDIR when it is missing and prints each file's name and delay.",
    kRenderOptions,
    2,
    2,
    RunRender,
    "*.@(gif|GIF|bmp|BMP)",
};
