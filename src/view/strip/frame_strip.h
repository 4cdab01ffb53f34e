// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The toolkit-free half of the frame view: the strip of canvas-sized tiles, one per frame, its
// layout at a zoom in either direction, the selection flags, and the drawing of tiles and
// selection marks on the software raster. The window half (CGifViewerView) derives from it and
// supplies the document and the visible part of the strip, so everything here is tested
// pixel by pixel without a display.

#include <memory>
#include <vector>

#include "model/gif_viewer_doc.h"
#include "platform/gdi/gdi.h"

struct PRINTLAYOUT;
class CStripComposition;

struct FRAMETILE {
  RECT rcTile;     // image area in logical view coordinates
  BOOL bSelected;  // 1 = frame selected
};

// Strip geometry in view pixels: tiles are kTileGap apart, the first starts kStripLead from the
// leading edge, and the strip lies kStripSide from the other edge.
constexpr int kTileGap = 8;
constexpr int kStripLead = 6;
constexpr int kStripSide = 10;

constexpr int kTileModeVertical = 0;
constexpr int kTileModeHorizontal = 1;

constexpr int kMinZoom = 20;
constexpr int kMaxZoom = 800;
constexpr int kActualZoom = 100;

// The zoom ladder 20, 40, 60, 80, 100, 200, ..., 800; each step is only taken while enabled.
int ZoomInStep(int zoom);
int ZoomOutStep(int zoom);
bool CanZoomIn(int zoom);
bool CanZoomOut(int zoom);
bool CanZoomActual(int zoom);

// Canvas pixels to view pixels, truncating toward zero as 32-bit arithmetic does for every
// value a frame can hold; computed wide so far-away offsets cannot overflow.
int ScaleByZoom(int v, int zoom);

// The part of the frame's image that lies on the canvas, in canvas pixels; empty when none.
RECT OnCanvasPart(const CGifFrame& f, int canvasWidth, int canvasHeight);

// The new image of a frame cut to a rectangle, ready to be installed. The image block is the
// holder's until it is installed.
struct FRAMECUT {
  HDIB hDIB = nullptr;
  RECT rcFrame{};       // the frame's new place and size on the canvas
  BOOL bEmpty = FALSE;  // nothing of the image was kept: a single transparent pixel at (0, 0)
};

// What the scroll view is given; page and line are meaningful only when hasTiles is set.
struct StripScrollSizes {
  SIZE total;
  SIZE page;
  SIZE line;
  bool hasTiles;
};

class CFrameStrip {
 public:
  // Reads the system colours and creates the pens and brushes.
  CFrameStrip();
  virtual ~CFrameStrip();
  CFrameStrip(const CFrameStrip&) = delete;
  CFrameStrip& operator=(const CFrameStrip&) = delete;

  // Selection. None of these draws.
  int GetSelCount() const;
  // Fills a caller buffer of GetSelCount() entries, ascending, and returns it.
  int* GetSelIndices(int* pIndices) const;
  std::vector<int> GetSelIndices() const;
  BOOL IsTileSelected(int nIndex) const;
  // Neither checks the previous state: the callers keep m_nSelCount right.
  void SelectTile(int nIndex);
  void DeselectTile(int nIndex);
  void SelectAllTiles();
  void ClearSelection();
  int GetFirstSelected() const;
  BOOL IsSelectionContiguous() const;
  // Carry the selection across a change of the frame list in the frames' mark flags.
  void StoreSelection();
  void RestoreSelection();

  // Rebuilds every tile, unselected, from m_nFrameCount, m_nZoom and m_nTileMode; leaves
  // m_nSelCount alone, so callers re-establish the selection.
  void LayoutTiles();
  // Sets m_nTotalWidth and m_nTotalHeight and says what the scroll view needs.
  StripScrollSizes ComputeScrollSizes();

  // Display changes that keep the selection: a zoom change by index, a tile-mode change by
  // frame. Both re-lay out and recompute the scroll sizes; false when nothing changed.
  bool ApplyZoom(int nZoom);
  bool ApplyTileMode(int nMode);

  // The first tile whose rectangle holds the logical point (right and bottom edges excluded);
  // with bImageOnly, the point must also lie on the frame's image inside the tile. -1: none.
  int HitTestTile(int x, int y, BOOL bImageOnly) const;
  // The point relative to the tile's corner, kept inside the tile and, with bToImage, first
  // inside the frame's image as the tile shows it.
  POINT ClampPointToTile(int x, int y, int nTile, BOOL bToImage) const;
  // The rubber band between two tile-relative points on a tile, drawn so that drawing it again
  // removes it. Nothing for an invisible tile.
  void DrawBand(HDC hdc, int x1, int y1, int x2, int y2, int nTile);
  // The band between two tile-relative points in canvas pixels, at least one pixel each way.
  RECT BandToCanvas(POINT ptStart, POINT ptEnd) const;

