// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/engine/playback_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/doc_fixtures.h"
#include "support/scripted_ui_services.h"

namespace {

// Installed as the button face colour by SetUp. It differs from every colour in kTable, so an
// empty canvas pixel cannot be mistaken for a drawn one.
constexpr COLORREF kFace = RGB(0x11, 0x22, 0x33);
constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255),
                   kWhite = RGB(255, 255, 255);
// Index 3 repeats the colour of index 0: transparency must follow the colour, not the index.
const std::vector<RGBQUAD> kTable = {
    {0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {0, 0, 255, 0}, {255, 255, 255, 0}};
// Indices into kTable, whose entries are stored blue, green, red: {0, 0, 255, 0} is red.
enum : std::uint8_t { R = 0, G = 1, B = 2, R2 = 3, W = 4 };

// The height follows from the pixel count, so pixels must hold whole rows: 4 pixels at width 4
// make one row. A negative transIndex makes the frame opaque. The frame is returned as a raw
// pointer, which Build passes on to the document.
CGifFrame* MakeFrame(int left, int top, int width, const std::vector<std::uint8_t>& pixels,
                     int disposal = 1, int transIndex = -1, int delay = 10) {
  auto* f = new CGifFrame;
  f->SetImage(fixtures::MakeDib8(width, static_cast<int>(pixels.size()) / width, kTable, pixels));
  // LOGPALETTE already contains one entry, so 255 more make 256. The vector zero-fills them, which
  // leaves the entries past kTable black.
  std::vector<BYTE> lp(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
  auto* pal = reinterpret_cast<LOGPALETTE*>(lp.data());
  pal->palVersion = kPaletteVersion;
  pal->palNumEntries = 256;
  // PALETTEENTRY starts with red while RGBQUAD starts with blue, so the channels are copied by
  // name.
  for (std::size_t i = 0; i < kTable.size(); ++i)
    pal->palPalEntry[i] = {kTable[i].rgbRed, kTable[i].rgbGreen, kTable[i].rgbBlue, 0};
  f->m_hPalette = CreatePalette(pal);
  f->m_nLeft = left;
  f->m_nTop = top;
  f->m_nDisposal = disposal;
  f->m_bTransparent = transIndex >= 0;
  f->m_nTransIndex = transIndex >= 0 ? transIndex : 0;
  f->m_nDelay = delay;
  return f;
}

// A client area of its own, and a record of what the engine told the dialog.
class TestHost final : public CPlaybackHost {
 public:
  TestHost(int width, int height) {
    HDC screen = GetDC(nullptr);
    m_hdc = CreateCompatibleDC(screen);
    // Made from the screen DC because a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with it would lose the colours.
    m_hBitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    m_hOld = SelectObject(m_hdc, m_hBitmap);
  }
  ~TestHost() {
    // The original bitmap goes back first, since a bitmap must not be deleted while it is selected
    // into a DC.
    SelectObject(m_hdc, m_hOld);
    DeleteDC(m_hdc);
    DeleteObject(m_hBitmap);
  }
  // Each request gets the same memory DC and releasing it does nothing, so the pixels stay
  // readable after the engine has drawn.
  HDC GetClientDC() override { return m_hdc; }
  void ReleaseClientDC(HDC) override {}
  void SetSliderPos(int nPos) override { sliderPos = nPos; }
  void SetFrameLabel(const std::string& text) override { label = text; }
  void SetPlayButtons(BOOL bPlaying) override { buttonsPlaying = bPlaying; }
  HDC dc() const { return m_hdc; }

  // No frame has position -1, so this value means that the engine has not reported one yet.
  int sliderPos = -1;
  std::string label;
  BOOL buttonsPlaying = FALSE;

 private:
  HDC m_hdc;
  HBITMAP m_hBitmap;
  HGDIOBJ m_hOld;
};

std::vector<COLORREF> Row(HDC hdc, int width, int y = 0) {
  std::vector<COLORREF> row;
  for (int x = 0; x < width; ++x) row.push_back(GetPixel(hdc, x, y));
  return row;
}

class PlaybackEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const int index = COLOR_BTNFACE;
    // The colour is set outside the fixture's own objects, so TearDown has to restore it for later
    // tests.
    SetSysColors(1, &index, &kFace);
  }
  void TearDown() override { ResetSysColors(); }

  // A document of width x 1 with the frames, an engine with its canvas, ready to compose.
  void Build(int width, std::vector<CGifFrame*> frames) {
    m_nWidth = width;
    doc.InsertFrame(0, new CGifFrame, FALSE, width, 1);  // fixes the canvas size
    const int first = 0;
    // The first frame served only to set up the document. It is removed so that the list holds
    // just the frames under test.
    doc.RemoveFrames(&first, 1);
    doc.m_nScreenWidth = width;
    doc.m_nScreenHeight = 1;
    // Index -1 appends, which keeps the frames in the order given.
    for (CGifFrame* f : frames) doc.InsertFrame(-1, f, FALSE, 0, 0);
    host = std::make_unique<TestHost>(width, 1);
    engine = std::make_unique<CPlaybackEngine>(host.get());
    engine->TakeSettings(&doc);
    engine->m_rcImage = {0, 0, width, 1};
    ASSERT_TRUE(engine->CreateCanvas(host->dc()));
  }

  // Composes the frame at index and returns what was shown.
  std::vector<COLORREF> Compose(int index) {
    // Setting the position directly lets a test compose frames in any order, without playback or a
    // timer.
    engine->m_nPlayFrame = index;
    engine->ShowFrame(host->dc(), engine->m_rcImage);
    return Row(host->dc(), m_nWidth);
  }

  // Members are destroyed in reverse order: the engine goes first, while its host, the document's
  // frames and the timer services still exist.
  testsupport::ScriptedUiServices ui;
  CGifViewerDoc doc;
  std::unique_ptr<TestHost> host;
  std::unique_ptr<CPlaybackEngine> engine;
  int m_nWidth = 0;
};

