// SPDX-License-Identifier: GPL-3.0-or-later
// The Tools commands that switch the one-shot mouse modes.

#include "res/command_ids.h"
#include "view/view.h"

void CGifViewerView::AddModeHandlers() {
  OnCommand(ID_TOOLS_CROP_IMAGE, [this] { OnToolsCropImage(); });
  OnCommand(ID_TOOLS_CROP_CANVAS, [this] { OnToolsCropCanvas(); });
  OnCommand(ID_TOOLS_MOVE_IMAGE, [this] { OnToolsMoveImage(); });
  // A mouse mode never survives an empty selection.
  OnUpdateCommand(ID_TOOLS_CROP_IMAGE, [this](CCmdUI* ui) {
    if (m_nSelCount == 0 && m_bCropImageMode) {
      EndMouseDrag();
      m_bCropImageMode = FALSE;
    }
    ui->SetCheck(m_bCropImageMode ? 1 : 0);
    ui->Enable(m_nSelCount != 0);
  });
  OnUpdateCommand(ID_TOOLS_MOVE_IMAGE, [this](CCmdUI* ui) {
    if (m_nSelCount == 0) {
      if (m_bMoveImageMode) EndMouseDrag();
      m_bMoveImageMode = FALSE;
      m_bNewNudgeStep = TRUE;
    }
    ui->SetCheck(m_bMoveImageMode ? 1 : 0);
    ui->Enable(m_nSelCount != 0);
  });
  OnUpdateCommand(ID_TOOLS_CROP_CANVAS,
                  [this](CCmdUI* ui) { ui->SetCheck(m_bCropCanvasMode ? 1 : 0); });
}

// Switching modes in the middle of a drag drops the band or ends the move that was running,
// so no band stays on the screen and no move keeps its capture-time state.
void CGifViewerView::EndMouseDrag() {
  HDC hdc = GetStripDC();
  if (hdc) {
    EndBand(hdc);
    ReleaseStripDC(hdc);
  }
  EndMove();
}

void CGifViewerView::OnToolsCropImage() {
  EndMouseDrag();
  m_bCropImageMode = !m_bCropImageMode;
  if (m_bCropImageMode) {
    m_bMoveImageMode = FALSE;
    m_bCropCanvasMode = FALSE;
  }
}

void CGifViewerView::OnToolsCropCanvas() {
  EndMouseDrag();
  m_bCropCanvasMode = !m_bCropCanvasMode;
  if (m_bCropCanvasMode) {
    m_bCropImageMode = FALSE;
    m_bMoveImageMode = FALSE;
  }
}

void CGifViewerView::OnToolsMoveImage() {
  EndMouseDrag();
  m_bMoveImageMode = !m_bMoveImageMode;
  if (m_bMoveImageMode) {
    m_bCropImageMode = FALSE;
    m_bCropCanvasMode = FALSE;
    m_bNewNudgeStep = TRUE;  // the next arrow-key nudge starts a new undo step
  }
}
