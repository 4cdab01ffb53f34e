// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

#include "platform/gdi/gdi.h"
#include "platform/gdi/scoped.h"
#include "platform/ui/custom_wnd.h"
#include "platform/ui/icons.h"
#include "platform/ui/translations.h"

namespace {

// Checks custom windows through a subclass that fills itself red, so a test can tell OnPaint's
// work from later drawing by reading the backing bitmap. Further tests cover timers, keys, mouse
// capture, text drawing, translations and cursors. Live GDI objects, the capture and the interface
// language are shared by the whole process, so tests measure against a baseline or put the state
// back.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Paints itself red and counts the paints.
class TestWnd : public CCustomWnd {
 public:
  int m_nPaints = 0;
  std::vector<UINT> m_timers;
  UINT m_nLastKey = 0;

  Rgb32 Pixel(int x, int y) { return GetBackingBitmap()->Read(x, y); }

 protected:
  void OnPaint(HDC hdc) override {
    ++m_nPaints;
    RECT rc = GetClientRect();
    HBRUSH brush = CreateSolidBrush(kRed);
    FillRect(hdc, &rc, brush);
    DeleteObject(brush);
  }
  void OnTimer(UINT id) override { m_timers.push_back(id); }
  void OnKeyDown(UINT nChar, UINT, UINT) override { m_nLastKey = nChar; }
};

// repaint paints at once; processEvents then delivers what is still queued, such as the effects of
// a resize.
void Flush(QWidget& w) {
  w.repaint();
  QCoreApplication::processEvents();
}

TEST(CustomWnd, ClientDrawingStaysUntilTheWindowIsInvalidated) {
  TestWnd wnd;
  wnd.resize(40, 30);
  wnd.show();
  Flush(wnd);
  // Showing a window may paint it more than once, so later checks compare with a count taken just
  // before.
  ASSERT_GE(wnd.m_nPaints, 1);
  // A COLORREF keeps red in its lowest byte, so kRed is 0x000000FF and must be converted before it
  // is compared with a bitmap pixel.
  EXPECT_EQ(wnd.Pixel(5, 5), RgbFromColorRef(kRed));

  // A client DC draws over what OnPaint drew, as mouse handlers do for rubber bands.
  HDC hdc = GetDC(wnd.GetSafeHwnd());
  ASSERT_NE(hdc, nullptr);
  HBRUSH blue = CreateSolidBrush(kBlue);
  RECT band{0, 0, 10, 10};
  FillRect(hdc, &band, blue);
  DeleteObject(blue);
  ReleaseDC(wnd.GetSafeHwnd(), hdc);
  const int paints = wnd.m_nPaints;
  Flush(wnd);
  EXPECT_EQ(wnd.m_nPaints, paints) << "showing the backing bitmap must not repaint it";
  EXPECT_EQ(wnd.Pixel(5, 5), RgbFromColorRef(kBlue));

  wnd.Invalidate();
  Flush(wnd);
  EXPECT_EQ(wnd.m_nPaints, paints + 1);
  EXPECT_EQ(wnd.Pixel(5, 5), RgbFromColorRef(kRed));
}

TEST(CustomWnd, ABackingReplacedWhileItsDcIsOutGoesWithThatDc) {
  // The window monkey found these leaking: a resize while a client DC was out could not free
  // the old backing. The sanitizer build's leak checker fails this test if it leaks again.
  {
    // Brushes and stock objects the first paint makes stay for the process.
    TestWnd warm;
    warm.resize(20, 20);
    warm.show();
    Flush(warm);
  }
  // Taken after the warm-up window has gone, so only objects that stay for the process are in the
  // baseline.
  const std::size_t before = g_nLiveGdiObjects.load();
  {
    TestWnd wnd;
    wnd.resize(40, 30);
    wnd.show();
    Flush(wnd);
    HDC held = GetDC(wnd.GetSafeHwnd());
    ASSERT_NE(held, nullptr);
    // The first resize replaces the backing the held DC draws on; the second replaces one made
    // after that DC was handed out.
    for (int w : {60, 80}) {
      wnd.resize(w, 30);
      Flush(wnd);
    }
    EXPECT_GT(g_nLiveGdiObjects.load(), before + 1) << "the held DC keeps the old backing";
    ReleaseDC(wnd.GetSafeHwnd(), held);
    // x = 70 lies outside the 40 and 60 pixel wide backings, so only the 80 pixel one can supply
    // this red.
    EXPECT_EQ(wnd.Pixel(70, 5), RgbFromColorRef(kRed)) << "the new backing is the one shown";
  }
  EXPECT_EQ(g_nLiveGdiObjects.load(), before);
}

TEST(CustomWnd, HandlesOfDeletedWindowsGetNoDc) {
  HWND hwnd;
  {
    TestWnd wnd;
    hwnd = wnd.GetSafeHwnd();
    EXPECT_EQ(CCustomWnd::FromHandle(hwnd), &wnd);
  }
  // hwnd keeps its old value after the window is gone, so both calls must notice that it no longer
  // names one.
  EXPECT_EQ(CCustomWnd::FromHandle(hwnd), nullptr);
  EXPECT_EQ(GetDC(hwnd), nullptr);
}

TEST(CustomWnd, TimersFireOnceAndCanBeKilled) {
  TestWnd wnd;
  wnd.SetTimer(1, 5);
  wnd.SetTimer(2, 5);
  EXPECT_EQ(wnd.GetTimerInterval(1), 5);
  EXPECT_TRUE(wnd.KillTimer(2));
  EXPECT_FALSE(wnd.KillTimer(2));
  // Eight times the interval: a repeating timer would have logged 1 more than once, and a
  // surviving timer 2 would show up as well.
  QTest::qWait(40);
  EXPECT_EQ(wnd.m_timers, std::vector<UINT>{1});
  EXPECT_EQ(wnd.GetTimerInterval(1), -1) << "a timer is one-shot";
}

TEST(CustomWnd, KeysArriveAsVirtualKeys) {
  TestWnd wnd;
  wnd.show();
  QTest::keyClick(&wnd, Qt::Key_Left);
  EXPECT_EQ(wnd.m_nLastKey, 0x25u);
  // The modifier sets the keypad plus apart from the main one; 107 is the virtual key VK_ADD.
  QTest::keyClick(&wnd, Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(wnd.m_nLastKey, 107u);
}

TEST(RasterHost, TextIsDrawnIntoRasterBitmaps) {
  HDC hdc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(CScreenDC().get(), 80, 24);
  HGDIOBJ old = SelectObject(hdc, bmp);
  RECT rc{0, 0, 80, 24};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(hdc, &rc, white);
  DeleteObject(white);
  SetBkMode(hdc, TRANSPARENT);
  EXPECT_GT(DrawText(hdc, "图像预览", -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE), 0);
  int dark = 0;
  // Counts each pixel that isn't pure white, so softened glyph edges count too.
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 80; ++x) dark += bmp->Read(x, y) != 0x00FFFFFF;
  EXPECT_GT(dark, 20) << "no glyph pixels reached the bitmap";
  // The bitmap is deselected first, since GDI doesn't delete one that is still selected into a DC.
  SelectObject(hdc, old);
  DeleteObject(bmp);
  DeleteDC(hdc);
}

TEST(Translations, QtsOwnButtonsFollowTheInterfaceLanguage) {
  ASSERT_TRUE(SetInterfaceLanguage(QStringLiteral("zh")));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"))
      << "qtbase_zh_CN.qm not found in Qt's translations folder";
  ASSERT_TRUE(SetInterfaceLanguage(QStringLiteral("en")));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
  // A refused language must leave the current one in force, as the next check shows.
  EXPECT_FALSE(SetInterfaceLanguage(QStringLiteral("xx")));
  EXPECT_EQ(CurrentInterfaceLanguage(), QStringLiteral("en"));
  // Later tests in this process expect the Chinese texts that main installed.
  ASSERT_TRUE(SetInterfaceLanguage(QStringLiteral("zh")));
}

}  // namespace