using Colors = std::vector<COLORREF>;

TEST_F(PlaybackEngineTest, FramesLeftInPlaceBuildUp) {
  Build(3, {MakeFrame(0, 0, 1, {R}), MakeFrame(1, 0, 1, {G}), MakeFrame(2, 0, 1, {B})});
  EXPECT_EQ(Compose(0), (Colors{kRed, kFace, kFace}));
  EXPECT_EQ(Compose(1), (Colors{kRed, kGreen, kFace}));
  EXPECT_EQ(Compose(2), (Colors{kRed, kGreen, kBlue}));
  EXPECT_EQ(host->sliderPos, 2);
  EXPECT_EQ(host->label, "帧 3");
  // A jump back draws over the later state; only frame 0 starts from an empty canvas.
  EXPECT_EQ(Compose(1), (Colors{kRed, kGreen, kBlue}));
  EXPECT_EQ(Compose(0), (Colors{kRed, kFace, kFace}));
}

TEST_F(PlaybackEngineTest, DisposalDecidesWhatTheNextFrameSees) {
  struct Case {
    int disposal;
    COLORREF left;  // what frame 1 leaves at x = 1 for frame 2
  };
  // Frame 1 paints green over red at x = 1. Values 0 and 1 leave the green, 2 clears to the empty
  // canvas, and 3 as well as the higher values tried here bring back the red.
  for (const Case& c : {Case{0, kGreen}, Case{1, kGreen}, Case{2, kFace}, Case{3, kRed},
                        Case{4, kRed}, Case{7, kRed}}) {
    // The document is shared by all cases, so the previous case's frames must go before Build adds
    // new ones.
    doc.DeleteContents();
    Build(3, {MakeFrame(0, 0, 3, {R, R, R}), MakeFrame(1, 0, 1, {G}, c.disposal),
              MakeFrame(0, 0, 1, {B})});
    Compose(0);
    // Disposal does not show while the frame itself is on screen; it takes effect for the next
    // one.
    EXPECT_EQ(Compose(1), (Colors{kRed, kGreen, kRed})) << c.disposal;
    // Frame 2 covers only x = 0, so x = 1 reveals what frame 1 left behind.
    EXPECT_EQ(Compose(2), (Colors{kBlue, c.left, kRed})) << c.disposal;
  }
}

