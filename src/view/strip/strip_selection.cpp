// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/strip/frame_strip.h"

// Keeps the selection as a flag on each tile plus a running total, m_nSelCount, changed together
// with the flags. The queries scan the flags instead of reading the total, so indices come out
// ascending. StoreSelection and RestoreSelection carry the selection across a rebuild or
// reordering by parking it as marks on the document's frames.
int CFrameStrip::GetSelCount() const {
  int n = 0;
  for (const FRAMETILE* t : m_arrTiles) n += t->bSelected ? 1 : 0;
  return n;
}

// The caller's buffer needs room for GetSelCount() entries.
int* CFrameStrip::GetSelIndices(int* pIndices) const {
  int n = 0;
  for (std::size_t i = 0; i < m_arrTiles.size(); ++i) {
    if (m_arrTiles[i]->bSelected) pIndices[n++] = static_cast<int>(i);
  }
  return pIndices;
}

std::vector<int> CFrameStrip::GetSelIndices() const {
  std::vector<int> out(static_cast<std::size_t>(GetSelCount()));
  if (!out.empty()) GetSelIndices(out.data());
  return out;
}

BOOL CFrameStrip::IsTileSelected(int nIndex) const {
  if (nIndex < 0 || nIndex >= static_cast<int>(m_arrTiles.size())) return FALSE;
  return m_arrTiles[static_cast<std::size_t>(nIndex)]->bSelected;
}

// Needs a valid index and an unselected tile, since the total rises whatever the flag was.
void CFrameStrip::SelectTile(int nIndex) {
  m_arrTiles[static_cast<std::size_t>(nIndex)]->bSelected = TRUE;
  ++m_nSelCount;
}

void CFrameStrip::DeselectTile(int nIndex) {
  m_arrTiles[static_cast<std::size_t>(nIndex)]->bSelected = FALSE;
  --m_nSelCount;
}

void CFrameStrip::SelectAllTiles() {
  for (FRAMETILE* t : m_arrTiles) t->bSelected = TRUE;
  m_nSelCount = static_cast<int>(m_arrTiles.size());
}

void CFrameStrip::ClearSelection() {
  for (FRAMETILE* t : m_arrTiles) t->bSelected = FALSE;
  m_nSelCount = 0;
}

int CFrameStrip::GetFirstSelected() const {
  for (std::size_t i = 0; i < m_arrTiles.size(); ++i) {
    if (m_arrTiles[i]->bSelected) return static_cast<int>(i);
  }
  return -1;
}

BOOL CFrameStrip::IsSelectionContiguous() const {
  std::vector<int> sel = GetSelIndices();
  if (sel.empty()) return FALSE;
  // Ascending and without duplicates, so 2, 3, 4 gives 4 - 2 + 1 = 3, the size, while 2, 4 gives 3
  // against 2.
  return sel.back() - sel.front() + 1 == static_cast<int>(sel.size());
}

void CFrameStrip::StoreSelection() {
  CGifViewerDoc* doc = GetStripDocument();
  std::vector<int> sel = GetSelIndices();
  doc->ClearFrameMarks();
  doc->MarkFrames(sel.data(), static_cast<int>(sel.size()));
}

void CFrameStrip::RestoreSelection() {
  CGifViewerDoc* doc = GetStripDocument();
  ClearSelection();
  const int n = static_cast<int>(m_arrTiles.size());
  for (int i = 0; i < n; ++i) {
    const CGifFrame* f = doc->GetFrame(i);
    if (f && f->m_bMarked) SelectTile(i);
  }
  // The marks are used up: restoring again without a new StoreSelection selects nothing.
  doc->ClearFrameMarks();
}