namespace {

TEST(CustomWnd, CaptureMovesBetweenWindowsAndEndsWithTheWindow) {
  // On the heap, so the test can delete it while it holds the capture.
  auto* first = new TestWnd;
  TestWnd second;
  first->SetCapture();
  EXPECT_EQ(CWnd::GetCapture(), first);
  second.SetCapture();
  EXPECT_EQ(CWnd::GetCapture(), &second);
  first->SetCapture();
  delete first;
  EXPECT_EQ(CWnd::GetCapture(), nullptr) << "a deleted window must not keep the capture";
  second.SetCapture();
  CWnd::ReleaseCapture();
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST(ProgramCursors, EachResourceHasItsOwnShape) {
  EXPECT_EQ(LoadProgramCursor(IDC_MOVE).shape(), Qt::SizeAllCursor);
  for (unsigned id : {IDC_CROP, IDC_PICK_COLOR}) {
    const QCursor cursor = LoadProgramCursor(id);
    // BitmapCursor is the shape Qt reports for a cursor made from a picture.
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor) << id;
    EXPECT_FALSE(cursor.pixmap().isNull()) << id;
  }
  // Both cursors report the same shape, so differing hot spots show that they aren't one and the
  // same.
  EXPECT_NE(LoadProgramCursor(IDC_CROP).hotSpot(), LoadProgramCursor(IDC_PICK_COLOR).hotSpot());
}

}  // namespace