TEST_F(PlaybackEngineTest, TransparencyFollowsTheColourAndFramesAreClipped) {
  struct Case {
    const char* name;
    CGifFrame* top;
    Colors shown;
  };
  // The background is green throughout. With offset -2 the first two pixels fall off and blue
  // lands at x = 0. With offset 2 and width 5, blue lands at x = 2, the transparent white lets
  // green through at x = 3, and the last three pixels are cut.
  const Case cases[] = {
      {"transparent red, also at another index",
       MakeFrame(0, 0, 4, {R, R2, W, B}, 1, R),
       {kGreen, kGreen, kWhite, kBlue}},
      {"opaque frame hides the canvas",
       MakeFrame(0, 0, 4, {R, R2, W, B}),
       {kRed, kRed, kWhite, kBlue}},
      {"negative offset cut at the left edge",
       MakeFrame(-2, 0, 3, {R, W, B}),
       {kBlue, kGreen, kGreen, kGreen}},
      {"wider than the canvas cut at the right",
       MakeFrame(2, 0, 5, {B, W, R, R, R}, 1, W),
       {kGreen, kGreen, kBlue, kGreen}},
  };
  for (const Case& c : cases) {
    doc.DeleteContents();
    // The document takes c.top here, so each case's frame can be used for one Build only.
    Build(4, {MakeFrame(0, 0, 4, {G, G, G, G}), c.top});
    Compose(0);
    EXPECT_EQ(Compose(1), c.shown) << c.name;
  }
}

TEST_F(PlaybackEngineTest, FrameWithoutPixelsStillShowsTheCanvasAndDisposes) {
  // A GIF image may have no pixels at all; nothing of it can be drawn, but the screen must
  // still show the canvas as the frames before it left it.
  auto empty = [](int disposal) {
    auto* f = new CGifFrame;
    f->SetImage(fixtures::MakeDib8(0, 0, kTable, {}));
    f->m_nDisposal = disposal;
    return f;
  };
  // Frame 1 asks for its area to be cleared, and the frame that follows it has no pixels. The
  // clearing must therefore happen even when there is nothing to draw.
  Build(3, {MakeFrame(0, 0, 3, {R, R, R}), MakeFrame(1, 0, 1, {G}, 2), empty(2), empty(1)});
  Compose(0);
  EXPECT_EQ(Compose(1), (Colors{kRed, kGreen, kRed}));
  EXPECT_EQ(Compose(2), (Colors{kRed, kFace, kRed}));
  EXPECT_EQ(host->label, "帧 3");
  // The empty frame's own disposal of 2 covers no area, so the canvas stays the same.
  EXPECT_EQ(Compose(3), (Colors{kRed, kFace, kRed}));
  // As frame 0 it still starts the pass from an empty canvas.
  engine->m_arrFrames[0] = engine->m_arrFrames[2];
  // Only the engine's list was changed. Composing index 0 clears the red left by the earlier
  // frames even though the frame itself draws nothing.
  EXPECT_EQ(Compose(0), (Colors{kFace, kFace, kFace}));
}

TEST_F(PlaybackEngineTest, PlaybackCountsPassesAndStops) {
  struct Case {
    BOOL repeat, forever;
    LONG count;
    int ticksUntilStop;  // -1: still playing after many ticks
  };
  // With two frames, three passes take 6 ticks. Counts of 0 and 1 both play one pass of 2 ticks.
  // Without repeat the forever flag and the count of 5 are ignored, and with both flags on even a
  // count of 0 never stops it.
  for (const Case& c : {Case{TRUE, FALSE, 3, 6}, Case{TRUE, FALSE, 1, 2}, Case{TRUE, FALSE, 0, 2},
                        Case{FALSE, TRUE, 5, 2}, Case{TRUE, TRUE, 0, -1}}) {
    doc.DeleteContents();
    // Delays are in hundredths of a second: 25 becomes 250 ms, and 0 is raised to the 10 ms
    // minimum.
    Build(2, {MakeFrame(0, 0, 1, {R}, 1, -1, 25), MakeFrame(1, 0, 1, {G}, 1, -1, 0)});
    doc.SetLoopSettings({c.repeat, c.forever, c.count});
    // Build took the settings before the loop values were changed, so they have to be taken again.
    engine->TakeSettings(&doc);
    engine->Play();
    EXPECT_TRUE(host->buttonsPlaying);
    // Play shows nothing by itself; the first frame comes with the first tick, 10 ms later.
    EXPECT_EQ(ui.PendingTimer(engine.get(), 0), 10);
    int ticks = 0;
    // Fire returns false once no timer is pending, which ends the loop when playback stops. The
    // limit of 50 ends the endless case.
    while (ticks < 50 && ui.Fire(engine.get(), 0)) {
      ++ticks;
      if (engine->m_bPlaying) {  // the frame just shown stays for its own delay, at least 10 ms
        // Odd ticks have just shown frame 0 and wait 250 ms; even ticks have shown frame 1 and
        // wait 10 ms.
        EXPECT_EQ(ui.PendingTimer(engine.get(), 0), ticks % 2 ? 250 : 10);
      }
    }
    EXPECT_EQ(ticks, c.ticksUntilStop < 0 ? 50 : c.ticksUntilStop) << c.count;
    if (c.ticksUntilStop < 0) {
      EXPECT_TRUE(engine->m_bPlaying);
      engine->Stop();
      EXPECT_EQ(ui.PendingTimer(engine.get(), 0), -1);
      continue;
    }
    EXPECT_FALSE(engine->m_bPlaying) << c.count;
    EXPECT_FALSE(host->buttonsPlaying);
    // The position is already rewound for the next Play, while the label and the pixels keep the
    // last frame.
    EXPECT_EQ(engine->m_nPlayFrame, 0);
    EXPECT_EQ(host->label, "帧 2");  // the last frame stays on screen
    EXPECT_EQ(Row(host->dc(), 2), (Colors{kRed, kGreen}));
  }
}

