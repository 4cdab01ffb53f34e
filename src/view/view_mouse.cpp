// SPDX-License-Identifier: GPL-3.0-or-later
// The left mouse button: selecting tiles, and the crop and move modes.

#include <algorithm>

#include "platform/framework/private_messages.h"
#include "platform/rect.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/win_app.h"
#include "view/view.h"
#include "view/view_host.h"

namespace {

// Turns the press, move and release of the left button into a selection change, a crop band, an
// image move or a frame drag. The press hit-tests the tiles, settles the selection, takes the
// capture and records what it started: a tile number in m_nBandTile or m_nMoveTile, or a pending
// flag. Later moves and the release act on that record. Both tile numbers are -1 while no band or
// move runs. Window points go through ToLogical before a hit test.
bool SamePoint(POINT a, POINT b) {
  return a.x == b.x && a.y == b.y;
}

// The window point in logical view coordinates.
POINT ToLogical(HDC hdc, POINT point) {
  DPtoLP(hdc, &point, 1);
  return point;
}

}  // namespace

// The press takes the capture for the viewport, so the test is against that window and not the
// view itself.
bool CGifViewerView::HasCapture() const {
  return CWnd::GetCapture() == GetViewport();
}

void CGifViewerView::SetCursorKind(int nKind) {
  m_nCursorKind = nKind;
  // On the view window, so that its scroll bars show it too.
  setCursor(nKind == 1 ? m_hCursorCrop : nKind == 2 ? m_hCursorMove : m_hCursorArrow);
}

// ptTile is in zoomed tile pixels, and the division brings it back to picture pixels: at a zoom of
// 200, x = 51 gives 5100 / 200 = 25. Callers pass the tile index plus one as nFrame.
void CGifViewerView::SetStatusPosition(int nFrame, POINT ptTile) {
  if (CViewHost* host = GetViewHost())
    host->SetStatusPosition(nFrame, ptTile.x * 100 / m_nZoom, ptTile.y * 100 / m_nZoom);
}

void CGifViewerView::ClearStatusPosition() {
  if (CViewHost* host = GetViewHost()) host->ClearStatusPosition();
}

// Drawing the same band a second time removes it, so the points, the mode flag and the selection
// must be the same for both calls.
void CGifViewerView::DrawBandInTiles(HDC hdc) {
  for (int i = 0; i < static_cast<int>(m_arrTiles.size()); ++i) {
    if (m_bCropCanvasMode || IsTileSelected(i))
      DrawBand(hdc, m_ptBandStart.x, m_ptBandStart.y, m_ptBandEnd.x, m_ptBandEnd.y, i);
  }
}

// Takes a running band off the screen without cropping. The erasing draw comes first because it
// needs the points of the last draw.
void CGifViewerView::EndBand(HDC hdc) {
  if (m_nBandTile < 0) return;
  DrawBandInTiles(hdc);
  m_ptBandStart = m_ptBandEnd = POINT{};
  m_nBandTile = -1;
  ClearStatusPosition();
}

// MoveFrameImage has already put the new offsets into the frames, so this keeps them and settles
// the state. A move that comes back to its start point has restored the original offsets and does
// not mark the document as modified.
void CGifViewerView::EndMove() {
  if (m_nMoveTile < 0) return;
  if (!SamePoint(m_ptMoveStart, m_ptMoveEnd)) {
    GetDocument()->SetModifiedFlag();
    NotifyPreview(WM_PREVIEW_SETTING, PREVIEW_SET_REPAINT, 0);
  }
  m_pMoveOrigins.reset();
  m_arrMoveFrames.clear();
  m_ptMoveStart = m_ptMoveEnd = POINT{};
  m_nMoveTile = -1;
  m_bNewNudgeStep = TRUE;
}

