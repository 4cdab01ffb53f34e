// SPDX-License-Identifier: GPL-3.0-or-later
// The crops of the mouse modes and the cut to the canvas before saving.

#include <algorithm>
#include <numeric>

#include "platform/framework/private_messages.h"
#include "platform/framework/ui_services.h"
#include "res/string_ids.h"
#include "view/undo/undo_strip.h"

namespace {
// Cuts never installed are the caller's: their images go with them.
void FreeCuts(std::vector<FRAMECUT>& cuts) {
  for (FRAMECUT& c : cuts) GlobalFree(c.hDIB);
  cuts.clear();
}
}  // namespace

bool CUndoStrip::PrepareCuts(HDC hdc, const std::vector<int>& frames, const RECT& rcBand,
                             std::vector<FRAMECUT>& cuts) {
  // Every new image is made before anything changes, so that a frame that cannot be cut
  // keeps exactly what it had, and so do all the others.
  cuts.resize(frames.size());
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (PrepareFrameCut(hdc, frames[i], rcBand, &cuts[i])) continue;
    cuts.resize(i);
    FreeCuts(cuts);
    AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  return true;
}

BOOL CUndoStrip::CropFramesToBand(HDC hdc, const std::vector<int>& frames, const RECT& rcBand) {
  std::vector<FRAMECUT> cuts;
  if (!PrepareCuts(hdc, frames, rcBand, cuts)) return FALSE;
  if (!PushUndo(UNDO_CROP, static_cast<int>(frames.size()), frames.data())) {
    FreeCuts(cuts);
    return FALSE;
  }
  for (std::size_t i = 0; i < frames.size(); ++i) {
    // The old image now belongs to the crop's undo record.
    ApplyFrameCut(frames[i], cuts[i]);
    if (hdc) DrawTile(hdc, frames[i]);
  }
  NotifyFramePage(WM_FRAMEPAGE_REFRESH, 0);
  GetStripDocument()->SetModifiedFlag();
  NotifyPreview(WM_PREVIEW_SETTING, PREVIEW_SET_REPAINT, 0);
  return TRUE;
}

BOOL CUndoStrip::CropSelectionToBand(HDC hdc, const RECT& rcBand) {
  return CropFramesToBand(hdc, GetSelIndices(), rcBand);
}

BOOL CUndoStrip::CutCanvasToBand(HDC hdc, const RECT& rcBand) {
  CGifViewerDoc* doc = GetStripDocument();
  std::vector<int> all(static_cast<std::size_t>(doc->GetFrameCount()));
  std::iota(all.begin(), all.end(), 0);
  std::vector<FRAMECUT> cuts;
  if (!PrepareCuts(hdc, all, rcBand, cuts)) return FALSE;
  StoreSelection();
  if (!PushUndo(UNDO_CROP, static_cast<int>(all.size()), all.data())) {
    FreeCuts(cuts);
    doc->ClearFrameMarks();
    return FALSE;
  }
  for (int i : all) {
    ApplyFrameCut(i, cuts[static_cast<std::size_t>(i)]);
    CGifFrame* f = doc->GetFrame(i);
    f->m_nLeft = std::max<LONG>(0, f->m_nLeft - rcBand.left);
    f->m_nTop = std::max<LONG>(0, f->m_nTop - rcBand.top);
  }
  doc->SetScreenWidth(rcBand.right - rcBand.left, FALSE);
  doc->SetScreenHeight(rcBand.bottom - rcBand.top, FALSE);
  LayoutTiles();
  UpdateScrollSizes();
  InvalidateStrip();
  RestoreSelection();
  NotifyPreview(WM_PREVIEW_SETTING, PREVIEW_SET_CANVAS_WIDTH, doc->m_nScreenWidth);
  NotifyPreview(WM_PREVIEW_SETTING, PREVIEW_SET_CANVAS_HEIGHT, doc->m_nScreenHeight);
  NotifyFramePage(WM_FRAMEPAGE_REFRESH, 0);
  NotifyAnimPage(WM_ANIMPAGE_REFRESH);
  doc->SetModifiedFlag();
  return TRUE;
}

BOOL CUndoStrip::ClipFramesToCanvas(const std::vector<int>& frames) {
  CGifViewerDoc* doc = GetStripDocument();
  const RECT canvas{0, 0, doc->m_nScreenWidth, doc->m_nScreenHeight};
  HDC hdc = GetStripDC();
  const BOOL ok = CropFramesToBand(hdc, frames, canvas);
  if (hdc) ReleaseStripDC(hdc);
  return ok;
}
