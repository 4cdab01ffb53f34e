// render: what the preview shows after each frame, from frame 0 on, as 24-bit BMP files.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "cli/cli_ui_services.h"
#include "cli/commands.h"
#include "image/dib.h"
#include "model/gif_viewer_doc.h"
#include "platform/file/file.h"
#include "preview/engine/playback_engine.h"

namespace {
int Usage() {
  std::fprintf(stderr, "usage: torvane-cli render IN.gif OUTDIR [--background RRGGBB]\n");
  return 2;
}

bool ParseColor(const char* text, COLORREF* color) {
  if (std::strlen(text) != 6) return false;
  char* end = nullptr;
  unsigned long v = std::strtoul(text, &end, 16);
  if (*end) return false;
  *color = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  return true;
}

// The bitmap's pixels as a bottom-up 24-bit packed DIB.
HDIB Dib24FromBitmap(HBITMAP hBitmap) {
  int stride = 0;
  const std::uint32_t* pixels = GetBitmapPixels(hBitmap, &stride);
  if (!pixels) return nullptr;
  const int w = hBitmap->width, h = hBitmap->height;
  const std::size_t rowBytes = DibRowBytes(w, 24);
  HDIB hDIB = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + rowBytes * h);
  CGlobalLock lock(hDIB);
  if (!lock) {
    GlobalFree(hDIB);
    return nullptr;
  }
  auto* bi = lock.as<BITMAPINFOHEADER>();
  bi->biSize = sizeof(BITMAPINFOHEADER);
  bi->biWidth = w;
  bi->biHeight = h;
  bi->biPlanes = 1;
  bi->biBitCount = 24;
  bi->biCompression = BI_RGB;
  bi->biSizeImage = static_cast<DWORD>(rowBytes * h);
  BYTE* bits = lock.as<BYTE>() + sizeof(BITMAPINFOHEADER);
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* src = reinterpret_cast<const std::uint32_t*>(
        reinterpret_cast<const BYTE*>(pixels) + static_cast<std::size_t>(stride) * y);
    BYTE* dst = bits + rowBytes * (h - 1 - y);
    for (int x = 0; x < w; ++x) {
      dst[3 * x] = src[x] & 0xFF;
      dst[3 * x + 1] = (src[x] >> 8) & 0xFF;
      dst[3 * x + 2] = (src[x] >> 16) & 0xFF;
    }
  }
  return hDIB;
}

bool WriteBitmapFile(const std::string& path, HBITMAP hBitmap) {
  HDIB hDIB = Dib24FromBitmap(hBitmap);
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

int RunRender(int argc, char** argv) {
  COLORREF background = RGB(0xC0, 0xC0, 0xC0);
  const char* positional[2] = {nullptr, nullptr};
  int nPositional = 0;
  for (int i = 0; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--background")) {
      if (i + 1 >= argc || !ParseColor(argv[++i], &background)) return Usage();
    } else if (argv[i][0] == '-' && argv[i][1]) {
      return Usage();
    } else if (nPositional < 2) {
      positional[nPositional++] = argv[i];
    } else {
      return Usage();
    }
  }
  if (nPositional != 2) return Usage();
  const std::string in = positional[0];
  const std::filesystem::path outDir = positional[1];

  CCliUiServices ui(true);
  CGifViewerDoc doc;
  if (!doc.OnOpenDocument(in.c_str())) {
    std::fprintf(stderr, "torvane-cli render: cannot open %s\n", in.c_str());
    return 1;
  }
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  if (!std::filesystem::is_directory(outDir)) {
    std::fprintf(stderr, "torvane-cli render: cannot create %s\n", outDir.string().c_str());
    return 1;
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
    std::fprintf(stderr, "torvane-cli render: not enough memory for the canvas\n");
    status = 1;
  } else {
    HGDIOBJ hOld = SelectObject(hdcShown, hShown);
    for (int i = 0; i < static_cast<int>(engine.m_arrFrames.size()); ++i) {
      engine.m_nPlayFrame = i;
      engine.ComposeFrame(hdcShown, engine.m_rcImage, engine.m_arrFrames[i]);
      char name[32];
      std::snprintf(name, sizeof name, "frame%03d.bmp", i + 1);
      std::string path = (outDir / name).string();
      if (!WriteBitmapFile(path, hShown)) {
        std::fprintf(stderr, "torvane-cli render: cannot write %s\n", path.c_str());
        status = 1;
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
