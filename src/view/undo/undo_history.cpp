// SPDX-License-Identifier: GPL-3.0-or-later
// More than one undo level: the steps below and above the working one.
//
// Only the working step is ever replayed; the others wait in a form that stays true while the
// document changes under them. A step below waits applied: its undo records own what they hold
// and its redo records are dropped, since undoing it makes them anew. A step above waits
// undone: its redo records own what they hold, while its undo records stand for the frames'
// current images, which may be rebuilt while it waits (undoing an older deletion makes new
// frames), so they are taken again from the frames when the step comes back. Whole frame
// orders wait as positions for the same reason.

#include <algorithm>

#include "platform/memory/memory_budget.h"
#include "view/undo/undo_strip.h"

namespace {

// Where each frame of order stands in the document's order, counting only the frames order
// holds (frames inserted since are not its business).
std::vector<int> PositionsOf(const std::list<CGifFrame*>& order,
                             const std::vector<CGifFrame*>& frames) {
  std::vector<CGifFrame*> kept;
  for (CGifFrame* f : frames)
    if (std::find(order.begin(), order.end(), f) != order.end()) kept.push_back(f);
  std::vector<int> positions;
  for (CGifFrame* f : order)
    positions.push_back(static_cast<int>(std::find(kept.begin(), kept.end(), f) - kept.begin()));
  return positions;
}

// The frames at those positions; false when the document no longer has them all.
bool FramesAt(const std::vector<int>& positions, const std::vector<CGifFrame*>& frames,
              std::list<CGifFrame*>& order) {
  order.clear();
  if (positions.size() != frames.size()) return false;
  for (int p : positions) {
    if (p < 0 || p >= static_cast<int>(frames.size())) return false;
    order.push_back(frames[static_cast<std::size_t>(p)]);
  }
  return true;
}

std::uint64_t OwnedBytes(const std::vector<UNDORECORD*>& list, BOOL bShared) {
  std::uint64_t n = 0;
  for (const UNDORECORD* rec : list)
    if (rec->hDIB && !(bShared && UndoKindSharesImage(rec->nKind))) n += GlobalSize(rec->hDIB);
  return n;
}

}  // namespace

void CUndoStrip::FreeStep(Step& step) {
  for (UNDORECORD* rec : step.undo) DeleteUndoRecord(rec, step.bUndoShared);
  for (UNDORECORD* rec : step.redo) DeleteUndoRecord(rec, FALSE);
  step.undo.clear();
  step.redo.clear();
}

void CUndoStrip::StashWorking() {
  const std::vector<CGifFrame*>& frames = GetStripDocument()->m_frameList;
  Step step;
  if (m_working == WorkingState::kDone) {
    ClearRedoList();
    step.undo = std::move(m_arrUndo);
    step.bUndoShared = FALSE;
    if (!m_listUndoOrder.empty()) step.order = PositionsOf(m_listUndoOrder, frames);
    m_stepsBelow.push_back(std::move(step));
  } else if (m_working == WorkingState::kUndone) {
    step.redo = std::move(m_arrRedo);
    step.undo = std::move(m_arrUndo);
    step.bUndoShared = TRUE;
    for (UNDORECORD* rec : step.undo) {
      if (!UndoKindSharesImage(rec->nKind)) continue;
      rec->hDIB = nullptr;
      if (rec->nKind == UNDO_PALETTE) rec->hPalette = nullptr;
    }
    if (!m_listRedoOrder.empty()) step.order = PositionsOf(m_listRedoOrder, frames);
    m_stepsAbove.push_back(std::move(step));
  }
  m_arrUndo.clear();
  m_arrRedo.clear();
  m_listUndoOrder.clear();
  m_listRedoOrder.clear();
  m_bUndoShared = FALSE;
  m_bRedoShared = FALSE;
  m_working = WorkingState::kNone;
}

void CUndoStrip::TakeStep(bool bFromBelow) {
  std::vector<Step>& from = bFromBelow ? m_stepsBelow : m_stepsAbove;
  Step step = std::move(from.back());
  from.pop_back();
  const std::vector<CGifFrame*>& frames = GetStripDocument()->m_frameList;
  const bool orderKind = !step.undo.empty() && step.undo.front()->nKind == UNDO_ORDER;
  if (orderKind && !FramesAt(step.order, frames, bFromBelow ? m_listUndoOrder : m_listRedoOrder)) {
    // Cannot happen while the steps are replayed in order; losing the history is the safe end.
    FreeStep(step);
    for (Step& s : from) FreeStep(s);
    from.clear();
    return;
  }
  if (bFromBelow) {
    m_arrUndo = std::move(step.undo);
    m_working = WorkingState::kDone;
  } else {
    for (UNDORECORD* rec : step.undo) {
      const CGifFrame* f =
          UndoKindSharesImage(rec->nKind) ? GetStripDocument()->GetFrame(rec->nIndex) : nullptr;
      if (!f) continue;
      rec->hDIB = f->m_hDIB;
      if (rec->nKind == UNDO_PALETTE) rec->hPalette = f->m_hPalette;
    }
    m_arrUndo = std::move(step.undo);
    m_arrRedo = std::move(step.redo);
    m_bUndoShared = TRUE;
    if (orderKind) m_listUndoOrder.assign(frames.begin(), frames.end());
    m_working = WorkingState::kUndone;
  }
}

void CUndoStrip::TrimHistory() {
  const std::size_t keep = static_cast<std::size_t>(m_nUndoLevels - 1);
  while (m_stepsBelow.size() > keep) {
    FreeStep(m_stepsBelow.front());
    m_stepsBelow.erase(m_stepsBelow.begin());
  }
  if (m_stepsBelow.empty()) return;
  // The frames and every step share one budget; the oldest steps give way first.
  std::uint64_t frames = 0;
  for (const CGifFrame* f : GetStripDocument()->m_frameList)
    if (f->m_hDIB) frames += GlobalSize(f->m_hDIB);
  while (!m_stepsBelow.empty() && frames + GetUndoMemory() > GetMemoryBudget()) {
    FreeStep(m_stepsBelow.front());
    m_stepsBelow.erase(m_stepsBelow.begin());
  }
}

void CUndoStrip::UpdateUndoFlags() {
  m_bCanUndo = m_working == WorkingState::kDone || !m_stepsBelow.empty();
  m_bCanRedo = m_working == WorkingState::kUndone || !m_stepsAbove.empty();
}

void CUndoStrip::SetUndoLevels(int nLevels) {
  m_nUndoLevels = std::clamp(nLevels, 1, kMaxUndoLevels);
  TrimHistory();
  // One level is the working step alone.
  if (m_nUndoLevels == 1) {
    for (Step& step : m_stepsAbove) FreeStep(step);
    m_stepsAbove.clear();
  }
  UpdateUndoFlags();
}

int CUndoStrip::GetUndoDepth() const {
  return static_cast<int>(m_stepsBelow.size()) + (m_working == WorkingState::kDone ? 1 : 0);
}

int CUndoStrip::GetRedoDepth() const {
  return static_cast<int>(m_stepsAbove.size()) + (m_working == WorkingState::kUndone ? 1 : 0);
}

std::uint64_t CUndoStrip::GetUndoMemory() const {
  std::uint64_t n = OwnedBytes(m_arrUndo, m_bUndoShared) + OwnedBytes(m_arrRedo, m_bRedoShared);
  for (const auto* steps : {&m_stepsBelow, &m_stepsAbove})
    for (const Step& step : *steps)
      n += OwnedBytes(step.undo, step.bUndoShared) + OwnedBytes(step.redo, FALSE);
  return n;
}
