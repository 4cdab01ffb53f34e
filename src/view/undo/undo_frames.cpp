// SPDX-License-Identifier: GPL-3.0-or-later
// A whole new frame list as one step: what the timeline tools make of the animation.

#include "platform/framework/private_messages.h"
#include "view/undo/undo_strip.h"

BOOL CUndoStrip::ReplaceAllFrames(CFramePtrArray& frames, int nWidth, int nHeight,
                                  const std::vector<int>& selection) {
  CGifViewerDoc* doc = GetStripDocument();
  std::vector<int> all(doc->m_frameList.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
  if (frames.empty() || !PushUndo(UNDO_FRAMES, static_cast<int>(all.size()), all.data())) {
    for (CGifFrame* f : frames) delete f;
    frames.clear();
    return FALSE;
  }
  // The step holds the old images now; the frame objects go.
  for (CGifFrame* f : doc->m_frameList) {
    f->m_hDIB = nullptr;
    delete f;
  }
  doc->m_frameList = frames;
  frames.clear();
  const bool canvasChanged = nWidth != doc->m_nScreenWidth || nHeight != doc->m_nScreenHeight;
  doc->SetScreenWidth(nWidth, FALSE);
  doc->SetScreenHeight(nHeight, FALSE);
  InvalidateStrip();
  RefreshLayout(FALSE);
  ClearSelection();
  for (int i : selection)
    if (i >= 0 && i < m_nFrameCount) SelectTile(i);
  RedrawAllTiles();
  NotifyFramePage(WM_FRAMEPAGE_FRAMELIST, 0);
  // The list may keep its length (reverse), and then the page would not reload the selection.
  NotifyFramePage(WM_FRAMEPAGE_REFRESH, 0);
  NotifyAnimPage(WM_ANIMPAGE_REFRESH);
  NotifyPreview(WM_PREVIEW_FRAMECOUNT, 0, m_nFrameCount);
  if (canvasChanged) {
    NotifyPreview(WM_PREVIEW_SETTING, PREVIEW_SET_CANVAS_WIDTH, doc->m_nScreenWidth);
    NotifyPreview(WM_PREVIEW_SETTING, PREVIEW_SET_CANVAS_HEIGHT, doc->m_nScreenHeight);
  } else {
    NotifyPreview(WM_PREVIEW_SETTING, PREVIEW_SET_REPAINT, 0);
  }
  doc->SetModifiedFlag();
  return TRUE;
}
