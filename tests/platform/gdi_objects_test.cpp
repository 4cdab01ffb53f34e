// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/gdi.h"
#include "platform/gdi_test_util.h"

using gditest::Canvas;

namespace {

// Checks the lifetime rules of GDI objects, then compatible bitmaps, system colours and text
// output. A bitmap selected in a memory DC can be neither deleted nor selected in a second one
// until something replaces it, so tests keep what SelectObject returns and put it back before
// deleting. System colours and the text renderer are shared by the whole process, so the tests
// that change them reset them at the end.
TEST(GdiObjects, SelectionReturnsTheOldObjectAndProtectsIt) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap(2, 2, 1, 32, nullptr);
  HGDIOBJ stockBitmap = SelectObject(dc, bmp);
  ASSERT_NE(stockBitmap, nullptr);
  EXPECT_EQ(DeleteObject(bmp), FALSE) << "still selected";
  HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other, bmp), nullptr) << "one DC at a time";
  // Window DCs share their window's surface: one held by a handler does not lock out another.
  HDC window = CreateCompatibleDC(nullptr);
  // Marks the DC as a window DC; this has to happen before the selection, which would otherwise be
  // refused as it was for other.
  window->screen = true;
  ASSERT_NE(SelectObject(window, bmp), nullptr);
  SetPixel(window, 1, 1, RGB(9, 8, 7));
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(9, 8, 7));
  // Gives up only this DC's hold on the bitmap; the first DC still has it.
  EXPECT_TRUE(DeleteDC(window));
  EXPECT_EQ(DeleteObject(bmp), FALSE) << "still selected in the first DC";
  EXPECT_EQ(SelectObject(dc, stockBitmap), bmp);
  EXPECT_EQ(DeleteObject(bmp), TRUE);

  HPEN pen = CreatePen(PS_SOLID, 2, RGB(1, 2, 3));
  EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(DeleteObject(pen), TRUE) << "DeleteDC deselects";
  // Deleting a stock object reports success but has no effect.
  EXPECT_EQ(DeleteObject(GetStockObject(WHITE_BRUSH)), TRUE);
  EXPECT_NE(GetStockObject(WHITE_BRUSH), nullptr) << "stock objects are never freed";
  DeleteDC(other);
}

TEST(GdiObjects, CompatibleBitmapsFollowTheirDc) {
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP fromMemory = CreateCompatibleBitmap(mem, 3, 2);  // holds its monochrome stock bitmap
  // Colour bitmaps have to be requested from the screen DC; a fresh memory DC would give a
  // monochrome one.
  HBITMAP fromScreen = CreateCompatibleBitmap(screen, 3, 2);
  BITMAP bm{};
  ASSERT_EQ(GetObject(fromMemory, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmBitsPixel, 1);
  GetObject(fromScreen, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  EXPECT_EQ(bm.bmWidth, 3);
  EXPECT_EQ(bm.bmHeight, 2);
  EXPECT_EQ(CreateCompatibleBitmap(screen, 0, 5), nullptr);

  int stride = 0;
  std::uint32_t* px = GetBitmapPixels(fromScreen, &stride);
  ASSERT_NE(px, nullptr);
  // The stride is in bytes, 3 pixels of 4 each, whereas px steps in whole pixels, so a row is 3
  // elements.
  EXPECT_EQ(stride, 12);
  HGDIOBJ old = SelectObject(mem, fromScreen);
  SetPixel(mem, 2, 1, RGB(0x12, 0x34, 0x56));
  // COLORREF keeps red in its lowest byte, but the stored pixel has red above green and blue, so
  // the byte order is reversed on the way.
  EXPECT_EQ(px[1 * 3 + 2], 0x00123456u) << "0x00RRGGBB, top row first";
  SelectObject(mem, old);
  // A monochrome bitmap has no 32-bit pixels to hand out.
  EXPECT_EQ(GetBitmapPixels(fromMemory, &stride), nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
  DeleteObject(fromMemory);
  DeleteObject(fromScreen);
  DeleteDC(mem);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

TEST(GdiObjects, SystemColoursStartClassicAndFollowTheSetter) {
  // Starts from the defaults whatever ran earlier in the process.
  ResetSysColors();
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
  EXPECT_EQ(GetSysColor(COLOR_3DFACE), RGB(192, 192, 192));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 0, 128));
  EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(128, 128, 128));
  // Fetched before the colour changes, so the fill below proves that the brush looks its colour up
  // when it paints.
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  int idx = COLOR_BTNFACE;
  COLORREF c = RGB(239, 239, 239);
  SetSysColors(1, &idx, &c);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), c);
  Canvas canvas(1, 1);
  RECT r{0, 0, 1, 1};
  FillRect(canvas.dc, &r, face);
  EXPECT_EQ(canvas.At(0, 0), c) << "the brush follows the table";
  EXPECT_EQ(GetSysColorBrush(99), nullptr);
  ResetSysColors();
}

// Keeps a copy of the last request for inspection after the call. The fixed results, a height of
// 13 and 7 pixels per character, are easy to recognise when they come back through DrawText and
// GetTextExtentPoint32.
class RecordingRenderer : public ITextRenderer {
 public:
  int Draw(const TextRequest& r) override {
    text = std::string(r.text);
    rect = r.rect;
    clip = r.clip;
    format = r.format;
    return 13;
  }
  SIZE Measure(const FontObject*, std::string_view t) override {
    return SIZE{static_cast<LONG>(t.size()) * 7, 13};
  }
  std::string text;
  RECT rect{}, clip{};
  UINT format = 0;
};

TEST(GdiObjects, TextGoesToTheInstalledRendererInDevicePixels) {
  Canvas c(50, 40);
  RECT r{0, 0, 20, 10};
  SetTextRenderer(nullptr);
  EXPECT_EQ(DrawText(c.dc, "frame1", -1, &r, DT_CENTER), 0) << "skipped without a renderer";

  RecordingRenderer rec;
  SetTextRenderer(&rec);
  // Shifts logical coordinates by +5 and +3, so the rectangle's left edge 0 becomes 5 and its
  // right edge 20 becomes 25.
  SetWindowOrgEx(c.dc, -5, -3, nullptr);
  // The length of 6 cuts off the last character.
  EXPECT_EQ(DrawText(c.dc, "frame12", 6, &r, DT_CENTER | DT_SINGLELINE), 13);
  EXPECT_EQ(rec.text, "frame1");
  EXPECT_EQ(rec.rect.left, 5);
  EXPECT_EQ(rec.rect.top, 3);
  EXPECT_EQ(rec.clip.right, 25) << "clipped to the rectangle";
  DrawText(c.dc, "x", 1, &r, DT_NOCLIP);
  EXPECT_EQ(rec.clip.right, 50) << "only the bitmap limits it";
  SIZE size{};
  GetTextExtentPoint32(c.dc, "abc", 3, &size);
  EXPECT_EQ(size.cx, 21);
  // The renderer is a local object, so it is uninstalled before it goes out of scope.
  SetTextRenderer(nullptr);
}

}  // namespace
