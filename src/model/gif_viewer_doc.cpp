// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/gif_viewer_doc.h"

#include <algorithm>
#include <utility>

namespace {
// Walks the list once, matching the ascending indices in order.
template <class Fn>
void ForEachListed(const std::vector<CGifFrame*>& list, const int* pIndices, int nCount, Fn fn) {
  // j advances only on a match, so an index that is negative, repeated or lower than the one
  // before it blocks all that follow: {2, 1} visits frame 2 and nothing else.
  int j = 0;
  for (int i = 0; i < static_cast<int>(list.size()) && j < nCount; ++i) {
    if (pIndices[j] != i) continue;
    ++j;
    fn(list[i]);
  }
}
}  // namespace

LoopSettings LoopSettingsFromCount(int nLoopCount) {
  if (nLoopCount < 0) return {FALSE, FALSE, 1};
  if (nLoopCount == 0) return {TRUE, TRUE, 0};
  // The file counts the repeats after the first play; the document counts every play.
  return {TRUE, FALSE, nLoopCount + 1};
}

int LoopValueFromSettings(const LoopSettings& settings) {
  // Inverse of LoopSettingsFromCount: four plays in the document become a loop count of 3 in the
  // file.
  if (!settings.bRepeat) return -1;
  if (settings.bLoopForever) return 0;
  // Subtracting here would give 0, which means endless looping, so a single play is written as no
  // looping block.
  if (settings.nRepeatCount == 1) return -1;
  return settings.nRepeatCount - 1;
}

CGifViewerDoc::~CGifViewerDoc() {
  for (CGifFrame* pFrame : m_frameList) delete pFrame;
}

void CGifViewerDoc::SetLoopSettings(const LoopSettings& settings) {
  m_bRepeat = settings.bRepeat;
  m_bLoopForever = settings.bLoopForever;
  m_nRepeatCount = settings.nRepeatCount;
}

BOOL CGifViewerDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  // DeleteContents keeps the canvas size, so a new document has to clear it here; InsertFrame
  // treats zero as not yet sized.
  m_nScreenWidth = 0;
  m_nScreenHeight = 0;
  SetLoopSettings({FALSE, FALSE, 0});
  return TRUE;
}

void CGifViewerDoc::DeleteContents() {
  // The frames die here, so pointers handed out earlier by GetFrame or GetFrameRange must not be
  // used afterwards.
  for (CGifFrame* pFrame : m_frameList) delete pFrame;
  m_frameList.clear();
  SetLoopSettings({FALSE, FALSE, 1});
  m_nAspect = 0;
  m_trailingExtensions.clear();
  CDocument::DeleteContents();
}

namespace {
// The list that holds the document's comment, and where in it; null when there is none.
GIFEXTENSION* FindComment(std::vector<CGifFrame*>& frames, GIFEXTENSIONLIST& trailing,
                          GIFEXTENSIONLIST** pList) {
  auto find = [&](GIFEXTENSIONLIST& list) -> GIFEXTENSION* {
    for (GIFEXTENSION& ext : list)
      if (ext.nLabel == kGifLabelComment) {
        *pList = &list;
        // The result points into *pList, so inserting into or erasing from that list invalidates
        // it.
        return &ext;
      }
    return nullptr;
  };
  // Frames in play order, then the trailing blocks: the same order GetComment passes on, so that
  // reading and changing settle on the same block.
  for (CGifFrame* f : frames)
    if (GIFEXTENSION* ext = find(f->m_extensions)) return ext;
  return find(trailing);
}
}  // namespace

std::string CGifViewerDoc::GetComment() const {
  std::vector<const GIFEXTENSIONLIST*> lists;
  for (const CGifFrame* f : m_frameList) lists.push_back(&f->m_extensions);
  lists.push_back(&m_trailingExtensions);
  return FirstGifComment(lists);
}

void CGifViewerDoc::SetComment(const std::string& text) {
  // Besides sparing the modified flag, this stops an empty text for a document without a comment
  // from reaching the insert below.
  if (text == GetComment()) return;
  GIFEXTENSIONLIST* list = nullptr;
  GIFEXTENSION* ext = FindComment(m_frameList, m_trailingExtensions, &list);
  if (ext && text.empty()) {
    // The pointer difference turns ext back into its index in the list, which erase needs as an
    // iterator.
    list->erase(list->begin() + (ext - list->data()));
  } else if (ext) {
    *ext = MakeGifComment(text);
  } else {
    // Going in at the very front makes the new block the first in file order. Without frames the
    // trailing list is the only place for it.
    GIFEXTENSIONLIST& to =
        m_frameList.empty() ? m_trailingExtensions : m_frameList[0]->m_extensions;
    to.insert(to.begin(), MakeGifComment(text));
  }
  SetModifiedFlag();
}

