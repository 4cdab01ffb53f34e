// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo: putting a step back and applying it again. Both walk their list the same way;
// undo also records what it replaces into the redo step.

#include <memory>
#include <utility>

#include "image/dib.h"
#include "platform/framework/private_messages.h"
#include "platform/framework/ui_services.h"
#include "res/string_ids.h"
#include "view/strip/frames_block.h"
#include "view/undo/undo_strip.h"

namespace {

bool IsListKind(LONG nKind) {
  return nKind == UNDO_INSERT || nKind == UNDO_DELETE || nKind == UNDO_ORDER ||
         nKind == UNDO_MOVE_UP || nKind == UNDO_MOVE_DOWN || nKind == UNDO_FRAMES;
}

// A frame as the record saw it, with its own copy of the record's image.
CGifFrame* RebuildFrame(const UNDORECORD& rec) {
  HDIB copy = CopyGlobalBlock(rec.hDIB);
  if (rec.hDIB && !copy) return nullptr;
  auto* f = new CGifFrame;
  f->m_hDIB = copy;
  f->m_hPalette = copy ? CreateDIBPalette(copy) : nullptr;
  SetFrameValues(*f, rec);
  return f;
}

template <class T>
void Take(T& current, T recorded, T* saved) {
  if (saved) *saved = current;
  current = recorded;
}

}  // namespace

// What one replay has prepared and found out so far.
struct CUndoStrip::Replay {
  HDC hdc = nullptr;
  bool canvasChanged = false;
  // Frames rebuilt ahead (undo of a deletion, redo of an insertion), one per record.
  std::vector<std::unique_ptr<CGifFrame>> rebuilt;
  // Image copies taken ahead of removing inserted frames (undo of an insertion).
  std::vector<HDIB> saved;
  ~Replay() {
    for (HDIB h : saved) GlobalFree(h);
  }
};

// The step holds a DC for its whole run: everything it draws goes through that one.
void CUndoStrip::RedrawAll(Replay& replay) {
  if (replay.hdc) {
    DrawAllTiles(replay.hdc);
  } else {
    RedrawAllTiles();
  }
}

bool CUndoStrip::TakeCanvasSize(const UNDORECORD& rec) {
  CGifViewerDoc* doc = GetStripDocument();
  if (rec.nScreenWidth == doc->m_nScreenWidth && rec.nScreenHeight == doc->m_nScreenHeight)
    return false;
  doc->SetScreenWidth(rec.nScreenWidth, FALSE);
  doc->SetScreenHeight(rec.nScreenHeight, FALSE);
  LayoutTiles();
  UpdateScrollSizes();
  RestoreSelection();
  return true;
}

