// SPDX-License-Identifier: GPL-3.0-or-later
// The commands that change frame images and colours: rotate, flip, edit palette and the
// transparent colour. Each works out its result first (frame_edit.h), so that its undo step,
// the modified flag and the frames it changes always agree, even when an image part way through
// the selection cannot be used.

#include "dialogs/palette_dlg.h"
#include "platform/framework/private_messages.h"
#include "platform/framework/string_resource.h"
#include "platform/framework/ui_services.h"
#include "res/command_ids.h"
#include "res/string_ids.h"
#include "view/view.h"

void CGifViewerView::AddImageCommandHandlers() {
  m_runPaletteDlg = [](CPaletteDlg& dlg) { return dlg.DoModal(); };

  const struct {
    UINT id;
    FrameTransform t;
  } transforms[] = {
      {ID_TOOLS_ROTATE_90, {90, 0}},   {ID_TOOLS_ROTATE_180, {180, 0}},
      {ID_TOOLS_ROTATE_270, {270, 0}}, {ID_TOOLS_FLIP_VERT, {0, 0}},
      {ID_TOOLS_FLIP_HORZ, {0, 1}},
  };
  auto anySelected = [this](CCmdUI* ui) { ui->Enable(m_nSelCount != 0); };
  for (const auto& [id, t] : transforms) {
    OnCommand(id, [this, t = t] { OnToolsTransform(t); });
    OnUpdateCommand(id, anySelected);
  }
  OnCommand(ID_TOOLS_EDIT_PALETTE, [this] { OnToolsEditPalette(); });
  OnUpdateCommand(ID_TOOLS_EDIT_PALETTE, anySelected);
  OnCommand(ID_TOOLS_SELECT_TRANSPARENT, [this] { OnToolsSelectTransparent(); });
  OnUpdateCommand(ID_TOOLS_SELECT_TRANSPARENT, anySelected);
}

void CGifViewerView::OnToolsTransform(FrameTransform t) {
  CGifViewerDoc* doc = GetDocument();
  const std::vector<int> sel = GetSelIndices();
  CPreparedImages prepared;
  // The new images are made while the window goes on painting the old ones.
  const LongWorkOutcome run = GetUiServices().RunLongWork(
      FormatStringResource(IDS_TRANSFORMING_FRAMES, {std::to_string(sel.size())}),
      [&](const WorkProgress& progress, std::stop_token stop) {
        CPreparedImages made = PrepareTransform(*doc, sel, t, progress, stop);
        std::swap(prepared.m_items, made.m_items);
        return !stop.stop_requested();
      });
  if (run != LongWorkOutcome::kDone || prepared.Empty()) return;
  const std::vector<int> changed = prepared.Indices();
  if (!PushUndo(UNDO_TRANSFORM, static_cast<int>(changed.size()), changed.data())) return;
  // The undo step holds the old images themselves.
  prepared.Install(*doc);
  doc->SetModifiedFlag();
  RedrawAllTiles();
  // Only a quarter turn changes the frames' width and height.
  if (t.nAngle == 90 || t.nAngle == 270) NotifyFramePage(WM_FRAMEPAGE_REFRESH, 0);
  NotifyPreview(WM_PREVIEW_SETTING, PREVIEW_SET_REPAINT, 0);
}

void CGifViewerView::OnToolsEditPalette() {
  const std::vector<int> sel = GetSelIndices();
  CGifViewerDoc* doc = GetDocument();
  CGifFrame* f0 = sel.empty() ? nullptr : doc->GetFrame(sel[0]);
  if (!f0) return;
  CPaletteDlg dlg(f0, IDS_EDIT_PALETTE, FALSE, nullptr);
  if (m_runPaletteDlg(dlg) != IDOK) return;
  CPreparedImages prepared = PreparePaletteChanges(*doc, sel, dlg.m_arrChanges);
  if (prepared.Empty()) return;
  const std::vector<int> changed = prepared.Indices();
  if (!PushUndo(UNDO_PALETTE, static_cast<int>(changed.size()), changed.data())) return;
  // The undo step holds copies of the old images.
  for (HDIB old : prepared.Install(*doc)) GlobalFree(old);
  if (HDC hdc = GetStripDC()) {
    for (int i : changed) DrawTile(hdc, i);
    ReleaseStripDC(hdc);
  }
  doc->SetModifiedFlag();
  NotifyFramePage(WM_FRAMEPAGE_REFRESH, 0);
  NotifyPreview(WM_PREVIEW_SETTING, PREVIEW_SET_REPAINT, 0);
}

void CGifViewerView::OnToolsSelectTransparent() {
  const std::vector<int> sel = GetSelIndices();
  CGifViewerDoc* doc = GetDocument();
  CGifFrame* f0 = sel.empty() ? nullptr : doc->GetFrame(sel[0]);
  if (!f0) return;
  CPaletteDlg dlg(f0, IDS_SELECT_TRANSPARENT, TRUE, this);
  if (m_runPaletteDlg(dlg) != IDOK) return;
  const std::vector<std::pair<int, int>> picks = PickTransparentIndices(*doc, sel, dlg.m_nSelIndex);
  if (picks.empty()) return;
  std::vector<int> changed;
  for (const auto& pick : picks) changed.push_back(pick.first);
  if (!PushUndo(UNDO_FRAME_PROPS, static_cast<int>(changed.size()), changed.data())) return;
  HDC hdc = GetStripDC();
  for (const auto& [index, j] : picks) {
    CGifFrame* f = doc->GetFrame(index);
    f->m_nTransIndex = j;
    f->m_bTransparent = TRUE;
    // Only with the transparent colour hidden does the tile show which index it is.
    if (hdc && !m_bShowTransparent) DrawTile(hdc, index);
  }
  if (hdc) ReleaseStripDC(hdc);
  doc->SetModifiedFlag();
  NotifyFramePage(WM_FRAMEPAGE_REFRESH, 0);
  NotifyPreview(WM_PREVIEW_SETTING, PREVIEW_SET_REPAINT, 0);
}
