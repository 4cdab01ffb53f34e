// SPDX-License-Identifier: GPL-3.0-or-later
// The window side of undo and redo: the two commands, and the drawing surface and messages
// the toolkit-free steps go through.

#include <algorithm>

#include "platform/framework/private_messages.h"
#include "platform/ui/profile.h"
#include "preview/dialog/preview_dlg.h"
#include "res/command_ids.h"
#include "view/view.h"

namespace {
// Connects the undo and redo commands to the view, and gives the undo steps their drawing surface
// and their messages to the other windows. The number of undo levels is read from the profile when
// the handlers are added.
const QString kSettingsSection = QStringLiteral("Settings");
const QString kUndoLevelsEntry = QStringLiteral("UndoLevels");
}  // namespace

// Limited on reading as well as on writing, so a stored 0 still gives 1.
int GetUndoLevelsSetting() {
  return std::clamp(GetProfileInt(kSettingsSection, kUndoLevelsEntry, 1), 1,
                    CUndoStrip::kMaxUndoLevels);
}

void SetUndoLevelsSetting(int nLevels) {
  WriteProfileInt(kSettingsSection, kUndoLevelsEntry,
                  std::clamp(nLevels, 1, CUndoStrip::kMaxUndoLevels));
}

void CGifViewerView::AddUndoHandlers() {
  SetUndoLevels(GetUndoLevelsSetting());
  OnCommand(ID_EDIT_UNDO, [this] { OnEditUndo(); });
  OnCommand(ID_EDIT_REDO, [this] { OnEditRedo(); });
  OnUpdateCommand(ID_EDIT_UNDO, [this](CCmdUI* ui) { ui->Enable(m_bCanUndo == 1); });
  OnUpdateCommand(ID_EDIT_REDO, [this](CCmdUI* ui) { ui->Enable(m_bCanRedo == 1); });
}

// On null there is nothing to draw on or release. Otherwise the DC is already prepared and must go
// back through ReleaseStripDC.
HDC CGifViewerView::GetStripDC() {
  HDC hdc = GetDC();
  if (hdc) OnPrepareDC(hdc);
  return hdc;
}

void CGifViewerView::ReleaseStripDC(HDC hdc) {
  ReleaseDC(hdc);
}

void CGifViewerView::InvalidateStrip() {
  Invalidate();
}

void CGifViewerView::NotifyFramePage(UINT message, WPARAM wParam) {
  if (m_pFramePage) m_pFramePage->SendMessage(message, wParam, reinterpret_cast<LPARAM>(this));
}

void CGifViewerView::NotifyAnimPage(UINT message) {
  if (m_pAnimPage) m_pAnimPage->SendMessage(message, 0, reinterpret_cast<LPARAM>(this));
}

// Passes the caller's lParam, where the two pages get the view's pointer.
void CGifViewerView::NotifyPreview(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pPreviewDlg) m_pPreviewDlg->SendMessage(message, wParam, lParam);
}