// Puts record rec (number i of its list) into the document. When out is given (undo), it
// first receives what rec replaces.
void CUndoStrip::ReplayRecord(Replay& replay, UNDORECORD& rec, int i, UNDORECORD* out) {
  CGifViewerDoc* doc = GetStripDocument();
  const bool bUndo = out != nullptr;
  // Undoing an insertion and redoing a deletion remove frames; each removal moves the later
  // frames one place forward.
  const bool listKind = rec.nKind == UNDO_INSERT || rec.nKind == UNDO_DELETE;
  if (listKind && (rec.nKind == UNDO_INSERT) == bUndo) {
    const int at = rec.nIndex - i;
    if (out) {
      CGifFrame* f = doc->GetFrame(at);
      out->hDIB = replay.saved[static_cast<std::size_t>(i)];
      replay.saved[static_cast<std::size_t>(i)] = nullptr;
      if (f) SaveFrameValues(*out, *f);
      out->nScreenWidth = doc->m_nScreenWidth;
      out->nScreenHeight = doc->m_nScreenHeight;
    }
    if (replay.hdc) {
      EraseTiles(replay.hdc, doc->GetFrameCount(), 1);
    } else {
      EraseLastTiles(1);
    }
    doc->RemoveFrames(&at, 1);
    return;
  }
  if (listKind) {
    // The canvas takes the recorded size only when the document had no frames.
    doc->InsertFrame(rec.nIndex, replay.rebuilt[static_cast<std::size_t>(i)].release(),
                     m_nFrameCount == 0, rec.nScreenWidth, rec.nScreenHeight);
    return;
  }

  CGifFrame* f = doc->GetFrame(rec.nIndex);
  auto drawTile = [&] {
    if (replay.hdc) DrawTile(replay.hdc, rec.nIndex);
  };
  switch (rec.nKind) {
    case UNDO_OFFSET:
      if (!f) return;
      Take(f->m_nLeft, rec.nLeft, out ? &out->nLeft : nullptr);
      Take(f->m_nTop, rec.nTop, out ? &out->nTop : nullptr);
      drawTile();
      return;
    case UNDO_CROP: {
      if (!f) return;
      if (out) {
        out->nScreenWidth = doc->m_nScreenWidth;
        out->nScreenHeight = doc->m_nScreenHeight;
      }
      Take(f->m_hDIB, rec.hDIB, out ? &out->hDIB : nullptr);
      Take(f->m_nLeft, rec.nLeft, out ? &out->nLeft : nullptr);
      Take(f->m_nTop, rec.nTop, out ? &out->nTop : nullptr);
      Take(f->m_nWidth, rec.nWidth, out ? &out->nWidth : nullptr);
      Take(f->m_nHeight, rec.nHeight, out ? &out->nHeight : nullptr);
      Take(f->m_bTransparent, rec.bTransparent, out ? &out->bTransparent : nullptr);
      Take(f->m_nTransIndex, rec.nTransIndex, out ? &out->nTransIndex : nullptr);
      // One canvas size for the whole step: the first record carries it.
      if (i == 0 && TakeCanvasSize(rec)) {
        replay.canvasChanged = true;
      } else if (!replay.canvasChanged) {
        drawTile();
      }
      return;
    }
    case UNDO_PALETTE:
      if (!f) return;
      Take(f->m_hDIB, rec.hDIB, out ? &out->hDIB : nullptr);
      Take(f->m_hPalette, rec.hPalette, out ? &out->hPalette : nullptr);
      drawTile();
      return;
    case UNDO_TRANSFORM:
      if (!f) return;
      Take(f->m_hDIB, rec.hDIB, out ? &out->hDIB : nullptr);
      Take(f->m_nWidth, rec.nWidth, out ? &out->nWidth : nullptr);
      Take(f->m_nHeight, rec.nHeight, out ? &out->nHeight : nullptr);
      drawTile();
      return;
    case UNDO_ORDER: {
      StoreSelection();
      if (out) m_listRedoOrder.assign(doc->m_frameList.begin(), doc->m_frameList.end());
      const std::list<CGifFrame*>& from = bUndo ? m_listUndoOrder : m_listRedoOrder;
      doc->m_frameList.assign(from.begin(), from.end());
      RestoreSelection();
      RedrawAll(replay);
      return;
    }
    case UNDO_FRAME_PROPS:
      if (!f) return;
      Take(f->m_nLeft, rec.nLeft, out ? &out->nLeft : nullptr);
      Take(f->m_nTop, rec.nTop, out ? &out->nTop : nullptr);
      Take(f->m_nDisposal, rec.nDisposal, out ? &out->nDisposal : nullptr);
      Take(f->m_bTransparent, rec.bTransparent, out ? &out->bTransparent : nullptr);
      Take(f->m_nTransIndex, rec.nTransIndex, out ? &out->nTransIndex : nullptr);
      Take(f->m_nDelay, rec.nDelay, out ? &out->nDelay : nullptr);
      drawTile();
      return;
    case UNDO_ANIM_PROPS:
      if (out) {
        out->nScreenWidth = doc->m_nScreenWidth;
        out->nScreenHeight = doc->m_nScreenHeight;
      }
      StoreSelection();
      Take(doc->m_bRepeat, rec.bRepeat, out ? &out->bRepeat : nullptr);
      Take(doc->m_bLoopForever, rec.bLoopForever, out ? &out->bLoopForever : nullptr);
      Take(doc->m_nRepeatCount, rec.nRepeatCount, out ? &out->nRepeatCount : nullptr);
      if (out) out->strComment = doc->GetComment();
      doc->SetComment(rec.strComment);
      // A restored canvas size reaches the preview like a crop's, or it would keep drawing
      // the old canvas.
      if (TakeCanvasSize(rec)) {
        replay.canvasChanged = true;
      } else {
        RedrawAll(replay);
      }
      return;
    default:  // UNDO_MOVE_UP, UNDO_MOVE_DOWN: the finishing work moves the whole block
      return;
  }
}

