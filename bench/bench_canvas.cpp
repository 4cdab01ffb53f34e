// SPDX-License-Identifier: GPL-3.0-or-later
// The palette dialog's image canvas: one drawing of a 1000 x 800 frame into a 596 x 436 window,
// straight (ordinary repaints, zooming in) and through the erase buffer (zooming out, the end
// of a pick), at zoom 100, 400 and 1000, and the pick highlight.

#include <benchmark/benchmark.h>

#include "dialogs/logic/image_canvas_core.h"
#include "image/dib.h"
#include "support/dib8_builder.h"

namespace {

// Times CImageCanvasCore drawing a synthetic 8-bit picture into an off-screen bitmap, so no window
// takes part. BenchCanvas holds the picture, its palette and the memory DC, and supplies the
// overrides a real window would otherwise fill in. SetZoom has to run before a draw, because it
// sets the zoom, the scroll limits and the scroll position together.
constexpr int kImageWidth = 1000, kImageHeight = 800;
constexpr int kClientWidth = 596, kClientHeight = 436;

class BenchCanvas : public CImageCanvasCore {
 public:
  BenchCanvas()
      : m_hImage(testsupport::Make8BitDib(
            kImageWidth, kImageHeight,
            [](int i) {
              return RGBQUAD{BYTE(i), BYTE(255 - i), BYTE(i / 2), 0};
            },
            [](int x, int y) { return static_cast<BYTE>((x * 7 + y * 3) & 0xFF); })),
        m_hPalette(CreateDIBPalette(m_hImage)) {
    SetSource(FALSE, m_hImage, m_hPalette, kImageWidth, kImageHeight, kClientWidth, kClientHeight);
    HDC screen = GetDC(nullptr);
    m_dc = CreateCompatibleDC(screen);
    // Made from the screen DC on purpose: a fresh memory DC holds a monochrome bitmap, and one
    // compatible with it would be monochrome too.
    m_bmp = CreateCompatibleBitmap(screen, kClientWidth, kClientHeight);
    ReleaseDC(nullptr, screen);
    m_old = SelectObject(m_dc, m_bmp);
  }
  ~BenchCanvas() override {
    // The DC's first bitmap goes back in before the deletions, since GDI does not delete a bitmap
    // that is still selected.
    SelectObject(m_dc, m_old);
    DeleteObject(m_bmp);
    DeleteDC(m_dc);
    DeleteObject(m_hPalette);
    GlobalFree(m_hImage);
  }
  void SetZoom(int zoom) {
    m_nZoom = zoom;
    // The limits depend on the zoom, so they are recomputed before the position is taken as half
    // of them.
    UpdateScrollBars();
    // Somewhere in the middle of the picture.
    m_nScrollX = std::max(0, m_nMaxScrollX / 2);
    m_nScrollY = std::max(0, m_nMaxScrollY / 2);
  }
  HDC dc() const { return m_dc; }

 protected:
  void UpdateScrollBars() override { ComputeScrollBars(15, 15); }
  void RedrawImage(BOOL) override {}
  void OnScrolled(int, int, int, int) override {}

 private:
  // Must stay declared before m_hPalette, whose initialiser reads this handle.
  HDIB m_hImage;
  HPALETTE m_hPalette;
  HDC m_dc = nullptr;
  HBITMAP m_bmp = nullptr;
  HGDIOBJ m_old = nullptr;
};

void BM_CanvasDraw(benchmark::State& state) {
  BenchCanvas canvas;
  canvas.SetZoom(static_cast<int>(state.range(0)));
  const BOOL erase = state.range(1) != 0;
  for (auto _ : state) canvas.DrawImage(canvas.dc(), erase);
  state.SetLabel(erase ? "erase buffer" : "straight");
}
BENCHMARK(BM_CanvasDraw)
    ->ArgNames({"zoom", "erase"})
    ->ArgsProduct({{100, 400, 1000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_CanvasShowIndex(benchmark::State& state) {
  BenchCanvas canvas;
  canvas.SetZoom(static_cast<int>(state.range(0)));
  // The picture is drawn once, untimed, so the highlight goes over real content.
  canvas.DrawImage(canvas.dc(), FALSE);
  for (auto _ : state) canvas.ShowIndex(canvas.dc(), 17);
}
BENCHMARK(BM_CanvasShowIndex)->ArgName("zoom")->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