CGifFrame* CGifViewerDoc::GetFrame(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetFrameCount()) return nullptr;
  return m_frameList[nIndex];
}

void CGifViewerDoc::GetFrameRange(int nFirst, int nLast, CFramePtrArray& arr) const {
  // Both ends are clamped rather than refused: -2..1 appends frames 0 and 1, and a range wholly
  // outside the list appends nothing.
  for (int i = std::max(nFirst, 0); i <= nLast && i < GetFrameCount(); ++i)
    arr.push_back(m_frameList[i]);
}

void CGifViewerDoc::InsertFrame(int nIndex, CGifFrame* pFrame, BOOL bGrow, int nWidth,
                                int nHeight) {
  if (nIndex < 0 || nIndex > GetFrameCount()) nIndex = GetFrameCount();
  m_frameList.insert(m_frameList.begin() + nIndex, pFrame);

  // Zero marks a side without a size. Each side is filled on its own, from the given size or else
  // from the frame, with a negative frame size counted as 0.
  if (m_nScreenWidth == 0) m_nScreenWidth = nWidth ? nWidth : std::max<LONG>(pFrame->m_nWidth, 0);
  if (m_nScreenHeight == 0)
    m_nScreenHeight = nHeight ? nHeight : std::max<LONG>(pFrame->m_nHeight, 0);
  if (bGrow) {
    if (nWidth && nHeight) {
      // A size given in full replaces the canvas size, even when it is smaller.
      m_nScreenWidth = nWidth;
      m_nScreenHeight = nHeight;
    } else {
      // Without a full size the canvas only grows: a frame at left 80 and 40 wide takes a canvas
      // of 100 to 120 and leaves one of 200 alone.
      m_nScreenWidth = std::max(m_nScreenWidth, pFrame->m_nLeft + pFrame->m_nWidth);
      m_nScreenHeight = std::max(m_nScreenHeight, pFrame->m_nTop + pFrame->m_nHeight);
    }
  }
  SetModifiedFlag();
}

BOOL CGifViewerDoc::InsertFramesFromFile(int nIndex, const std::string& path, BOOL bGrow) {
  CFramePtrArray loaded;
  int nWidth = -1, nHeight = -1, nLoopCount = -1;
  if (!LoadFramesFromFile(path, loaded, &nWidth, &nHeight, &nLoopCount)) return FALSE;
  if (nIndex < 0 || nIndex > GetFrameCount()) nIndex = GetFrameCount();
  // A size still at its starting -1 becomes 0, so it can neither set a negative canvas side nor
  // affect the maximum below.
  nWidth = std::max(nWidth, 0);
  nHeight = std::max(nHeight, 0);
  for (CGifFrame* pFrame : loaded) {
    // Advancing nIndex keeps the file's order: three frames inserted at 2 land at 2, 3 and 4. The
    // document owns each from here on.
    m_frameList.insert(m_frameList.begin() + nIndex++, pFrame);
    if (m_nScreenWidth == 0) m_nScreenWidth = nWidth;
    if (m_nScreenHeight == 0) m_nScreenHeight = nHeight;
    if (bGrow) {
      m_nScreenWidth = std::max<LONG>(m_nScreenWidth, nWidth);
      m_nScreenHeight = std::max<LONG>(m_nScreenHeight, nHeight);
    }
  }
  return TRUE;
}

void CGifViewerDoc::RemoveFrames(const int* pIndices, int nCount) {
  std::vector<CGifFrame*> kept;
  kept.reserve(m_frameList.size());
  int j = 0;
  for (int i = 0; i < GetFrameCount(); ++i) {
    // Survivors go to a separate list, so pIndices refers to the old positions throughout:
    // removing {1, 3} from five frames keeps 0, 2 and 4. An index out of order would block the
    // later ones.
    if (j < nCount && pIndices[j] == i) {
      delete m_frameList[i];
      ++j;
    } else {
      kept.push_back(m_frameList[i]);
    }
  }
  m_frameList = std::move(kept);
  // Clearing the size lets the next inserted frame or file size the canvas afresh.
  if (m_frameList.empty()) {
    m_nScreenWidth = 0;
    m_nScreenHeight = 0;
  }
  SetModifiedFlag();
}