// nSlot is the frame's place in m_arrMoveFrames and so in m_pMoveOrigins. The offset is worked out
// from the origin at the press, not from the last position, so rounding does not add up over many
// moves. At a zoom of 200 and an origin of 4, a drag from 10 to 15 gives 4 + 500 / 200 = 6.
void CGifViewerView::MoveFrameImage(HDC hdc, int nStartX, int nStartY, int nEndX, int nEndY,
                                    int nFrame, int nSlot) {
  CGifFrame* f = GetDocument()->GetFrame(nFrame);
  if (!f || !m_pMoveOrigins) return;
  f->m_nLeft =
      m_pMoveOrigins[static_cast<std::size_t>(nSlot)].x + (nEndX - nStartX) * 100 / m_nZoom;
  f->m_nTop = m_pMoveOrigins[static_cast<std::size_t>(nSlot)].y + (nEndY - nStartY) * 100 / m_nZoom;
  DrawTile(hdc, nFrame);
}

// The selection is settled first, since an image crop or a move starts only on a tile that is
// selected by then. With Ctrl or Shift held the press starts neither a band nor a move.
void CGifViewerView::OnLButtonDown(UINT nFlags, POINT point) {
  HDC hdc = GetStripDC();
  if (!hdc) return;
  const POINT p = ToLogical(hdc, point);
  const int hit = HitTestTile(p.x, p.y, FALSE);
  const bool ctrl = (nFlags & MK_CONTROL) != 0;
  const bool shift = (nFlags & MK_SHIFT) != 0;
  const bool anyMode = m_bCropImageMode || m_bCropCanvasMode || m_bMoveImageMode;

  if (ctrl) {
    if (hit >= 0 && IsTileSelected(hit)) {
      m_bPendingDeselect = TRUE;  // deselected at button-up, unless a drag starts
    } else if (hit >= 0) {
      DrawSelectionMark(hdc, hit);
      SelectTile(hit);
    }
  } else if (shift) {
    if (hit >= 0) {
      // With the current frame at 5, a click on tile 2 selects 2 to 5. The loop below starts no
      // lower than 0, should the current frame be negative.
      const int lo = std::min(m_nCurFrame, hit), hi = std::max(m_nCurFrame, hit);
      EraseAllSelectionMarks(hdc);
      ClearSelection();
      for (int i = std::max(lo, 0); i <= hi; ++i) {
        DrawSelectionMark(hdc, i);
        SelectTile(i);
      }
    }
  } else if (hit < 0) {
    EraseAllSelectionMarks(hdc);
    ClearSelection();
    // A Shift+click after this ranges from the first tile.
    m_nCurFrame = 0;
  } else {
    if (m_nSelCount >= 2 && IsTileSelected(hit)) {
      m_bPendingSelect = TRUE;  // collapses to this tile at button-up, unless a drag starts
    } else {
      EraseAllSelectionMarks(hdc);
      ClearSelection();
      DrawSelectionMark(hdc, hit);
      SelectTile(hit);
    }
    if (IsTileSelected(hit) && !anyMode) m_bDragPending = TRUE;
  }
  NotifyFramePage(WM_FRAMEPAGE_REFRESH, 0);

  if (IsTileSelected(hit)) SetCursorKind(m_bCropImageMode ? 1 : m_bMoveImageMode ? 2 : 0);
  // Also after Shift: the next Shift+click ranges from here.
  if (hit >= 0) m_nCurFrame = hit;
  GetViewport()->SetCapture();

  if (!ctrl && !shift) {
    if (m_bCropImageMode && IsTileSelected(hit)) {
      // The last argument is TRUE for an image crop and FALSE for a canvas crop, as in the move
      // and release handlers, so both corners are limited the same way.
      m_ptBandStart = m_ptBandEnd = ClampPointToTile(p.x, p.y, hit, TRUE);
      m_nBandTile = hit;
      // The band branch of OnLButtonUp does not look at this flag; left set, it would collapse the
      // selection at some later release.
      m_bPendingSelect = FALSE;
    } else if (m_bMoveImageMode && IsTileSelected(hit) && HitTestTile(p.x, p.y, TRUE) == hit) {
      const std::vector<int> sel = GetSelIndices();
      // The undo step has to be taken before MoveFrameImage changes an offset. If it cannot be
      // pushed, m_nMoveTile stays -1 and no move starts.
      if (PushUndo(UNDO_OFFSET, static_cast<int>(sel.size()), sel.data())) {
        m_ptMoveStart = m_ptMoveEnd = ClampPointToTile(p.x, p.y, hit, FALSE);
        m_nMoveTile = hit;
        m_arrMoveFrames = sel;
        // One origin for each entry of sel, in the same order, which the slot number passed by
        // OnMouseMove relies on.
        m_pMoveOrigins = std::make_unique<POINT[]>(sel.size());
        for (std::size_t k = 0; k < sel.size(); ++k) {
          const CGifFrame* f = GetDocument()->GetFrame(sel[k]);
          m_pMoveOrigins[k] = POINT{f->m_nLeft, f->m_nTop};
        }
        m_bPendingSelect = FALSE;
      }
    } else if (m_bCropCanvasMode && hit >= 0) {
      m_ptBandStart = m_ptBandEnd = ClampPointToTile(p.x, p.y, hit, FALSE);
      m_nBandTile = hit;
      m_bPendingSelect = FALSE;
    }
  }
  ReleaseStripDC(hdc);
}

