// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frame view: every frame of the document as a tile of one strip. The strip's layout,
// selection and drawing live in the toolkit-free CFrameStrip; this class adds the window: the
// scroll view, painting through the backing bitmap, the display commands, the links to the
// property pages and the preview window.

#include <QByteArray>
#include <QCoreApplication>
#include <QCursor>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "model/gif_viewer_doc.h"
#include "platform/ui/scroll_view.h"
#include "view/strip/frame_edit.h"
#include "view/undo/undo_strip.h"

class CPreviewDlg;
class CMDIFrameWnd;

// Where the view's remembered choices live in the settings.
inline const QString kViewSettingsSection = QStringLiteral("View");
inline const QString kShowComposedEntry = QStringLiteral("ShowComposed");
class CPaletteDlg;
struct Timeline;
class CExportDlg;

// The undo levels of new views, remembered in the settings (1 to 100, 1 when never set).
int GetUndoLevelsSetting();
void SetUndoLevelsSetting(int nLevels);

class CGifViewerView : public CScrollView, public CUndoStrip {
  // The view's own texts under its own name, as lupdate files them; without it tr() would look
  // them up under a base class and never find their translations.
  Q_DECLARE_TR_FUNCTIONS(CGifViewerView)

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

  // Printing the contact sheet (view_print.cpp).
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
  using CScrollView::OnPrepareDC;
  void OnPrepareDC(HDC hdc, CPrintInfo* pInfo) override;
  void OnPrint(HDC hdc, CPrintInfo* pInfo) override;
  void OnEndPrinting(HDC hdc, CPrintInfo* pInfo) override;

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
  void OnViewShowComposed();
  void OnFrameSelectAll();
  void OnViewPreview();

  // Frame commands.
  void OnFrameDelete();
  void OnFrameMoveUp();
  void OnFrameMoveDown();
  void OnFrameInsert();
  void OnFrameSave();
  // One frame through the save dialog, proposing the name; false when cancelled.
  bool SaveFrameAs(int nIndex, QString name);
  // Every listed frame into one chosen folder under its proposed name, as GIF.
  void SaveFramesToFolder(const std::vector<int>& frames, const QString& start);
  void OnToolsTransform(FrameTransform t);
  void OnToolsEditPalette();
  void OnToolsSelectTransparent();

  // Clipboard and drag-and-drop.
  // False, after saying why, when the frames could not be put on the clipboard.
  bool OnEditCopy();
  void OnEditCut();
  void OnEditPaste();
  // A drag of the selected frames out of the view, until it is dropped or cancelled.
  void StartFrameDrag();
  unsigned OnDragEnter(const QMimeData* data, UINT nKeyState, POINT point) override;
  unsigned OnDragOver(const QMimeData* data, UINT nKeyState, POINT point) override;
  void OnDragLeave() override;
  void OnDrop(const QMimeData* data, unsigned effect, POINT point) override;
  // Runs the drag of a frames block; tests drop it themselves.
  std::function<void(const QByteArray& block)> m_runFrameDrag;

  // The current frame: scrolling a tile into view, and the frame page's combo (item 1 "不选择",
  // item k >= 2 the frame k - 2).
  void EnsureTileVisible(int nIndex, bool bWhole = false);
  void SelectFromFrameCombo(int nItem);

  // Asks for the files to insert as frames, in the order they go in; empty when cancelled. The
  // program hands in its dialog once (SetInsertFilesPrompt); tests answer without one.
  using InsertFilesPrompt = std::function<QStringList(QWidget* pParent)>;
  static void SetInsertFilesPrompt(InsertFilesPrompt prompt);
  std::function<QStringList()> m_chooseInsertFiles;
  // How the commands run their dialogs; tests answer them without showing them.
  std::function<int(CPaletteDlg&)> m_runPaletteDlg;
  // Asks for the path of one saved frame, proposing a name; empty when cancelled.
  std::function<QString(const QString& proposed)> m_promptFramePath;
  // The name 优化另存为 asks for; empty when cancelled. Tests put their own in.
  std::function<QString(const QString& proposed)> m_promptOptimizedPath;
  // 优化另存为's options dialog; false when cancelled. Tests put their own in.
  std::function<bool(struct OptimizeChoices* choices)> m_askOptimizeChoices;
  // The timeline tools' dialogs (tests answer them): false when cancelled.
  std::function<bool(int* pPercent)> m_askSpeed;
  std::function<bool(int* pEvery)> m_askDropEvery;
  std::function<bool(int* pWidth, int* pHeight)> m_askResize;
  // How 导出 runs its dialog; tests fill it in and accept it without showing it.
  std::function<int(CExportDlg&)> m_runExportDlg;
  // The folder that several selected frames are saved into; empty when cancelled.
  std::function<QString(const QString& start)> m_promptFrameFolder;
  // The three one-shot mouse modes; at most one is on.
  void OnToolsCropImage();
  void OnToolsCropCanvas();
  void OnToolsMoveImage();

