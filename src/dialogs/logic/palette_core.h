// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The toolkit-free half of the palette dialog: the layout computed from the template's
// placeholders, the 16 x 16 grid of palette cells and its drawing, the working copies of the
// frame's image and palette, and the record of colour changes. The dialog window
// (CPaletteDlg) derives from it and adds the controls, the canvas and the colour dialog.

#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/memory/global_memory.h"

class CGifFrame;

// One colour change made in the dialog; owned by the dialog's m_arrChanges.
struct PALETTECHANGE {
  int nIndex;
  PALETTEENTRY peOld;  // the entry before the change
  PALETTEENTRY peNew;  // the entry after it, flags 0
};

constexpr int kPaletteGridCells = 16;
// The canvas never grows past this for a large image...
constexpr int kPaletteCanvasMaxWidth = 600;
constexpr int kPaletteCanvasMaxHeight = 440;
// ...and its zoom toolbar sits this far under its right end.
constexpr int kZoomBarWidth = 70;
constexpr int kZoomBarHeight = 24;
constexpr int kZoomBarGap = 5;

// The dialog's client rectangles, before (the template) and after the layout.
struct PALETTELAYOUT {
  SIZE client;
  RECT canvas;  // placeholder 1008
  RECT grid;    // placeholder 1007
  RECT change;  // button 1015
  RECT ok;
  RECT cancel;  // button 1055
  RECT label;   // 1084
  RECT value;   // 1083
  RECT line;    // 1089
  RECT zoomBar;
  int cxCell;
  int cyCell;
};

// Lays the dialog out around an image of the given size: a grid of exactly 16 x 16 cells, a
// canvas as large as the image within 600 x 440 but not smaller than the grid, nBelowCanvas
// pixels of client under the canvas, and every control following its edges.
PALETTELAYOUT ComputePaletteLayout(const PALETTELAYOUT& tmpl, int nImageWidth, int nImageHeight,
                                   int nBelowCanvas);

enum : int { kHitGrid = 0, kHitOther = 1, kHitCanvas = 2 };

class CPaletteDlgCore {
 public:
  CPaletteDlgCore(CGifFrame* pFrame, BOOL bPickMode);
  // Deletes the working palette and image and every change record.
  virtual ~CPaletteDlgCore();
  CPaletteDlgCore(const CPaletteDlgCore&) = delete;
  CPaletteDlgCore& operator=(const CPaletteDlgCore&) = delete;

  // The working palette and image from the frame, and the colours of the grid.
  BOOL MakeWorkingCopies();
  // The pens of the sunken cell edges, in the current system colours.
  void CreatePens();

  RECT GetCellRect(int nIndex) const;
  int IndexFromPoint(POINT pt) const;
  int HitZone(POINT pt) const;
  // A negative index has no cell and draws nothing.
  void DrawCell(HDC hdc, int nIndex, BOOL bSelected);
  // Every cell that meets rcUpdate; the selected one framed.
  void PaintGrid(HDC hdc, const RECT& rcUpdate);
  // Moves the selection, redrawing the old and the new cell.
  void SelectIndex(HDC hdc, int nIndex);

  // Records a change of the selected index to the colour and puts it in the working palette.
  PALETTECHANGE* RecordColorChange(COLORREF color);
  // Gives the working image the selected index's new colour; FALSE when it cannot be locked.
  BOOL RebuildWorkImage();

  CGifFrame* m_pFrame;
  HPALETTE m_hPal = nullptr;
  HDIB m_hWorkDIB = nullptr;
  int m_nSelIndex = 0;
  BOOL m_bPickMode;
  COLORREF m_colors[256]{};
  int m_nColors = 0;
  RECT m_rcGrid{};
  int m_cxCell = 1;
  int m_cyCell = 1;
  RECT m_rcCanvas{};
  HPEN m_penLight = nullptr;
  HPEN m_penShadow = nullptr;
  int m_nImageWidth = 0;
  int m_nImageHeight = 0;
  std::vector<PALETTECHANGE*> m_arrChanges;
};