void CGifViewerView::OnMouseMove(UINT nFlags, POINT point) {
  if (!HasCapture() || !(nFlags & MK_LBUTTON)) {
    HoverAt(point);
    return;
  }
  HDC hdc = GetStripDC();
  if (!hdc) return;
  const POINT p = ToLogical(hdc, point);
  const int hitNow = HitTestTile(p.x, p.y, FALSE);
  // Letting go of Ctrl during the press calls off the deselection.
  if (!(nFlags & MK_CONTROL)) m_bPendingDeselect = FALSE;

  if (m_bCropImageMode || m_bCropCanvasMode) {
    if (m_nBandTile >= 0) {
      const POINT end = ClampPointToTile(p.x, p.y, m_nBandTile, m_bCropImageMode);
      // The end is clamped to the tile of the press, so different pointer positions outside it can
      // give the same corner and need no redraw.
      if (!SamePoint(end, m_ptBandEnd)) {
        DrawBandInTiles(hdc);  // removes the band last drawn
        m_ptBandEnd = end;
        DrawBandInTiles(hdc);
        SetStatusPosition(m_nBandTile + 1, end);
      }
    }
    SetCursorKind(m_bCropCanvasMode || IsTileSelected(hitNow) ? 1 : 0);
  } else if (m_bMoveImageMode && m_nMoveTile >= 0) {
    SetCursorKind(IsTileSelected(hitNow) ? 2 : 0);
    const POINT end = ClampPointToTile(p.x, p.y, m_nMoveTile, FALSE);
    if (!SamePoint(end, m_ptMoveEnd)) {
      m_ptMoveEnd = end;
      // The frames selected at the press, even if the selection changed since.
      for (std::size_t k = 0; k < m_arrMoveFrames.size(); ++k) {
        MoveFrameImage(hdc, m_ptMoveStart.x, m_ptMoveStart.y, end.x, end.y, m_arrMoveFrames[k],
                       static_cast<int>(k));
      }
      NotifyFramePage(WM_FRAMEPAGE_REFRESH, 0);
    }
  } else if ((m_bDragPending || m_bPendingDeselect) && m_nCurFrame >= 0 &&
             m_nCurFrame < static_cast<int>(m_arrTiles.size()) &&
             !PtInRect(&m_arrTiles[static_cast<std::size_t>(m_nCurFrame)]->rcTile, p)) {
    // Leaving the pressed tile starts a drag, without a distance threshold.
    m_bDragPending = FALSE;
    // The capture and the DC are given back before StartFrameDrag, and the return keeps the DC
    // from being released twice.
    CWnd::ReleaseCapture();
    ReleaseStripDC(hdc);
    StartFrameDrag();
    return;
  }
  ReleaseStripDC(hdc);
}