void CUndoStrip::ReplayFrames(Replay& replay, const UNDORECORD& head,
                              std::vector<UNDORECORD*>* out) {
  CGifViewerDoc* doc = GetStripDocument();
  // The frames replaced: undo keeps their images for redo, redo's are copies of the undo
  // records, which still hold theirs.
  for (std::size_t i = 0; i < doc->m_frameList.size(); ++i) {
    CGifFrame* f = doc->m_frameList[i];
    if (out) {
      auto* rec = new UNDORECORD{};
      rec->nIndex = static_cast<LONG>(i);
      rec->nKind = UNDO_FRAMES;
      rec->hDIB = f->m_hDIB;
      f->m_hDIB = nullptr;
      SaveFrameValues(*rec, *f);
      rec->nScreenWidth = doc->m_nScreenWidth;
      rec->nScreenHeight = doc->m_nScreenHeight;
      out->push_back(rec);
    }
    delete f;
  }
  doc->m_frameList.clear();
  for (auto& f : replay.rebuilt) doc->m_frameList.push_back(f.release());
  if (head.nScreenWidth != doc->m_nScreenWidth || head.nScreenHeight != doc->m_nScreenHeight) {
    doc->SetScreenWidth(head.nScreenWidth, FALSE);
    doc->SetScreenHeight(head.nScreenHeight, FALSE);
    replay.canvasChanged = true;
  }
}

void CUndoStrip::FinishReplay(Replay& replay, const std::vector<UNDORECORD*>& list, bool bUndo) {
  CGifViewerDoc* doc = GetStripDocument();
  const UNDORECORD& head = *list.front();
  const int n = static_cast<int>(list.size());
  switch (head.nKind) {
    case UNDO_MOVE_UP:
      if (bUndo) {
        doc->MoveFramesDown(head.nIndex - 1, n);
      } else {
        doc->MoveFramesUp(head.nIndex, n);
      }
      RestoreSelection();
      RedrawAll(replay);
      break;
    case UNDO_MOVE_DOWN:
      if (bUndo) {
        doc->MoveFramesUp(head.nIndex + 1, n);
      } else {
        doc->MoveFramesDown(head.nIndex, n);
      }
      RestoreSelection();
      RedrawAll(replay);
      break;
    case UNDO_FRAMES:
      // Fewer frames leave tiles behind, a new canvas size a new layout: all is drawn anew.
      InvalidateStrip();
      [[fallthrough]];
    case UNDO_INSERT:
    case UNDO_DELETE:
      RefreshLayout(FALSE);
      RestoreSelection();
      RedrawAll(replay);
      NotifyFramePage(WM_FRAMEPAGE_FRAMELIST, 0);
      break;
    default:
      break;
  }
  if (replay.canvasChanged) {
    InvalidateStrip();
    NotifyPreview(WM_PREVIEW_SETTING, PREVIEW_SET_CANVAS_WIDTH, doc->m_nScreenWidth);
    NotifyPreview(WM_PREVIEW_SETTING, PREVIEW_SET_CANVAS_HEIGHT, doc->m_nScreenHeight);
  } else {
    // Undo as well as redo: an open preview must not keep showing the undone images.
    NotifyPreview(WM_PREVIEW_SETTING, PREVIEW_SET_REPAINT, 0);
  }
}

