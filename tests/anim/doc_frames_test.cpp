// SPDX-License-Identifier: GPL-3.0-or-later
#include "anim/doc_frames.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "preview/engine/playback_engine.h"
#include "support/scripted_ui_services.h"
#include "support/test_support.h"

namespace {

constexpr COLORREF kFace = RGB(0x12, 0x34, 0x56);

Rgba FaceRgba() {
  return MakeRgba(GetRValue(kFace), GetGValue(kFace), GetBValue(kFace));
}

class EngineHost final : public CPlaybackHost {
 public:
  HDC GetClientDC() override { return nullptr; }
  void ReleaseClientDC(HDC) override {}
  void SetSliderPos(int) override {}
  void SetFrameLabel(const std::string&) override {}
  void SetPlayButtons(BOOL) override {}
};

// What the raster-drawn preview showed after each frame, as RGBA.
std::vector<std::vector<Rgba>> EngineFrames(CGifViewerDoc& doc) {
  std::vector<std::vector<Rgba>> out;
  const int w = doc.m_nScreenWidth, h = doc.m_nScreenHeight;
  HDC screen = GetDC(nullptr);
  HDC target = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(target, bmp);
  EngineHost host;
  CPlaybackEngine engine(&host);
  engine.TakeSettings(&doc);
  engine.m_rcImage = {0, 0, w, h};
  if (engine.CreateCanvas(screen)) {
    for (int i = 0; i < doc.GetFrameCount(); ++i) {
      engine.m_nPlayFrame = i;
      engine.ComposeFrame(target, engine.m_rcImage, engine.m_arrFrames[i]);
      int stride = 0;
      const std::uint32_t* px = GetBitmapPixels(bmp, &stride);
      std::vector<Rgba> frame;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const std::uint32_t v = px[static_cast<std::size_t>(y) * (stride / 4) + x];
          frame.push_back(MakeRgba(v >> 16, v >> 8, v));
        }
      out.push_back(std::move(frame));
    }
  }
  engine.DestroyCanvas();
  SelectObject(target, old);
  DeleteObject(bmp);
  DeleteDC(target);
  ReleaseDC(nullptr, screen);
  return out;
}

// Every frame of every corpus GIF, composed by the raster-drawn preview and directly: the
// same pixels, or the preview would change.
TEST(DocFrames, DirectCompositionMatchesTheRasterPreviewOnTheCorpus) {
  const auto files = testsupport::CorpusFiles("gif", "gif");
  if (files.empty()) GTEST_SKIP() << "no corpus";
  testsupport::ScriptedUiServices ui;
  const int index = COLOR_BTNFACE;
  SetSysColors(1, &index, &kFace);
  int compared = 0;
  for (const auto& file : files) {
    CGifViewerDoc doc;
    if (!doc.OnOpenDocument(file.string().c_str())) continue;
    const std::uint64_t area = static_cast<std::uint64_t>(doc.m_nScreenWidth) *
                               static_cast<std::uint64_t>(doc.m_nScreenHeight);
    if (area > (1u << 22)) continue;
    const auto expected = EngineFrames(doc);
    if (expected.size() != static_cast<std::size_t>(doc.GetFrameCount())) continue;
    std::size_t n = 0;
    bool same = true;
    ComposeDocumentFrames(doc, FaceRgba(), TransparencyRule::kByColour, [&](const ShownPicture& p) {
      const auto& e = expected[n++];
      if (!std::equal(e.begin(), e.end(), p.pixels)) {
        ADD_FAILURE() << file << " frame " << p.index;
        same = false;
      }
      return same;
    });
    EXPECT_EQ(n, expected.size()) << file;
    ++compared;
  }
  ResetSysColors();
  EXPECT_GT(compared, 0);
  std::printf("compared %d corpus files\n", compared);
}

}  // namespace
