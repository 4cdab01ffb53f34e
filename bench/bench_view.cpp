// SPDX-License-Identifier: GPL-3.0-or-later
// The frame view's full repaint of a visible window, and one step of the preview: compose and
// show the next frame. Targets on this machine class: repaint under 10 ms, step under 2 ms.

#include <benchmark/benchmark.h>

#include "bench_view_fixture.h"
#include "platform/rect.h"
#include "preview/engine/playback_engine.h"
#include "view/strip/frame_strip.h"

namespace {

// A maximised document window.
constexpr int kWindowW = 1280, kWindowH = 800;

class BenchStrip : public CFrameStrip {
 public:
  CGifViewerDoc doc;
  RECT visible{0, 0, kWindowW, kWindowH};

 protected:
  CGifViewerDoc* GetStripDocument() const override { return const_cast<CGifViewerDoc*>(&doc); }
  RECT GetVisibleRect() const override { return visible; }
};

struct Surface {
  HDC dc;
  HBITMAP bmp;
  HGDIOBJ old;
  Surface(int w, int h) {
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    bmp = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    old = SelectObject(dc, bmp);
  }
  ~Surface() {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
};

// range(0): zoom; range(1): 1 to scroll to the middle of the strip.
void BM_ViewRepaintVisibleWindow(benchmark::State& state) {
  BenchStrip s;
  benchview::FillDocument(s.doc, 320, 240, 300, true);
  s.m_nZoom = static_cast<int>(state.range(0));
  s.m_nFrameCount = s.doc.GetFrameCount();
  s.LayoutTiles();
  s.ComputeScrollSizes();
  for (int i = 0; i < s.m_nFrameCount; i += 3) s.SelectTile(i);
  if (state.range(1)) {
    const int x = s.m_nTotalWidth / 2;
    s.visible = RECT{x, 0, x + kWindowW, kWindowH};
  }
  Surface out(kWindowW, kWindowH);
  // The paint DC of a scrolled window: its origin moved by the scroll position.
  SetViewportOrgEx(out.dc, -s.visible.left, -s.visible.top, nullptr);
  int tiles = 0;
  for (const FRAMETILE* t : s.m_arrTiles) {
    RECT meet;
    tiles += IntersectRect(&meet, &t->rcTile, &s.visible) ? 1 : 0;
  }
  for (auto _ : state) {
    s.PaintRect(out.dc, s.visible);
    benchmark::DoNotOptimize(out.bmp->rgb.get());
  }
  state.counters["tiles"] = tiles;
}
BENCHMARK(BM_ViewRepaintVisibleWindow)
    ->ArgsProduct({{100, 200}, {0, 1}})
    ->ArgNames({"zoom", "mid"})
    ->Unit(benchmark::kMillisecond);

// range(0): 1 for frames with a transparent colour every other frame.
void BM_PreviewStep(benchmark::State& state) {
  CGifViewerDoc doc;
  benchview::FillDocument(doc, 640, 480, 300, state.range(0) != 0);
  CPlaybackEngine engine;
  engine.TakeSettings(&doc);
  engine.m_rcImage = RECT{10, 10, 650, 490};
  Surface window(660, 560);
  engine.CreateCanvas(window.dc);
  for (auto _ : state) {
    engine.ShowFrame(window.dc, engine.m_rcImage);
    if (++engine.m_nPlayFrame >= static_cast<LONG>(engine.m_arrFrames.size())) {
      engine.m_nPlayFrame = 0;
    }
  }
  engine.DestroyCanvas();
}
BENCHMARK(BM_PreviewStep)->Arg(0)->Arg(1)->ArgName("transparent")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
