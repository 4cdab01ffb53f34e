#pragma once
// The frame view: every frame of the document as a tile of one strip. The strip's layout,
// selection and drawing live in the toolkit-free CFrameStrip; this class adds the window: the
// scroll view, painting through the backing bitmap, the display commands, the links to the
// property pages and the preview window.

#include <QCursor>

#include "model/gif_viewer_doc.h"
#include "platform/ui/scroll_view.h"
#include "view/undo/undo_strip.h"

class CPreviewDlg;
class CMDIFrameWnd;

class CGifViewerView : public CScrollView, public CUndoStrip {
 public:
  CGifViewerView();
  ~CGifViewerView() override;

  CGifViewerDoc* GetDocument() const;

  void OnInitialUpdate() override;
  // bActivate exactly 1 binds the property pages to this view.
  virtual void OnActivateView(BOOL bActivate, CGifViewerView* pActivateView,
                              CGifViewerView* pDeactiveView);
  // Hints: 1 redraw; 2 frame positions or transparency changed; 3 canvas size or file opened.
  void OnUpdate(CView* pSender, LPARAM lHint) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void UpdateScrollSizes() override;
  void RefreshLayout(BOOL bRedraw) override;
  // Draws every visible tile and its mark straight onto the window.
  void RedrawAllTiles() override;
  // Clears the last n tiles from the screen just before their frames are removed.
  void EraseLastTiles(int n) override;
  HDC GetStripDC() override;
  void ReleaseStripDC(HDC hdc) override;
  void InvalidateStrip() override;
  void NotifyFramePage(UINT message, WPARAM wParam) override;
  void NotifyAnimPage(UINT message) override;
  void NotifyPreview(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Display commands.
  void OnViewZoomIn();
  void OnViewZoomOut();
  void OnViewActualSize();
  void OnViewTileHorz();
  void OnViewTileVert();
  void OnViewHideTransparent();
  void OnFrameSelectAll();
  void OnViewPreview();

  int m_nCurFrame = -1;
  BOOL m_bPendingSelect = FALSE;
  CPreviewDlg* m_pPreviewDlg = nullptr;
  CWnd* m_pFramePage = nullptr;
  CWnd* m_pAnimPage = nullptr;
  BOOL m_bDragPending = FALSE;
  CGifViewerView* m_pActiveView = nullptr;
  BOOL m_bPendingDeselect = FALSE;
  int m_nInsertMark = -1;
  BOOL m_bCropImageMode = FALSE;
  POINT m_ptBandStart{};
  POINT m_ptBandEnd{};
  int m_nBandTile = -1;
  BOOL m_bCropCanvasMode = FALSE;
  BOOL m_bMoveImageMode = FALSE;
  POINT m_ptMoveStart{};
  POINT m_ptMoveEnd{};
  int m_nMoveTile = -1;
  POINT* m_pMoveOrigins = nullptr;
  BOOL m_bNewNudgeStep = TRUE;
  QCursor m_hCursorCrop;
  QCursor m_hCursorMove;
  QCursor m_hCursorArrow;
  int m_nCursorKind = 0;
  WORD m_cfFrames = 0;

 protected:
  void OnPaint(HDC hdc) override;
  CGifViewerDoc* GetStripDocument() const override { return GetDocument(); }
  RECT GetVisibleRect() const override;

 private:
  void AddCommandHandlers();
  void AddUndoHandlers();
  void FindPropertyPages();
  void WatchActivation();
  // Re-lays out after a display change and repaints the whole client area.
  void ShowNewLayout();

  bool m_bWatchingActivation = false;
};