TEST_F(PlaybackEngineTest, PlayResumesFromTheNextFrameAndShorterListsAreClamped) {
  Build(2, {MakeFrame(0, 0, 1, {R}), MakeFrame(1, 0, 1, {G}), MakeFrame(0, 0, 1, {B})});
  engine->m_nPlayFrame = 2;
  engine->Play();
  engine->Play();  // already playing: the pass count is not reset again
  ASSERT_TRUE(ui.Fire(engine.get(), 0));
  EXPECT_EQ(host->sliderPos, 2);
  // One tick from the last frame shows it, wraps the position to 0 and counts a finished pass.
  EXPECT_EQ(engine->m_nPlayFrame, 0);
  EXPECT_EQ(engine->m_nLoopsDone, 1);
  engine->Stop();

  engine->m_nPlayFrame = 2;
  const int last = 2;
  doc.RemoveFrames(&last, 1);
  engine->ReloadFrames(doc.GetFrameCount());
  // Two frames remain, so position 2 is brought back to the last valid index, 1.
  EXPECT_EQ(engine->m_nPlayFrame, 1);
}

TEST_F(PlaybackEngineTest, SettingsComeFromTheDocument) {
  Build(2, {MakeFrame(0, 0, 1, {R})});
  struct Case {
    LoopSettings doc;
    BOOL forever;
    LONG count;
  };
  // When the document does not repeat, its forever flag and count are overridden by a single pass.
  // Otherwise both are taken as they are.
  for (const Case& c : {Case{{FALSE, TRUE, 4}, FALSE, 1}, Case{{TRUE, TRUE, 4}, TRUE, 4},
                        Case{{TRUE, FALSE, 3}, FALSE, 3}}) {
    doc.SetLoopSettings(c.doc);
    engine->TakeSettings(&doc);
    EXPECT_EQ(engine->m_bLoopForever, c.forever);
    EXPECT_EQ(engine->m_nRepeatCount, c.count);
  }
  EXPECT_EQ(engine->m_nCanvasWidth, 2);
  EXPECT_EQ(engine->m_nCanvasHeight, 1);
  EXPECT_EQ(engine->m_arrFrames, doc.m_frameList);
}

TEST_F(PlaybackEngineTest, FramesGoneWithoutANoticeAreNeverDrawn) {
  Build(2, {MakeFrame(0, 0, 1, {R}), MakeFrame(1, 0, 1, {G}), MakeFrame(0, 0, 1, {B})});
  engine->Play();
  // The document drops its last two frames (and frees them) without telling the engine.
  const int gone[] = {1, 2};
  doc.RemoveFrames(gone, 2);
  // The position now points at a frame that has been freed. The tick has to notice the shorter
  // list before it touches any frame.
  engine->m_nPlayFrame = 2;
  ASSERT_TRUE(ui.Fire(engine.get(), 0));
  EXPECT_EQ(engine->m_arrFrames.size(), 1u);
  // The tick falls back to the one frame left, which paints only x = 0.
  EXPECT_EQ(Row(host->dc(), 2), (Colors{kRed, kFace}));
  engine->Stop();
}

}  // namespace
