// SPDX-License-Identifier: GPL-3.0-or-later
// Taking a snapshot and releasing the steps.

#include <memory>

#include "image/dib.h"
#include "platform/framework/ui_services.h"
#include "res/string_ids.h"
#include "view/undo/undo_strip.h"

void DeleteUndoRecord(UNDORECORD* rec, BOOL bShared) {
  const bool shared = bShared && UndoKindSharesImage(rec->nKind);
  if (rec->hDIB && !shared) GlobalFree(rec->hDIB);
  // Only a palette step's palette can be a frame's.
  if (rec->hPalette && !(bShared && rec->nKind == UNDO_PALETTE)) DeleteObject(rec->hPalette);
  delete rec;
}

namespace {

// Fills a new record for frame f by the kind; false when an image copy cannot be had (the
// record then holds nothing that needs freeing).
bool FillRecord(UNDORECORD& rec, const CGifFrame& f, const CGifViewerDoc& doc) {
  switch (rec.nKind) {
    case UNDO_DELETE:
      rec.hDIB = CopyGlobalBlock(f.m_hDIB);
      if (f.m_hDIB && !rec.hDIB) return false;
      SaveFrameValues(rec, f);
      rec.nScreenWidth = doc.m_nScreenWidth;
      rec.nScreenHeight = doc.m_nScreenHeight;
      return true;
    case UNDO_OFFSET:
      rec.nLeft = f.m_nLeft;
      rec.nTop = f.m_nTop;
      return true;
    case UNDO_CROP:
      // The handle itself: the crop gives the frame a new block and leaves this one to us.
      rec.hDIB = f.m_hDIB;
      SaveFrameValues(rec, f);
      rec.nScreenWidth = doc.m_nScreenWidth;
      rec.nScreenHeight = doc.m_nScreenHeight;
      return true;
    case UNDO_PALETTE:
      // The palette edit rewrites the frame's image in place, so the old one is copied.
      rec.hDIB = CopyGlobalBlock(f.m_hDIB);
      if (f.m_hDIB && !rec.hDIB) return false;
      rec.hPalette = rec.hDIB ? CreateDIBPalette(rec.hDIB) : nullptr;
      return true;
    case UNDO_TRANSFORM:
      rec.hDIB = f.m_hDIB;
      rec.nWidth = f.m_nWidth;
      rec.nHeight = f.m_nHeight;
      return true;
    case UNDO_FRAME_PROPS:
      SaveFrameValues(rec, f);
      return true;
    case UNDO_FRAMES:
      // The handle itself: the edit puts new frames in place and leaves the old images to us.
      rec.hDIB = f.m_hDIB;
      SaveFrameValues(rec, f);
      rec.nScreenWidth = doc.m_nScreenWidth;
      rec.nScreenHeight = doc.m_nScreenHeight;
      return true;
    default:  // UNDO_INSERT, UNDO_MOVE_UP, UNDO_MOVE_DOWN: the index says it all
      return true;
  }
}

}  // namespace

void SaveFrameValues(UNDORECORD& rec, const CGifFrame& f) {
  rec.nLeft = f.m_nLeft;
  rec.nTop = f.m_nTop;
  rec.nWidth = f.m_nWidth;
  rec.nHeight = f.m_nHeight;
  rec.nDelay = f.m_nDelay;
  rec.nDisposal = f.m_nDisposal;
  rec.bTransparent = f.m_bTransparent;
  rec.nTransIndex = f.m_nTransIndex;
  rec.bInterlaced = f.m_bInterlaced;
  rec.extensions = f.m_extensions;
}

CUndoStrip::~CUndoStrip() {
  ClearUndoList();
  ClearRedoList();
  for (auto* steps : {&m_stepsBelow, &m_stepsAbove})
    for (Step& step : *steps) FreeStep(step);
}

BOOL CUndoStrip::PushUndo(int nKind, int nCount, const int* pIndices) {
  CGifViewerDoc* doc = GetStripDocument();
  // Built aside first, so that a failed copy leaves both steps as they were.
  std::vector<UNDORECORD*> records;
  std::list<CGifFrame*> order;
  bool ok = true;
  if (nKind == UNDO_ORDER || nKind == UNDO_ANIM_PROPS) {
    auto* rec = new UNDORECORD{};
    rec->nKind = nKind;
    if (nKind == UNDO_ORDER) {
      order.assign(doc->m_frameList.begin(), doc->m_frameList.end());
    } else {
      rec->nScreenWidth = doc->m_nScreenWidth;
      rec->nScreenHeight = doc->m_nScreenHeight;
      rec->bRepeat = doc->m_bRepeat;
      rec->bLoopForever = doc->m_bLoopForever;
      rec->nRepeatCount = doc->m_nRepeatCount;
      rec->strComment = doc->GetComment();
    }
    records.push_back(rec);
  } else {
    for (int i = 0; i < nCount && ok; ++i) {
      const CGifFrame* f = doc->GetFrame(pIndices[i]);
      if (!f) continue;
      auto rec = std::make_unique<UNDORECORD>();
      rec->nIndex = pIndices[i];
      rec->nKind = nKind;
      ok = FillRecord(*rec, *f, *doc);
      if (ok) records.push_back(rec.release());
    }
  }
  if (!ok) {
    for (UNDORECORD* rec : records) DeleteUndoRecord(rec, FALSE);
    AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }

  // The applied step goes down the history; an undone one is lost with the new edit, and so
  // is everything above it.
  if (m_nUndoLevels > 1 && m_working == WorkingState::kDone) {
    StashWorking();
  } else {
    ClearUndoList();
    ClearRedoList();
  }
  for (Step& step : m_stepsAbove) FreeStep(step);
  m_stepsAbove.clear();
  m_arrUndo = std::move(records);
  m_listUndoOrder = std::move(order);
  m_working = WorkingState::kDone;
  TrimHistory();
  UpdateUndoFlags();
  return TRUE;
}

void CUndoStrip::ClearList(std::vector<UNDORECORD*>& list, std::list<CGifFrame*>& order,
                           BOOL bShared) {
  for (UNDORECORD* rec : list) DeleteUndoRecord(rec, bShared);
  list.clear();
  order.clear();
}

void CUndoStrip::ClearUndoList() {
  ClearList(m_arrUndo, m_listUndoOrder, m_bUndoShared);
  m_bUndoShared = FALSE;
}

void CUndoStrip::ClearRedoList() {
  ClearList(m_arrRedo, m_listRedoOrder, m_bRedoShared);
  m_bRedoShared = FALSE;
}
