// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One-level undo and redo of the frame view, toolkit-free. Every edit calls PushUndo just
// before it changes anything; undo puts that snapshot back and turns what it replaced into the
// redo step, redo applies that again. The window half (CGifViewerView) derives from this and
// supplies the drawing surface, the scroll sizes and the links to the pages and the preview.
//
// Ownership: a record's hDIB and hPalette belong to the record, except while its list's
// shared flag is set and the kind is UNDO_CROP, UNDO_PALETTE or UNDO_TRANSFORM: then they are
// a frame's current image (and palette) and the frame owns them. Every block and palette has
// exactly one owner at any time.

#include <cstdint>
#include <list>
#include <vector>

#include "view/strip/frame_strip.h"
#include "view/undo/undo_record.h"

class CUndoStrip : public CFrameStrip, public CFrameCanvasClipper {
 public:
  CUndoStrip() = default;
  ~CUndoStrip() override;

  // Replaces both steps by a snapshot of the frames at the given ascending indices (for
  // UNDO_INSERT: taken just after the insertion, with the new frames' indices; UNDO_ORDER and
  // UNDO_ANIM_PROPS snapshot the whole document in one record, whatever indices come). FALSE,
  // after telling the user, when an image copy cannot be had: both steps are then as they were
  // and the caller must not make its edit, so that nothing changes without its undo step.
  BOOL PushUndo(int nKind, int nCount, const int* pIndices);
  void ClearUndoList();
  void ClearRedoList();
  // Each does nothing when its step is empty. When a frame cannot be rebuilt for want of
  // memory, the user is told and nothing changes.
  void OnEditUndo();
  void OnEditRedo();

  // How many edits undo can walk back, 1 to 100. With 1 there is the single step above that
  // undo and redo flip; with more, the older steps are kept below it (and the undone ones
  // above it) and undo and redo walk through them. Fewer levels drop the oldest steps.
  void SetUndoLevels(int nLevels);
  int GetUndoLevels() const { return m_nUndoLevels; }
  // How many steps undo, and redo, can take from here.
  int GetUndoDepth() const;
  int GetRedoDepth() const;
  // The bytes of image blocks the steps own (shared images are the frames').
  std::uint64_t GetUndoMemory() const;

  // The two crops of the mouse modes, each one crop step. FALSE, after telling the user, when
  // some image cannot be cut: nothing changes then. The band is in canvas pixels.
  // The selected frames' images, each cut to the band and redrawn.
  BOOL CropSelectionToBand(HDC hdc, const RECT& rcBand);
  // The canvas and every frame: the band's corner becomes the canvas origin.
  BOOL CutCanvasToBand(HDC hdc, const RECT& rcBand);
  // Puts frames (taken over) in place of all the document's frames, with that canvas size, as
  // one step; the listed frames end up selected. FALSE, the frames freed and nothing changed,
  // when the step cannot be had.
  BOOL ReplaceAllFrames(CFramePtrArray& frames, int nWidth, int nHeight,
                        const std::vector<int>& selection);
  // For saving: the listed frames cut to the canvas, one crop step like the mouse's crop.
  BOOL ClipFramesToCanvas(const std::vector<int>& frames) override;

  std::vector<UNDORECORD*> m_arrUndo;  // owned
  std::vector<UNDORECORD*> m_arrRedo;  // owned
  BOOL m_bCanUndo = FALSE;
  BOOL m_bCanRedo = FALSE;
  BOOL m_bUndoShared = FALSE;
  BOOL m_bRedoShared = FALSE;
  // Whole frame orders of an UNDO_ORDER step; they refer to the document's frames, never own.
  std::list<CGifFrame*> m_listUndoOrder;
  std::list<CGifFrame*> m_listRedoOrder;
  static constexpr int kMaxUndoLevels = 100;

  // The window side the steps draw and report through.
  // A client DC prepared for the scroll position, or null when the view cannot draw now.
  virtual HDC GetStripDC() = 0;
  virtual void ReleaseStripDC(HDC hdc) = 0;
  virtual void UpdateScrollSizes() = 0;
  // Re-reads the frame count, lays out, sets the scroll sizes, and draws when asked.
  virtual void RefreshLayout(BOOL bRedraw) = 0;
  virtual void RedrawAllTiles() = 0;
  virtual void EraseLastTiles(int n) = 0;
  // Invalidates the whole view, background included.
  virtual void InvalidateStrip() = 0;
  // To the bound property pages (lParam is the view) and to the open preview, if any.
  virtual void NotifyFramePage(UINT message, WPARAM wParam) = 0;
  virtual void NotifyAnimPage(UINT message) = 0;
  virtual void NotifyPreview(UINT message, WPARAM wParam, LPARAM lParam) = 0;

 private:
  struct Replay;
  // A step kept below (applied) or above (undone) the working one in the members above.
  struct Step {
    std::vector<UNDORECORD*> undo;
    std::vector<UNDORECORD*> redo;
    BOOL bUndoShared = FALSE;
    // UNDO_ORDER: the order the step turns to, as positions in the order it was kept from
    // (frame objects may be rebuilt while it waits, positions stay true).
    std::vector<int> order;
  };
  enum class WorkingState { kNone, kDone, kUndone };
  // Moves the working step below (it is applied) or above (it is undone).
  void StashWorking();
  // Makes the nearest step below (to be undone) or above (to be redone) the working one.
  void TakeStep(bool bFromBelow);
  static void FreeStep(Step& step);
  // Drops the oldest steps below past the levels, and while the steps and the frames
  // together hold more than the memory budget.
  void TrimHistory();
  void UpdateUndoFlags();
  void ClearList(std::vector<UNDORECORD*>& list, std::list<CGifFrame*>& order, BOOL bShared);
  // Takes the canvas size of the record when it differs; true when it did.
  bool TakeCanvasSize(const UNDORECORD& rec);
  void RedrawAll(Replay& replay);
  // Has every image copy the step needs; false, after telling the user, when one cannot be had.
  bool PrepareReplay(Replay& replay, const std::vector<UNDORECORD*>& list, bool bUndo);
  void ReplayRecord(Replay& replay, UNDORECORD& rec, int i, UNDORECORD* out);
  // UNDO_FRAMES: the rebuilt frames in place of all the document's, which go to out (undo).
  void ReplayFrames(Replay& replay, const UNDORECORD& head, std::vector<UNDORECORD*>* out);
  void FinishReplay(Replay& replay, const std::vector<UNDORECORD*>& list, bool bUndo);
  void NotifyPages(LONG nKind);
  // The listed frames' images, each cut to the band and redrawn, as one crop step.
  BOOL CropFramesToBand(HDC hdc, const std::vector<int>& frames, const RECT& rcBand);
  // Cuts for every listed frame, or none (and the user told) when one cannot be had.
  bool PrepareCuts(HDC hdc, const std::vector<int>& frames, const RECT& rcBand,
                   std::vector<FRAMECUT>& cuts);

  int m_nUndoLevels = 1;
  WorkingState m_working = WorkingState::kNone;
  std::vector<Step> m_stepsBelow;  // oldest first
  std::vector<Step> m_stepsAbove;  // the next to redo last
};
