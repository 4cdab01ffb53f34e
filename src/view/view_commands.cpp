// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/framework/private_messages.h"
#include "platform/ui/profile.h"
#include "preview/dialog/preview_dlg.h"
#include "res/command_ids.h"
#include "view/view.h"

// Connects the view's display commands to their handlers and works out each menu item's enabled,
// radio or check state from the view's current members. Zoom and tile commands pass through
// ApplyZoom or ApplyTileMode, and ShowNewLayout runs only when those return true. The two display
// toggles flip a flag and redraw the tiles without a new layout. The preview command keeps one
// dialog per view and brings it forward when it already exists.
void CGifViewerView::AddCommandHandlers() {
  OnCommand(ID_VIEW_ZOOM_IN, [this] { OnViewZoomIn(); });
  OnCommand(ID_VIEW_ZOOM_OUT, [this] { OnViewZoomOut(); });
  OnCommand(ID_VIEW_ACTUAL_SIZE, [this] { OnViewActualSize(); });
  OnCommand(ID_VIEW_TILE_HORZ, [this] { OnViewTileHorz(); });
  OnCommand(ID_VIEW_TILE_VERT, [this] { OnViewTileVert(); });
  OnCommand(ID_VIEW_HIDE_TRANSPARENT, [this] { OnViewHideTransparent(); });
  OnCommand(ID_VIEW_HIDE_TRANSPARENT_MENU, [this] { OnViewHideTransparent(); });
  OnCommand(ID_VIEW_SHOW_COMPOSED, [this] { OnViewShowComposed(); });
  OnCommand(ID_FRAME_SELECT_ALL, [this] { OnFrameSelectAll(); });
  OnCommand(ID_VIEW_PREVIEW, [this] { OnViewPreview(); });

  OnUpdateCommand(ID_VIEW_ZOOM_IN, [this](CCmdUI* ui) { ui->Enable(CanZoomIn(m_nZoom)); });
  OnUpdateCommand(ID_VIEW_ZOOM_OUT, [this](CCmdUI* ui) { ui->Enable(CanZoomOut(m_nZoom)); });
  OnUpdateCommand(ID_VIEW_ACTUAL_SIZE, [this](CCmdUI* ui) { ui->Enable(CanZoomActual(m_nZoom)); });
  OnUpdateCommand(ID_VIEW_TILE_HORZ,
                  [this](CCmdUI* ui) { ui->SetRadio(m_nTileMode == kTileModeHorizontal); });
  OnUpdateCommand(ID_VIEW_TILE_VERT,
                  [this](CCmdUI* ui) { ui->SetRadio(m_nTileMode == kTileModeVertical); });
  // The check is the inverse of the flag, since the command hides what the flag shows. Both
  // command ids share it and so stay in step.
  auto hideCheck = [this](CCmdUI* ui) { ui->SetCheck(m_bShowTransparent ? 0 : 1); };
  OnUpdateCommand(ID_VIEW_HIDE_TRANSPARENT, hideCheck);
  OnUpdateCommand(ID_VIEW_HIDE_TRANSPARENT_MENU, hideCheck);
  OnUpdateCommand(ID_VIEW_SHOW_COMPOSED,
                  [this](CCmdUI* ui) { ui->SetCheck(m_bShowComposed ? 1 : 0); });
  OnUpdateCommand(ID_FRAME_SELECT_ALL,
                  [this](CCmdUI* ui) { ui->Enable(m_nFrameCount != 0 && !m_bCropImageMode); });
  OnUpdateCommand(ID_VIEW_PREVIEW, [this](CCmdUI* ui) { ui->Enable(m_nFrameCount > 0); });
}

void CGifViewerView::ShowNewLayout() {
  // Scroll sizes come first, because scrolling to the focus tile depends on the new extent.
  UpdateScrollSizes();
  // The tiles moved under the user: the frame being worked on stays on screen.
  const int focus = IsTileSelected(m_nCurFrame) ? m_nCurFrame : GetFirstSelected();
  // With nothing selected, focus is negative and the scroll position is left alone.
  if (focus >= 0) EnsureTileVisible(focus, true);
  Invalidate();
}

void CGifViewerView::OnViewZoomIn() {
  if (CanZoomIn(m_nZoom) && ApplyZoom(ZoomInStep(m_nZoom))) ShowNewLayout();
}

void CGifViewerView::OnViewZoomOut() {
  if (CanZoomOut(m_nZoom) && ApplyZoom(ZoomOutStep(m_nZoom))) ShowNewLayout();
}

void CGifViewerView::OnViewActualSize() {
  if (ApplyZoom(kActualZoom)) ShowNewLayout();
}

void CGifViewerView::OnViewTileHorz() {
  if (ApplyTileMode(kTileModeHorizontal)) ShowNewLayout();
}

void CGifViewerView::OnViewTileVert() {
  if (ApplyTileMode(kTileModeVertical)) ShowNewLayout();
}

void CGifViewerView::OnViewHideTransparent() {
  m_bShowTransparent = !m_bShowTransparent;
  RedrawAllTiles();
}

void CGifViewerView::OnViewShowComposed() {
  m_bShowComposed = !m_bShowComposed;
  // The composed setting is written to the profile, and the constructor reads it back for the next
  // view.
  WriteProfileInt(kViewSettingsSection, kShowComposedEntry, m_bShowComposed ? 1 : 0);
  RedrawAllTiles();
}

void CGifViewerView::OnFrameSelectAll() {
  HDC hdc = GetDC();
  if (hdc) OnPrepareDC(hdc);
  // The selection is made even when no device context was available; only the marks are skipped.
  SelectAllTiles();
  if (hdc) {
    DrawAllSelectionMarks(hdc);
    ReleaseDC(hdc);
  }
  NotifyFramePage(WM_FRAMEPAGE_REFRESH, 0);
}

void CGifViewerView::OnViewPreview() {
  // WindowProc clears this pointer on WM_PREVIEW_CLOSED, so non-null means the dialog still
  // exists.
  if (m_pPreviewDlg) {
    m_pPreviewDlg->BringToFront();
    return;
  }
  m_pPreviewDlg = new CPreviewDlg(this);
  m_pPreviewDlg->Create(this, GetDocument());
  m_pPreviewDlg->ShowWindow(true);
}
