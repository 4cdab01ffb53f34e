// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/palette_dlg.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QWheelEvent>

#include "image/dib.h"
#include "model/gif_frame.h"
#include "platform/ui/help_key.h"
#include "res/string_ids.h"
#include "support/dib8_builder.h"

namespace {

// A table of nColors entries, entry i being (i, 2i, 255 - i); pixel (x, y) has index
// (x + y) % nColors.
struct Frame {
  Frame(int w, int h, int nColors = 256) {
    f.SetImage(testsupport::Make8BitDibColors(
        w, h, nColors,
        [](int i) {
          // Blue comes first in an RGBQUAD, so this order yields the red i and blue 255 - i that
          // EntryColor expects.
          return RGBQUAD{BYTE(255 - i), BYTE(2 * i), BYTE(i), 0};
        },
        [nColors](int x, int y) { return static_cast<BYTE>((x + y) % nColors); }));
  }
  CGifFrame f;
};

COLORREF EntryColor(int i) {
  return RGB(i, 2 * i, 255 - i);
}

QPoint Centre(const RECT& r) {
  return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// A cell's centre in grid-window coordinates.
QPoint CellPoint(const CPaletteDlg& d, int index) {
  // GetCellRect answers in dialog coordinates, while clicks and pixel reads on the grid window
  // count from its own corner, so the grid's origin is subtracted.
  const QPoint c = Centre(d.GetCellRect(index));
  return c - QPoint(d.m_rcGrid.left, d.m_rcGrid.top);
}

COLORREF CanvasPixel(CPaletteDlg& d, int x, int y) {
  // The coordinates are those of the canvas's inner client window, the same ones m_rcImage uses.
  // The colour is read before the DC goes back to the window it came from.
  HDC hdc = d.m_wndCanvas.GetClientWnd()->GetDC();
  const COLORREF c = GetPixel(hdc, x, y);
  d.m_wndCanvas.GetClientWnd()->ReleaseDC(hdc);
  return c;
}

bool Inside(const QWidget& outer, const QWidget* w) {
  // geometry() is relative to the widget's parent, so the answer is meaningful only for direct
  // children of outer.
  return QRect(QPoint(0, 0), outer.size()).contains(w->geometry());
}

TEST(PaletteDialog, EditModeLayout) {
  // The first image is smaller than the colour grid and the second exceeds the largest canvas both
  // ways, so the two limits of the layout are both reached.
  for (const auto& [w, h] : {std::pair{32, 32}, std::pair{1000, 800}}) {
    Frame frame(w, h);
    CPaletteDlg dlg(&frame.f, IDS_EDIT_PALETTE, FALSE);
    // Called directly, so the controls are built and placed without the dialog being shown or
    // entering a modal loop.
    ASSERT_TRUE(dlg.OnInitDialog());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("编辑调色板"));
    EXPECT_EQ(GetHelpContext(&dlg), 0x20084u);
    ASSERT_NE(dlg.m_pChange, nullptr);
    EXPECT_EQ(dlg.m_pChange->text(), QStringLiteral("更改颜色(&C)"));
    EXPECT_EQ(dlg.m_pIndexLabel->text(), QStringLiteral("颜色:"));
    EXPECT_EQ(dlg.m_pIndex->text(), QStringLiteral("0"));
    EXPECT_EQ(dlg.m_pOK->text(), QStringLiteral("确定(&O)"));
    EXPECT_EQ(dlg.m_pCancel->text(), QStringLiteral("取消"));

    const RECT& grid = dlg.m_rcGrid;
    EXPECT_EQ(grid.right - grid.left, 16 * dlg.m_cxCell);
    EXPECT_EQ(grid.bottom - grid.top, 16 * dlg.m_cyCell);
    const QRect canvas = dlg.m_wndCanvas.geometry();
    EXPECT_EQ(canvas, QRect(dlg.m_rcCanvas.left, dlg.m_rcCanvas.top,
                            dlg.m_rcCanvas.right - dlg.m_rcCanvas.left,
                            dlg.m_rcCanvas.bottom - dlg.m_rcCanvas.top));
    const bool large = w > 600;
    if (large) {
      EXPECT_EQ(canvas.size(), QSize(600, 440));
    } else {
      // A small image doesn't shrink the canvas below the grid; both keep the same height and
      // width.
      EXPECT_EQ(canvas.width(), grid.right - grid.left);
      EXPECT_EQ(canvas.height(), grid.bottom - grid.top);
    }
    // The dialog is not shown here, so isVisible() would be false for each bar; isVisibleTo()
    // tells whether it would appear along with the dialog.
    EXPECT_EQ(dlg.m_wndCanvas.GetScrollBar(SB_HORZ)->isVisibleTo(&dlg), large);
    EXPECT_EQ(dlg.m_wndCanvas.GetScrollBar(SB_VERT)->isVisibleTo(&dlg), large);

    // Every control lies inside the dialog, and the zoom bar holds its three buttons.
    for (const QWidget* c : std::initializer_list<const QWidget*>{
             dlg.m_pChange, dlg.m_pOK, dlg.m_pCancel, dlg.m_pIndex, dlg.m_pIndexLabel, dlg.m_pLine,
             dlg.m_wndZoomBar, &dlg.m_wndCanvas})
      EXPECT_TRUE(Inside(dlg, c)) << c->metaObject()->className();
    QStringList tips;
    // The order matters as well as the texts, since the zoom test picks these actions by position.
    for (QAction* a : dlg.m_wndZoomBar->actions()) tips << a->toolTip();
    EXPECT_EQ(tips, (QStringList{"放大", "缩小", "实际像素"}));
  }
}

TEST(PaletteDialog, TransparentModeStartsWithoutSelection) {
  Frame frame(20, 10, 16);
  CPaletteDlg dlg(&frame.f, IDS_SELECT_TRANSPARENT, TRUE);
  dlg.OnInitDialog();
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("选择透明色"));
  EXPECT_EQ(dlg.m_pChange, nullptr);
  // Searches the real child buttons as well, so a change button that was created but not kept in
  // m_pChange would still be found.
  for (const QPushButton* b : dlg.findChildren<QPushButton*>())
    EXPECT_NE(b->text(), QStringLiteral("更改颜色(&C)"));
  EXPECT_EQ(GetHelpContext(&dlg), 0x20E24u);
  EXPECT_EQ(dlg.m_nSelIndex, -1);
  // Having no selection is shown as the plain number, not as an empty text.
  EXPECT_EQ(dlg.m_pIndex->text(), QStringLiteral("-1"));

