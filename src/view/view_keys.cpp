// SPDX-License-Identifier: GPL-3.0-or-later
// Keys and the current frame: the arrow keys step along the strip (or nudge the selected images
// in move-image mode), Ctrl+Z flips between undo and redo, and the frame page's combo chooses
// the current frame.

#include "platform/framework/private_messages.h"
#include "platform/ui/virtual_keys.h"
#include "view/view.h"

namespace {
bool IsArrowKey(UINT k) {
  return k == VK_LEFT || k == VK_UP || k == VK_RIGHT || k == VK_DOWN;
}
}  // namespace

void CGifViewerView::OnKeyDown(UINT nChar, UINT, UINT) {
  if (m_bMoveImageMode && IsArrowKey(nChar)) {
    NudgeSelection(nChar);
    return;
  }
  const int cur = m_nCurFrame;
  if (cur != -1 && IsArrowKey(nChar)) {
    const bool horizontal = m_nTileMode != kTileModeVertical;
    const UINT back = horizontal ? VK_LEFT : VK_UP;
    const UINT forward = horizontal ? VK_RIGHT : VK_DOWN;
    // The keys across the strip do nothing.
    if (nChar != back && nChar != forward) return;
    int t = nChar == back ? std::max(cur - 1, 0) : cur + 1;
    // Frames may have gone since cur was set: the step lands on the last one.
    t = std::min(t, m_nFrameCount - 1);
    if (t != -1 && t != cur) StepToFrame(t);
    return;
  }
  // Ctrl+Z is not a menu shortcut: with one undo level it undoes when undo is offered and
  // redoes otherwise, so pressing it again and again flips between the states before and
  // after the last edit. With more levels it only walks back (redo has Ctrl+Y and
  // Ctrl+Shift+Z).
  if (nChar == 'Z' && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_SHIFT) >= 0) {
    if (m_bCanUndo)
      OnEditUndo();
    else if (m_bCanRedo && GetUndoLevels() == 1)
      OnEditRedo();
  }
}

void CGifViewerView::StepToFrame(int t) {
  EnsureTileVisible(t);
  if (HDC hdc = GetStripDC()) {
    EraseAllSelectionMarks(hdc);
    ClearSelection();
    DrawSelectionMark(hdc, t);
    SelectTile(t);
    ReleaseStripDC(hdc);
  } else {
    ClearSelection();
    SelectTile(t);
  }
  m_nCurFrame = t;
  NotifyFramePage(WM_FRAMEPAGE_REFRESH, 0);
}

void CGifViewerView::NudgeSelection(UINT nKey) {
  std::vector<int> sel = GetSelIndices();
  // The mode is switched off at the next menu update once nothing is selected; until then a
  // press has nothing to move.
  if (sel.empty()) return;
  if (m_bNewNudgeStep) {
    if (!PushUndo(UNDO_OFFSET, static_cast<int>(sel.size()), sel.data())) return;
    m_bNewNudgeStep = FALSE;
  }
  const int dx = nKey == VK_LEFT ? -1 : nKey == VK_RIGHT ? 1 : 0;
  const int dy = nKey == VK_UP ? -1 : nKey == VK_DOWN ? 1 : 0;
  HDC hdc = GetStripDC();
  for (int i : sel) {
    CGifFrame* f = GetDocument()->GetFrame(i);
    if (!f) continue;
    f->m_nLeft += dx;
    f->m_nTop += dy;
    if (hdc) DrawTile(hdc, i);
  }
  NotifyFramePage(WM_FRAMEPAGE_REFRESH, 0);
  if (hdc) ReleaseStripDC(hdc);
  GetDocument()->SetModifiedFlag();
}

void CGifViewerView::EnsureTileVisible(int nIndex, bool bWhole) {
  const RECT client = GetClientRect();
  POINT target{};
  if (ComputeEnsureVisible(nIndex, client.right - client.left, client.bottom - client.top,
                           GetScrollPosition(), &target, bWhole))
    ScrollToPosition(target);
}

void CGifViewerView::SelectFromFrameCombo(int nItem) {
  if (nItem < 1) return;
  const int t = nItem - 2;
  if (nItem >= 2 && t >= m_nFrameCount) return;
  if (HDC hdc = GetStripDC()) {
    EraseAllSelectionMarks(hdc);
    ReleaseStripDC(hdc);
  }
  ClearSelection();
  if (nItem == 1) {
    m_nCurFrame = -1;
    return;
  }
  EnsureTileVisible(t);
  // Prepared again: the scroll position may have moved.
  if (HDC hdc = GetStripDC()) {
    DrawSelectionMark(hdc, t);
    ReleaseStripDC(hdc);
  }
  SelectTile(t);
  m_nCurFrame = t;
}