bool CUndoStrip::PrepareReplay(Replay& replay, const std::vector<UNDORECORD*>& list, bool bUndo) {
  CGifViewerDoc* doc = GetStripDocument();
  const LONG kind = list.front()->nKind;
  bool ok = true;
  if ((kind == UNDO_DELETE && bUndo) || (kind == UNDO_INSERT && !bUndo) || kind == UNDO_FRAMES) {
    for (std::size_t i = 0; i < list.size() && ok; ++i) {
      replay.rebuilt.emplace_back(RebuildFrame(*list[i]));
      ok = replay.rebuilt.back() != nullptr;
    }
  } else if (kind == UNDO_INSERT) {
    for (std::size_t i = 0; i < list.size() && ok; ++i) {
      const CGifFrame* f = doc->GetFrame(list[i]->nIndex);
      replay.saved.push_back(f ? CopyGlobalBlock(f->m_hDIB) : nullptr);
      ok = !f || !f->m_hDIB || replay.saved.back();
    }
  }
  if (!ok) AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
  return ok;
}

void CUndoStrip::OnEditUndo() {
  if (m_working != WorkingState::kDone) {
    if (m_stepsBelow.empty()) return;
    StashWorking();
    TakeStep(true);
  }
  HDC hdc = GetStripDC();
  ClearRedoList();
  Replay replay;
  replay.hdc = hdc;
  // Every copy the step needs is had before anything changes.
  if (!m_arrUndo.empty() && PrepareReplay(replay, m_arrUndo, true)) {
    StoreSelection();
    if (m_arrUndo.front()->nKind == UNDO_FRAMES) {
      ReplayFrames(replay, *m_arrUndo.front(), &m_arrRedo);
    } else {
      for (std::size_t i = 0; i < m_arrUndo.size(); ++i) {
        UNDORECORD& rec = *m_arrUndo[i];
        auto* out = new UNDORECORD{};
        out->nIndex = rec.nIndex;
        out->nKind = rec.nKind;
        ReplayRecord(replay, rec, static_cast<int>(i), out);
        m_arrRedo.push_back(out);
      }
    }
    FinishReplay(replay, m_arrUndo, true);
    m_working = WorkingState::kUndone;
    m_bRedoShared = FALSE;
    m_bUndoShared = TRUE;
    UpdateUndoFlags();
    // The animation no longer matches what was last saved, whichever way the step went.
    GetStripDocument()->SetModifiedFlag();
    NotifyPages(m_arrUndo.front()->nKind);
  }
  if (hdc) ReleaseStripDC(hdc);
}

void CUndoStrip::OnEditRedo() {
  if (m_working != WorkingState::kUndone) {
    if (m_stepsAbove.empty()) return;
    StashWorking();
    TakeStep(false);
  }
  HDC hdc = GetStripDC();
  Replay replay;
  replay.hdc = hdc;
  if (!m_arrRedo.empty() && PrepareReplay(replay, m_arrRedo, false)) {
    StoreSelection();
    if (m_arrRedo.front()->nKind == UNDO_FRAMES) {
      ReplayFrames(replay, *m_arrRedo.front(), nullptr);
    } else {
      for (std::size_t i = 0; i < m_arrRedo.size(); ++i)
        ReplayRecord(replay, *m_arrRedo[i], static_cast<int>(i), nullptr);
    }
    FinishReplay(replay, m_arrRedo, false);
    m_working = WorkingState::kDone;
    m_bUndoShared = FALSE;
    m_bRedoShared = TRUE;
    UpdateUndoFlags();
    GetStripDocument()->SetModifiedFlag();
    NotifyPages(m_arrRedo.front()->nKind);
  }
  if (hdc) ReleaseStripDC(hdc);
}

void CUndoStrip::NotifyPages(LONG nKind) {
  NotifyFramePage(WM_FRAMEPAGE_REFRESH, 0);
  NotifyAnimPage(WM_ANIMPAGE_REFRESH);
  if (IsListKind(nKind)) {
    NotifyPreview(WM_PREVIEW_FRAMECOUNT, 0, m_nFrameCount);
    NotifyPreview(WM_PREVIEW_SETTING, PREVIEW_SET_REPAINT, 0);
  }
}
