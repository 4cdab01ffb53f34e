// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The contact sheet's page maths, toolkit-free: every frame at its real canvas size (one
// logical unit is one screen pixel of physical size), a grid of frames per page with the title
// above, and frames wider or taller than the page spread over neighbouring pages.
//
// The page count and each page's slice come from one grid of one page, so every frame is
// printed exactly once whatever printer or paper was chosen.

#include <string>

#include "platform/gdi/gdi.h"

// Kept for a whole print job.
struct PRINTLAYOUT {
  int nPagesAcross = 1;   // pages side by side for one frame's width
  int nPagesDown = 1;     // pages for all rows of frames
  std::string strTitle;   // the document title, UTF-8
  int nCols = 1;          // frames across one page
  int nRows = 1;          // rows of frames on one page
  int nUsableWidth = 0;   // the page's width for frames: where a wide frame is cut
  int nUsableHeight = 0;  // the page's height for frames: where a tall row is cut
  int nSlicesDown = 1;    // pages one row of frames takes down (a canvas taller than a page)
};

// Space the sheet keeps free on every page, in logical units: on the right, and at the bottom
// (the title above the first row takes the top).
constexpr int kPrintRightReserve = 20;
constexpr int kPrintBottomReserve = 70;
// Room around each frame: 10 across, 30 down (its label above it).
constexpr int kPrintFrameGapX = 10;
constexpr int kPrintFrameGapY = 30;

// The layout of nFrames frames of a W × H canvas on pages whose drawing rectangle is
// pageWidth × pageHeight logical units.
PRINTLAYOUT ComputePrintLayout(int pageWidth, int pageHeight, int nCanvasWidth, int nCanvasHeight,
                               int nFrames);
int PrintPageCount(const PRINTLAYOUT& layout);

// What page p (from 1) shows of the whole sheet: the window origin to set and the clip
// rectangle in sheet coordinates.
struct PRINTSLICE {
  POINT ptWindowOrg;
  RECT rcClip;
};
PRINTSLICE ComputePrintSlice(const PRINTLAYOUT& layout, int nCanvasWidth, int nCanvasHeight,
                             int nPage);

// Where frame i lies on the sheet (canvas-sized, its label just above).
RECT PrintFrameRect(const PRINTLAYOUT& layout, int nCanvasWidth, int nCanvasHeight, int nIndex);

// The label of frame i that fits nWidth logical units in the DC's font: "frame12", else just
// "12", else nothing.
std::string FitPrintLabel(HDC hdc, int nIndex, int nWidth);

// A job of more pages than this is asked about (or, without anyone to ask, refused): a tiny
// file with a huge canvas would otherwise print thousands of blank pages.
constexpr int kDefaultMaxPrintPages = 500;
// 0 restores the default.
void SetMaxPrintPages(int nPages);
int GetMaxPrintPages();

// Greatest common divisor reduction of a ratio; a = 0 leaves both as they are.
void ReduceRatio(int& a, int& b);

// The screen's dots per inch, read once from a screen DC and remembered.
int GetScreenDpiX();
int GetScreenDpiY();

// The printable page in logical units (screen pixels), cut down to a multiple of 10. Kind 0
// asks the printer DC (physical page minus twice the physical offsets); kind 0 with no DC, or
// kind 1, gives a fixed page of 760 × 1088 at 600 dots per inch.
void GetPrintablePageSize(HDC hdcPrinter, int nKind, int* pWidth, int* pHeight);

// The page a job lays out on: the printable page, never more than the printer's drawing
// rectangle (margins need not be even), in logical units.
void GetPrintableSheetSize(HDC hdcPrinter, int* pWidth, int* pHeight);

// Sets the printing map: one logical unit is one screen pixel of physical size.
void PreparePrinterDC(HDC hdc);