  // Cuts a frame's image to rcKeep (canvas pixels) without changing the frame. FALSE, with
  // nothing allocated, when the image cannot be read or the new one cannot be had.
  BOOL PrepareFrameCut(HDC hdc, int nFrame, const RECT& rcKeep, FRAMECUT* pCut) const;
  // Installs a prepared cut and returns the frame's previous image, which the caller now owns.
  HDIB ApplyFrameCut(int nFrame, FRAMECUT& cut);

  // Drops. The tile whose rectangle, widened by kTileGap along the strip (tile 0's leading
  // end moved to 1), holds the logical point; *pLeading tells whether the point lies in its
  // leading half. -1: none.
  int DropIndexAt(POINT pt, BOOL* pLeading) const;
  // Where a drop at the point inserts: before the tile under its leading half, after it
  // otherwise; 0 in a strip without tiles; -1 outside every tile.
  int DropPositionAt(POINT pt) const;
  // The insertion marker before position d, drawn or erased; erasing redraws the selection
  // marks it may have crossed. Nothing without tiles.
  void DrawInsertMark(HDC hdc, int d, BOOL bErase);
  // A plain drag within the view: the selected frames, in their order, go together in front
  // of the first unselected tile at or after d (at the end when there is none). Moves only
  // the document's frames; the caller re-lays out and restores the selection.
  void MoveSelectedFramesTo(int d);

  BOOL IsTileVisible(int nIndex) const;
  // Where to scroll so that the tile's top-left corner shows in a client area of cw × ch at
  // scroll position pos, leaving the tile 6 pixels from the edge it came in by; false when the
  // strip does not scroll along its direction or the corner already shows. With bWhole the
  // whole tile must show along the strip (a tile longer than the client shows from its start).
  bool ComputeEnsureVisible(int nIndex, int cw, int ch, POINT pos, POINT* pTarget,
                            bool bWhole = false) const;
  // Single-tile drawing; each draws nothing for an invisible tile.
  void DrawTile(HDC hdc, int nIndex);
  void DrawSelectionMark(HDC hdc, int nIndex);
  void EraseSelectionMark(HDC hdc, int nIndex);
  void DrawAllSelectionMarks(HDC hdc);
  void EraseAllSelectionMarks(HDC hdc);
  // Every tile in order, mark or its erasure first, straight onto hdc.
  void DrawAllTiles(HDC hdc);
  // Fills the inflated rectangles of the last n tiles (of a document with nDocFrames frames)
  // with the view background, just before those frames go.
  void EraseTiles(HDC hdc, int nDocFrames, int n);
  // Paints the logical rectangle rc of the strip on hdc through one off-screen buffer of its
  // size: background, then only the tiles that meet it.
  void PaintRect(HDC hdc, const RECT& rc);

  // Printing (the DC mapped by PreparePrinterDC). One frame as placed on the canvas into the
  // canvas-sized rc, its border around it and its transparent colour white.
  void PrintFrame(HDC hdc, int nIndex, const RECT& rc);
  // Page nPage (from 1) of the contact sheet in the drawing rectangle rcDraw.
  void PrintPage(HDC hdc, const PRINTLAYOUT& layout, RECT rcDraw, int nPage);

  int m_nTileWidth = 0;
  int m_nTileHeight = 0;
  std::vector<FRAMETILE*> m_arrTiles;  // owned; index = frame index
  int m_nSelCount = 0;
  int m_nZoom = kActualZoom;
  int m_nTileMode = kTileModeHorizontal;
  BOOL m_bShowTransparent = TRUE;
  // Tiles show what a viewer shows at each frame (the composition of the frames up to it)
  // instead of the frame's own image.
  BOOL m_bShowComposed = FALSE;
  HPEN m_penTileBorder = nullptr;
  HPEN m_penInsertMark = nullptr;
  HPEN m_penEraseMark = nullptr;
  HPEN m_penSelect = nullptr;
  HPEN m_penUnselect = nullptr;
  HPEN m_penBand = nullptr;
  HBRUSH m_brushTile = nullptr;
  HBRUSH m_brushView = nullptr;
  int m_nTotalWidth = 0;
  int m_nTotalHeight = 0;
  int m_nFrameCount = 0;

 protected:
  virtual CGifViewerDoc* GetStripDocument() const = 0;
  // The client area offset by the scroll position, in logical view coordinates.
  virtual RECT GetVisibleRect() const = 0;

 private:
  void DeleteTiles();
  // The composed picture of tile nIndex into the tile DC, w × h.
  void DrawComposedTile(HDC tileDC, int nIndex, int w, int h);
  // Kept while tiles are drawn in order by one paint, so that each frame is composed once.
  std::unique_ptr<CStripComposition> m_pComposition;
  bool m_bComposeRun = false;
  void DrawMarkWith(HDC hdc, int nIndex, HPEN pen);
};
