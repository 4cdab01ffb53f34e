// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <climits>

#include "preview/layout/preview_layout.h"

namespace {

// A template laid out at 160 × 136 client pixels with a 4-pixel frame and a 24-pixel caption.
PreviewInitRects Template() {
  // All rectangles share one coordinate space with the client origin at (100, 100). Results other
  // than the window are relative to the client area, so the label top of 173 comes back as 73.
  PreviewInitRects t{};
  t.rcWindow = RECT{96, 76, 264, 240};
  t.rcClient = RECT{100, 100, 260, 236};
  t.rcBox = RECT{104, 104, 256, 167};
  // The placeholder is 12 × 12. Growth in height is measured against it.
  t.rcImage = RECT{176, 134, 188, 146};
  t.rcLabel = RECT{104, 173, 256, 186};
  t.rcSlider = RECT{104, 188, 256, 206};
  t.rcOK = RECT{124, 214, 241, 230};
  return t;
}

void ExpectRect(const RECT& r, const RECT& want, const char* what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(r.left, want.left);
  EXPECT_EQ(r.top, want.top);
  EXPECT_EQ(r.right, want.right);
  EXPECT_EQ(r.bottom, want.bottom);
}

TEST(PreviewLayout, SmallCanvasKeepsTheTemplateAndCentresTheImage) {
  const PreviewLayout l = ComputePreviewLayout(Template(), POINT{50, 60}, 8, 8);
  // The window keeps its 168 × 164 size and only moves to the requested point.
  ExpectRect(l.rcWindow, {50, 60, 218, 224}, "window");
  // Centred on the label's span: (4 + 156) / 2 = 80, less half of 8, gives 76.
  ExpectRect(l.rcImage, {76, 34, 84, 42}, "image");
  // There are 30 pixels from the box top to the image, so the bottom is 42 + 30 = 72.
  ExpectRect(l.rcBox, {2, 4, 158, 72}, "box: as much room below the image as above");
  ExpectRect(l.rcLabel, {4, 73, 156, 86}, "label");
  ExpectRect(l.rcSlider, {4, 88, 156, 106}, "slider");
  // Keeps its width of 117 but moves right to end at 156, level with the label and the toolbar.
  ExpectRect(l.rcOK, {39, 114, 156, 130}, "ok");
  ExpectRect(l.rcToolbar, {10, 106, 156, 130}, "toolbar");

  // Lower than the placeholder: no shrinking either.
  const PreviewLayout flat = ComputePreviewLayout(Template(), POINT{50, 60}, 40, 1);
  ExpectRect(flat.rcWindow, {50, 60, 218, 224}, "flat window");
}

TEST(PreviewLayout, LargeCanvasGrowsTheWindowWithTenPixelsEachSide) {
  const PreviewLayout l = ComputePreviewLayout(Template(), POINT{0, 0}, 300, 200);
  // Width grows by 300 + 2 * 10 - 152, the label's width, which is 168. Height grows by 200 - 12 =
  // 188.
  ExpectRect(l.rcWindow, {0, 0, 168 + 168, 164 + 188}, "window");
  ExpectRect(l.rcImage, {14, 34, 314, 234}, "image");
  EXPECT_EQ(l.rcImage.left - l.rcLabel.left, 10);
  EXPECT_EQ(l.rcLabel.right - l.rcImage.right, 10);
  ExpectRect(l.rcBox, {2, 4, 326, 264}, "box");
  // The controls below keep their distance to the bottom of the grown content.
  ExpectRect(l.rcLabel, {4, 261, 324, 274}, "label");
  // The small layout's toolbar shifted by the full growth: 10 + 168 and 106 + 188.
  ExpectRect(l.rcToolbar, {178, 294, 324, 318}, "toolbar");
}

TEST(PreviewStepping, SliderCodesAndToolbarCommandsStayInRange) {
  struct SliderCase {
    int code, pos, current, count, want;
  };
  // A page is 5 frames, clamped at both ends: 3 back gives 0, 8 forward gives 9. Codes that do not
  // move keep the current frame, an empty list gives 0, and stepping from INT_MAX must clamp to 9
  // rather than overflow.
  const SliderCase slider[] = {
      {TB_LINEUP, 0, 3, 10, 2},         {TB_LINEDOWN, 0, 3, 10, 4}, {TB_PAGEUP, 0, 3, 10, 0},
      {TB_PAGEDOWN, 0, 3, 10, 8},       {TB_PAGEDOWN, 0, 8, 10, 9}, {TB_THUMBPOSITION, 6, 3, 10, 6},
      {TB_THUMBTRACK, 40, 3, 10, 9},    {TB_TOP, 0, 3, 10, 0},      {TB_BOTTOM, 0, 3, 10, 9},
      {TB_ENDTRACK, 7, 3, 10, 3},       {42, 7, 3, 10, 3},          {TB_LINEDOWN, 0, 0, 0, 0},
      {TB_LINEDOWN, 0, INT_MAX, 10, 9},
  };
  for (const SliderCase& c : slider) {
    EXPECT_EQ(SliderPlayFrame(c.code, c.pos, c.current, c.count), c.want)
        << "code " << c.code << " from " << c.current;
  }
  struct ToolCase {
    UINT id;
    int current, count, want;
  };
  // Stepping stops at the ends instead of wrapping, and an id that is no stepping command leaves
  // frame 4 as it is.
  const ToolCase tools[] = {
      {ID_PREVIEW_REWIND, 4, 6, 0},
      {ID_PREVIEW_PREV, 4, 6, 3},
      {ID_PREVIEW_PREV, 0, 6, 0},
      {ID_PREVIEW_NEXT, 4, 6, 5},
      {ID_PREVIEW_NEXT, 5, 6, 5},
      {ID_PREVIEW_LAST, 1, 6, 5},
      {57650, 4, 6, 4},
  };
  for (const ToolCase& c : tools) {
    EXPECT_EQ(ToolbarPlayFrame(c.id, c.current, c.count), c.want) << "id " << c.id;
  }
}

}  // namespace