  // Shifts a frame of a running move by the pointer's travel from its place at the press
  // (entry slot of m_pMoveOrigins), and redraws it. No clamping.
  void MoveFrameImage(HDC hdc, int nStartX, int nStartY, int nEndX, int nEndY, int nFrame,
                      int nSlot);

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
  std::unique_ptr<POINT[]> m_pMoveOrigins;  // the selected frames' offsets at the press
  BOOL m_bNewNudgeStep = TRUE;
  QCursor m_hCursorCrop;
  QCursor m_hCursorMove;
  QCursor m_hCursorArrow;
  int m_nCursorKind = 0;
  WORD m_cfFrames = 0;

 protected:
  void OnPaint(HDC hdc) override;
  void OnLButtonDown(UINT nFlags, POINT point) override;
  void OnMouseMove(UINT nFlags, POINT point) override;
  void OnLButtonUp(UINT nFlags, POINT point) override;
  // The second press of a double click changes nothing.
  void OnLButtonDblClk(UINT, POINT) override {}
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnRButtonDown(UINT nFlags, POINT point) override;
  CGifViewerDoc* GetStripDocument() const override { return GetDocument(); }
  RECT GetVisibleRect() const override;

 private:
  void AddCommandHandlers();
  // The job's PRINTLAYOUT and page range from the printer in pInfo.
  // FALSE from these ends the job before it starts; each tells the user why.
  bool FitsPrintMemory(CPrintInfo* pInfo);
  // Past the page limit: asks, clamps the preview, or refuses a job without a dialog.
  bool AcceptPageCount(CPrintInfo* pInfo);
  void LayOutForPrinter(CPrintInfo* pInfo);
  void AddUndoHandlers();
  void AddFrameCommandHandlers();
  void AddImageCommandHandlers();
  // Makes tile t the current frame and the whole selection, scrolled into view.
  void StepToFrame(int t);
  // The selected block one place towards the start (bUp) or the end.
  void MoveSelectedBlock(BOOL bUp);
  // Moves the selected frames one canvas pixel; a run of nudges is one undo step.
  void NudgeSelection(UINT nKey);
  // The frame count changed: the pages and the open preview are told.
  void NotifyFrameListChanged();
  void AddModeHandlers();
  void AddClipboardHandlers();
  // 文件 → 优化另存为…: the animation's smallest frames under a new name.
  void AddOptimizeHandlers();
  void OnFileOptimizeSaveAs();
  // 帧 → 倒序, 往返, 调整速度…, 减少帧…, 删除重复帧, 缩放…
  void AddTimelineHandlers();
  // Runs tool on the selected frames (all when none is or bAllFrames) as long work, then puts
  // the result in place as one undo step.
  void RunTimelineTool(const QString& label, bool bAllFrames,
                       const std::function<bool(Timeline*, std::stop_token)>& tool);
  // 文件 → 导出…: the shown pictures as PNG frames, an APNG, a WebP or an MP4.
  void AddExportHandlers();
  void OnFileExport();

  // The drop position under a client point, and the effect a drop there has.
  int DropPositionAtClient(POINT point);
  unsigned DropEffectAt(int d) const;
  // Inserts a block's frames at d as one undo step; FALSE (after telling the user) when the
  // block is damaged and nothing was inserted.
  BOOL InsertFramesBlock(const QByteArray& bytes, int d);
  // Runs insert, which puts frames into the document at nAt, and makes what it put in one
  // undo step: the selection stays on the frames it was on, a first insertion sizes every
  // tile, the pages and the preview hear of it. Returns how many frames went in.
  int InsertFramesAt(int nAt, const std::function<void()>& insert);
  BOOL PasteBitmap();
  BOOL DropFiles(const std::vector<std::string>& paths, int d);
  // Tells the pages and the preview that frames came or went, and marks the document.
  void FinishFrameListEdit();
  bool HasCapture() const;
  // Shows the cursor of m_nCursorKind: 0 arrow, 1 crosshair, 2 four-headed arrow.
  void SetCursorKind(int nKind);
  void SetStatusPosition(int nFrame, POINT ptTile);
  void ClearStatusPosition();
  // The rubber band in every tile it is drawn in: the selected ones for an image crop, all
  // for a canvas crop. Drawing it again removes it.
  void DrawBandInTiles(HDC hdc);
  // Ends a band or a move that is still running (the mode was switched, or the capture lost).
  void EndBand(HDC hdc);
  void EndMove();
  void EndMouseDrag();
  void HoverAt(POINT pt);
  void FindPropertyPages();
  void WatchActivation();
  // Re-lays out after a display change and repaints the whole client area.
  void ShowNewLayout();

  bool m_bWatchingActivation = false;
  // Set while this view's own drag runs: only such a drag can move frames.
  bool m_bDragSource = false;
  // The frames a running move shifts, as selected at the press (slot k of m_pMoveOrigins).
  std::vector<int> m_arrMoveFrames;
};