  // A black cell past the 16 entries is ignored; a coloured one is chosen.
  QTest::mouseClick(dlg.m_pGrid, Qt::LeftButton, {}, CellPoint(dlg, 100));
  // Index 100 has a cell in the 16 x 16 grid but no entry among the 16 colours, so the click must
  // leave the selection at -1.
  EXPECT_EQ(dlg.m_nSelIndex, -1);
  QTest::mouseClick(dlg.m_pGrid, Qt::LeftButton, {}, CellPoint(dlg, 5));
  EXPECT_EQ(dlg.m_nSelIndex, 5);
  EXPECT_EQ(dlg.m_pIndex->text(), QStringLiteral("5"));
  // A click is a press and a release, and the capture taken by the press has to be gone after it.
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST(PaletteDialog, PressOnCellShowsItsPixelsUntilRelease) {
  Frame frame(8, 8);
  CPaletteDlg dlg(&frame.f, IDS_SELECT_TRANSPARENT, TRUE);
  dlg.OnInitDialog();
  // Paints the canvas now, so the pixels read below come from a finished picture and not from an
  // unpainted window.
  dlg.m_wndCanvas.RedrawErased();
  const RECT img = dlg.m_wndCanvas.m_rcImage;
  // Pixel (3, 0) has index 3, pixel (2, 0) index 2.
  EXPECT_EQ(CanvasPixel(dlg, img.left + 3, img.top), EntryColor(3));

  // The handler is called directly so that the state between press and release can be examined. It
  // takes dialog coordinates, so the cell's centre is passed without the shift CellPoint makes.
  dlg.OnLButtonDown(0, POINT{Centre(dlg.GetCellRect(3)).x(), Centre(dlg.GetCellRect(3)).y()});
  EXPECT_EQ(CWnd::GetCapture(), static_cast<CWnd*>(&dlg));
  // All pixels with the pressed index change to the button face colour, not only one: (3, 0) and
  // (2, 1) both have index 3, while (2, 0) has index 2 and keeps its colour.
  EXPECT_EQ(CanvasPixel(dlg, img.left + 3, img.top), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(CanvasPixel(dlg, img.left + 2, img.top + 1), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(CanvasPixel(dlg, img.left + 2, img.top), EntryColor(2));
  // The release is away from the cell, yet the canvas is restored and entry 3 stays selected, so
  // the place of the release doesn't decide the choice.
  dlg.OnLButtonUp(0, POINT{0, 0});
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  EXPECT_EQ(CanvasPixel(dlg, img.left + 3, img.top), EntryColor(3));
  EXPECT_EQ(dlg.m_nSelIndex, 3);
}

TEST(PaletteDialog, ClickOnTheCanvasPicksThePixelsIndex) {
  Frame frame(8, 8);
  CPaletteDlg dlg(&frame.f, IDS_EDIT_PALETTE, FALSE);
  dlg.OnInitDialog();
  CCustomWnd* client = dlg.m_wndCanvas.GetClientWnd();
  const RECT img = dlg.m_wndCanvas.m_rcImage;
  // The pixel (4, 3) has index 4 + 3 = 7, which the canvas must pass back to the dialog as the new
  // selection.
  QTest::mouseClick(client, Qt::LeftButton, {}, QPoint(img.left + 4, img.top + 3));
  EXPECT_EQ(dlg.m_nSelIndex, 7);
  EXPECT_EQ(dlg.m_pIndex->text(), QStringLiteral("7"));
  // Outside the image nothing is picked.
  QTest::mouseClick(client, Qt::LeftButton, {}, QPoint(img.left - 1, img.top));
  EXPECT_EQ(dlg.m_nSelIndex, 7);
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST(PaletteDialog, ColourChangesAreRecordedAndShown) {
  Frame frame(8, 8);
  CPaletteDlg dlg(&frame.f, IDS_EDIT_PALETTE, FALSE);
  dlg.OnInitDialog();
  std::vector<COLORREF> asked;
  std::vector<COLORREF> answers{RGB(10, 20, 30), RGB(40, 50, 60)};
  bool accept = false;
  // Stands in for the colour dialog and notes the colour each call starts from. It captures the
  // locals by reference, so they have to outlive its use. The first call is refused before answers
  // is read; from then on asked.size() - 2 picks the answer, so the second call gets answers[0]
  // and the third answers[1].
  dlg.SetColorPrompt([&](COLORREF initial, COLORREF* chosen) {
    asked.push_back(initial);
    if (!accept) return false;
    *chosen = answers[asked.size() - 2];
    return true;
  });
  dlg.OnPaletteIndexPicked(6);
  dlg.OnChangeColor();  // cancelled: nothing changes
  EXPECT_TRUE(dlg.m_arrChanges.empty());
  accept = true;
  // One change goes through the button and the next through the handler, so the button's
  // connection is covered too.
  QTest::mouseClick(dlg.m_pChange, Qt::LeftButton);
  dlg.OnChangeColor();
  // The third prompt starts from the colour chosen in the second, not from the frame's, because
  // the dialog offers its working colour.
  EXPECT_EQ(asked, (std::vector<COLORREF>{EntryColor(6), EntryColor(6), RGB(10, 20, 30)}));
  ASSERT_EQ(dlg.m_arrChanges.size(), 2u);
  EXPECT_EQ(dlg.m_arrChanges[1]->peOld.peRed, 10);
  EXPECT_EQ(dlg.m_arrChanges[1]->peNew.peGreen, 50);

  // The canvas and the cell show the new colour; the frame keeps its own.
  dlg.m_wndCanvas.RedrawErased();
  const RECT img = dlg.m_wndCanvas.m_rcImage;
  // Pixel (6, 0) has index 6, so the second new colour must reach the work image as well as the
  // grid cell.
  EXPECT_EQ(CanvasPixel(dlg, img.left + 6, img.top), RGB(40, 50, 60));
  HDC grid = dlg.m_pGrid->GetDC();
  const QPoint cell = CellPoint(dlg, 6);
  EXPECT_EQ(GetPixel(grid, cell.x(), cell.y()), RGB(40, 50, 60));
  dlg.m_pGrid->ReleaseDC(grid);
  BYTE v = 0;
  ASSERT_TRUE(GetDIBPixel(frame.f.m_hDIB, 0, 6, &v));
  HPALETTE framePal = CreateDIBPalette(frame.f.m_hDIB);
  PALETTEENTRY e{};
  GetPaletteEntries(framePal, 6, 1, &e);
  DeleteObject(framePal);
  // Red is still 6 in a palette built from the frame's image, so the changes have stayed in the
  // dialog's copies.
  EXPECT_EQ(e.peRed, 6);
}

TEST(PaletteDialog, EscapeAndCancelDiscard) {
  Frame frame(8, 8);
  for (int way = 0; way < 2; ++way) {
    CPaletteDlg dlg(&frame.f, IDS_EDIT_PALETTE, FALSE);
    dlg.OnInitDialog();
    // open() shows the dialog and returns at once, unlike exec(), so the test can send the key or
    // the click itself.
    dlg.open();
    if (way == 0)
      QTest::keyClick(&dlg, Qt::Key_Escape);
    else
      QTest::mouseClick(dlg.m_pCancel, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    // Rejected is also the result a dialog has before it is closed, so it is the hidden window
    // that proves the key or the button worked.
    EXPECT_FALSE(dlg.isVisible());
  }
  CPaletteDlg ok(&frame.f, IDS_EDIT_PALETTE, FALSE);
  ok.OnInitDialog();
  ok.open();
  QTest::mouseClick(ok.m_pOK, Qt::LeftButton);
  EXPECT_EQ(ok.result(), QDialog::Accepted);
}

TEST(PaletteDialog, ZoomButtonsDriveTheCanvas) {
  Frame frame(100, 100);
  CPaletteDlg dlg(&frame.f, IDS_EDIT_PALETTE, FALSE);
  dlg.OnInitDialog();
  const QList<QAction*> actions = dlg.m_wndZoomBar->actions();
  ASSERT_EQ(actions.size(), 3);
  actions[0]->trigger();
  actions[0]->trigger();
  // Two steps of 100 from the starting 100 percent. The last action goes back to 100 whatever the
  // zoom was.
  EXPECT_EQ(dlg.m_wndCanvas.m_nZoom, 300);
  actions[1]->trigger();
  EXPECT_EQ(dlg.m_wndCanvas.m_nZoom, 200);
  actions[2]->trigger();
  EXPECT_EQ(dlg.m_wndCanvas.m_nZoom, 100);
  // The scroll bar's own steps give way to the canvas's: a line is 10 pixels.
  actions[0]->trigger();
  // With the trigger before and the one after, the zoom is 400 and the 100-pixel image is 400
  // pixels high, which must exceed the canvas for the vertical bar to appear.
  actions[0]->trigger();
  actions[0]->trigger();
  QScrollBar* bar = dlg.m_wndCanvas.GetScrollBar(SB_VERT);
  ASSERT_TRUE(bar->isVisibleTo(&dlg));
  // The action goes through the bar as a click on its arrow would; afterwards the bar and the
  // canvas have to agree on the position.
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(dlg.m_wndCanvas.m_nScrollY, 10);
  EXPECT_EQ(bar->value(), 10);
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  // A page moves by the visible height less one line of 10 pixels, so a strip of the old view
  // remains, and it stops at the largest scroll position.
  EXPECT_EQ(dlg.m_wndCanvas.m_nScrollY,
            std::min(dlg.m_wndCanvas.m_nMaxScrollY, 10 + dlg.m_wndCanvas.m_cyPage - 10));
  EXPECT_EQ(bar->value(), dlg.m_wndCanvas.m_nScrollY);
  // The wheel over the picture scrolls it back up.
  const int before = dlg.m_wndCanvas.m_nScrollY;
  // A positive delta of 120 is one notch of the wheel away from the user, which scrolls up. The
  // steps above have already moved the canvas down, so there is room for the position to fall.
  QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  // sendEvent delivers the event before it returns, so the new position can be checked without
  // running the event loop.
  QApplication::sendEvent(&dlg.m_wndCanvas, &wheel);
  EXPECT_LT(dlg.m_wndCanvas.m_nScrollY, before);
  EXPECT_EQ(bar->value(), dlg.m_wndCanvas.m_nScrollY);
}

}  // namespace