void CGifViewerView::HoverAt(POINT point) {
  HDC hdc = GetStripDC();
  if (!hdc) return;
  const POINT p = ToLogical(hdc, point);
  // A band or a move still running here lost its capture in the middle: it ends now.
  if (m_nBandTile >= 0) {
    // Comes before the flags are cleared: DrawBandInTiles reads m_bCropCanvasMode to find the
    // tiles that carry the band.
    EndBand(hdc);
    m_bCropImageMode = m_bCropCanvasMode = FALSE;
  }
  if (m_nMoveTile >= 0) {
    // The frames stay where the last mouse move put them.
    EndMove();
    m_bMoveImageMode = FALSE;
  }
  ReleaseStripDC(hdc);

  const int hit = HitTestTile(p.x, p.y, FALSE);
  const bool active = m_pActiveView == this;
  if (m_bCropImageMode || m_bCropCanvasMode) {
    if (hit >= 0 && active && (m_bCropCanvasMode || IsTileSelected(hit))) {
      SetStatusPosition(hit + 1, ClampPointToTile(p.x, p.y, hit, FALSE));
      SetCursorKind(1);
    } else {
      ClearStatusPosition();
      SetCursorKind(0);
    }
  } else if (m_bMoveImageMode) {
    SetCursorKind(IsTileSelected(hit) && active ? 2 : 0);
  } else {
    SetCursorKind(0);
  }
}

void CGifViewerView::OnLButtonUp(UINT, POINT point) {
  HDC hdc = GetStripDC();
  if (!hdc) return;
  const POINT p = ToLogical(hdc, point);
  if (HasCapture()) {
    m_bDragPending = FALSE;
    if ((m_bCropImageMode || m_bCropCanvasMode) && m_nBandTile >= 0) {
      const BOOL canvas = m_bCropCanvasMode;
      DrawBandInTiles(hdc);  // removes the band last drawn
      // The release may be at another point than the last mouse move, so the corner is taken anew,
      // after the old band was erased with the old one.
      m_ptBandEnd = ClampPointToTile(p.x, p.y, m_nBandTile, !canvas);
      // A band without extent in x or in y cuts nothing, but still ends the mode.
      if (m_ptBandStart.x != m_ptBandEnd.x && m_ptBandStart.y != m_ptBandEnd.y) {
        const RECT band = BandToCanvas(m_ptBandStart, m_ptBandEnd);
        if (canvas) {
          CutCanvasToBand(hdc, band);
        } else {
          CropSelectionToBand(hdc, band);
        }
      }
      ClearStatusPosition();
      m_ptBandStart = m_ptBandEnd = POINT{};
      m_nBandTile = -1;
      m_bCropImageMode = m_bCropCanvasMode = FALSE;
    } else if (m_bMoveImageMode && m_nMoveTile >= 0) {
      EndMove();
      m_bMoveImageMode = FALSE;
    } else if (m_bPendingSelect) {
      EraseAllSelectionMarks(hdc);
      ClearSelection();
      DrawSelectionMark(hdc, m_nCurFrame);
      SelectTile(m_nCurFrame);
      NotifyFramePage(WM_FRAMEPAGE_REFRESH, 0);
      m_bPendingSelect = FALSE;
    }
    // Stands apart from the chain above. A release over another tile leaves the selection as it
    // was.
    if (m_bPendingDeselect) {
      m_bPendingDeselect = FALSE;
      if (HitTestTile(p.x, p.y, FALSE) == m_nCurFrame) {
        EraseSelectionMark(hdc, m_nCurFrame);
        DeselectTile(m_nCurFrame);
        NotifyFramePage(WM_FRAMEPAGE_REFRESH, 0);
      }
    }
  }
  // The mode may have ended above, so the cursor follows the flags as they are now.
  const int hit = HitTestTile(p.x, p.y, FALSE);
  if ((m_bCropCanvasMode && hit >= 0) || (m_bCropImageMode && IsTileSelected(hit))) {
    SetCursorKind(1);
  } else {
    SetCursorKind(m_bMoveImageMode && IsTileSelected(hit) ? 2 : 0);
  }
  if (HasCapture()) CWnd::ReleaseCapture();
  ReleaseStripDC(hdc);
}