void CGifViewerDoc::MoveFramesUp(int nFirst, int nCount) {
  if (nFirst < 1 || nCount < 1 || nFirst + nCount > GetFrameCount()) return;
  // Ascending swaps carry the frame in front of the block past it: A B C D with first 1 and count
  // 2 goes through B A C D to B C A D.
  for (int i = nFirst; i < nFirst + nCount; ++i) std::swap(m_frameList[i - 1], m_frameList[i]);
  SetModifiedFlag();
}

void CGifViewerDoc::MoveFramesDown(int nFirst, int nCount) {
  if (nFirst < 0 || nCount < 1 || nFirst + nCount >= GetFrameCount()) return;
  // This has to run from the end, so that the frame behind the block travels to its front: A B C D
  // with first 1 and count 2 goes through A B D C to A D B C.
  for (int i = nFirst + nCount - 1; i >= nFirst; --i) std::swap(m_frameList[i], m_frameList[i + 1]);
  SetModifiedFlag();
}

// Shared body of the setters below: member is a pointer to one CGifFrame field, so the same loop
// compares and writes whichever field the caller names.
template <class Member, class Value>
void CGifViewerDoc::SetFramesMember(const int* pIndices, int nCount, Member member, Value value) {
  bool changed = false;
  ForEachListed(m_frameList, pIndices, nCount, [&](CGifFrame* pFrame) {
    if (pFrame->*member == value) return;
    pFrame->*member = value;
    changed = true;
  });
  if (changed) SetModifiedFlag();
}

void CGifViewerDoc::SetFramesLeft(const int* pIndices, int nCount, int nLeft, BOOL bUpdate) {
  SetFramesMember(pIndices, nCount, &CGifFrame::m_nLeft, nLeft);
  if (bUpdate) UpdateAllViews(nullptr, kHintFramesChanged);
}

void CGifViewerDoc::SetFramesTop(const int* pIndices, int nCount, int nTop, BOOL bUpdate) {
  SetFramesMember(pIndices, nCount, &CGifFrame::m_nTop, nTop);
  if (bUpdate) UpdateAllViews(nullptr, kHintFramesChanged);
}

void CGifViewerDoc::SetFramesDelay(const int* pIndices, int nCount, int nDelay) {
  SetFramesMember(pIndices, nCount, &CGifFrame::m_nDelay, nDelay);
}

void CGifViewerDoc::SetFramesTransparent(const int* pIndices, int nCount, BOOL bTransparent,
                                         BOOL bUpdate) {
  // Only the flag changes; m_nTransIndex stays, so switching transparency back on brings back the
  // same index.
  SetFramesMember(pIndices, nCount, &CGifFrame::m_bTransparent, bTransparent);
  if (bUpdate) UpdateAllViews(nullptr, kHintFramesChanged);
}

void CGifViewerDoc::SetFramesDisposal(const int* pIndices, int nCount, int nDisposal) {
  SetFramesMember(pIndices, nCount, &CGifFrame::m_nDisposal, nDisposal);
}

void CGifViewerDoc::SetScreenWidth(int nWidth, BOOL bUpdate) {
  // Stored unchecked, and no frame is touched; frames that now stick out are dealt with by
  // OnSaveDocument.
  m_nScreenWidth = nWidth;
  if (bUpdate) UpdateAllViews(nullptr, kHintCanvasChanged);
}

void CGifViewerDoc::SetScreenHeight(int nHeight, BOOL bUpdate) {
  m_nScreenHeight = nHeight;
  if (bUpdate) UpdateAllViews(nullptr, kHintCanvasChanged);
}

void CGifViewerDoc::MarkFrames(const int* pIndices, int nCount) {
  // Marks add to those already set, so call ClearFrameMarks first for a fresh selection. Neither
  // method touches the modified flag.
  ForEachListed(m_frameList, pIndices, nCount, [](CGifFrame* pFrame) { pFrame->m_bMarked = TRUE; });
}

void CGifViewerDoc::ClearFrameMarks() {
  for (CGifFrame* pFrame : m_frameList) pFrame->m_bMarked = FALSE;
}
