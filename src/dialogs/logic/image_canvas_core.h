// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The toolkit-free half of the palette dialog's image canvas: the zoom ladder, the scroll
// ranges and steps, the placement of the zoomed image, the hit test from a client point to a
// palette index, and the drawing on the software raster. The window half (CImageCanvas) adds
// the scroll bars and the mouse, so everything here is tested without a display.

#include "platform/gdi/gdi.h"
#include "platform/memory/global_memory.h"

// Scroll-bar request codes.
enum : int {
  SB_LINEUP = 0,
  SB_LINELEFT = 0,
  SB_LINEDOWN = 1,
  SB_LINERIGHT = 1,
  SB_PAGEUP = 2,
  SB_PAGELEFT = 2,
  SB_PAGEDOWN = 3,
  SB_PAGERIGHT = 3,
  SB_THUMBPOSITION = 4,
  SB_THUMBTRACK = 5,
  SB_TOP = 6,
  SB_BOTTOM = 7,
  SB_ENDSCROLL = 8,
};
enum : int { SB_HORZ = 0, SB_VERT = 1 };

constexpr int kCanvasMinZoom = 20;
constexpr int kCanvasLineStep = 10;
// Zooming in stops before a side of the zoomed picture would pass this many pixels.
constexpr int kCanvasMaxZoomedSide = 1 << 30;

// The canvas ladder: 20, 40, 60, 80, 100, then 200, 300, ... without an upper limit.
int CanvasZoomInStep(int zoom);
// 20 stays 20.
int CanvasZoomOutStep(int zoom);
// The position a scroll request leads to, from position pos with the given page and maximum;
// pos itself for a code that does not scroll.
int CanvasScrollStep(int code, int pos, int thumb, int page, int maximum);

// What the scroll bars show.
struct CANVASBARS {
  BOOL bHorz;  // the horizontal bar shows
  BOOL bVert;
};

class CImageCanvasCore {
 public:
  CImageCanvasCore() = default;
  virtual ~CImageCanvasCore() = default;
  CImageCanvasCore(const CImageCanvasCore&) = delete;
  CImageCanvasCore& operator=(const CImageCanvasCore&) = delete;

  // Borrows the image and the palette (the caller keeps them alive) and lays out the bars.
  void SetSource(BOOL bPickMode, HDIB hDIB, HPALETTE hPal, int nImageWidth, int nImageHeight,
                 int cxClient, int cyClient);
  // Page sizes, maxima and bar visibility for bars of the given thickness.
  CANVASBARS ComputeScrollBars(int cyHScroll, int cxVScroll);

  int ZoomedWidth() const { return Zoomed(m_nImageWidth); }
  int ZoomedHeight() const { return Zoomed(m_nImageHeight); }
  // Where the zoomed image lies in logical (scrolled) coordinates; also stored in m_rcImage.
  RECT PlaceImage();

  // One zoom step; FALSE when the zoom stays. The scroll positions follow in proportion, the
  // bars are updated and the image is drawn (through the buffer when it got smaller).
  BOOL ZoomIn();
  BOOL ZoomOut();
  BOOL ZoomActual();
  // A scroll request on one axis; FALSE when the position stays.
  BOOL Scroll(int nBar, int nCode, int nThumb);

  // The zoomed image on hdc at the scroll position; with bErase through one off-screen buffer
  // that also clears what lies around it in the button-face colour.
  void DrawImage(HDC hdc, BOOL bErase);
  // The palette index under a client point, or -1.
  int HitTestPixel(int x, int y) const;
  // The image with every pixel of nIndex in the button-face colour; the image is unchanged.
  void ShowIndex(HDC hdc, int nIndex);
  // Whether a client point lies on the image as last placed.
  BOOL IsOnImage(POINT client) const;

  HDIB m_hDIB = nullptr;
  HPALETTE m_hPal = nullptr;
  BOOL m_bPickMode = FALSE;
  int m_nImageHeight = 0;
  int m_nImageWidth = 0;
  int m_cxClient = 0;
  int m_cyClient = 0;
  int m_nScrollX = 0;
  int m_nScrollY = 0;
  int m_cxPage = 0;
  int m_cyPage = 0;
  int m_nMaxScrollX = 0;
  int m_nMaxScrollY = 0;
  int m_nZoom = 100;
  RECT m_rcImage{};

 protected:
  // The window half: show the bars with ComputeScrollBars' result.
  virtual void UpdateScrollBars() = 0;
  // Draw on the window, with or without the erase buffer.
  virtual void RedrawImage(BOOL bErase) = 0;
  // The window contents moved by (dx, dy) and the bar of nBar now shows nPos.
  virtual void OnScrolled(int nBar, int dx, int dy, int nPos) = 0;

 private:
  // Wide, as a high zoom of a wide image passes 32 bits before the division.
  int Zoomed(int v) const { return static_cast<int>(static_cast<long long>(m_nZoom) * v / 100); }
  BOOL ApplyZoom(int nZoom, BOOL bErase);
};
