// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/framework/document.h"

#include <algorithm>

#include "platform/file/file.h"
#include "platform/framework/std_ids.h"
#include "platform/framework/ui_services.h"

namespace {
// Positions are 1-based indices disguised as cookies, so null can end a walk.
POSITION ToPosition(std::size_t index) {
  return reinterpret_cast<POSITION>(index + 1);
}
std::size_t FromPosition(POSITION pos) {
  // A null cookie wraps round to the largest index, which GetNextView's range check then rejects.
  return reinterpret_cast<std::uintptr_t>(pos) - 1;
}
}  // namespace

CDocument::~CDocument() {
  // The views outlive the document. Clearing their back pointers keeps ~CView from calling
  // RemoveView on a destroyed document.
  for (CView* pView : m_viewList) pView->m_pDocument = nullptr;
}

void CDocument::SetPathName(const std::string& path) {
  m_strPathName = path;
  std::size_t slash = path.find_last_of('/');
  SetTitle(slash == std::string::npos ? path : path.substr(slash + 1));
}

void CDocument::SetModifiedFlag(BOOL bModified) {
  // Negating both sides compares truth, not value: going from 1 to 2 is no change and does not
  // call the listener.
  const BOOL changed = !m_bModified != !bModified;
  m_bModified = bModified;
  // Counts even when the flag was already set, since each call stands for a further edit. Clearing
  // the flag leaves the count alone.
  if (bModified) ++m_nChangeCount;
  if (changed && m_onModifiedChanged) m_onModifiedChanged();
}

void CDocument::SetTitle(const std::string& title) {
  m_strTitle = title;
}

void CDocument::AddView(CView* pView) {
  if (pView->m_pDocument == this) return;
  // Must come before the new link is set, because RemoveView clears the view's m_pDocument.
  if (pView->m_pDocument) pView->m_pDocument->RemoveView(pView);
  m_viewList.push_back(pView);
  pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView) {
  auto it = std::find(m_viewList.begin(), m_viewList.end(), pView);
  if (it == m_viewList.end()) return;
  m_viewList.erase(it);
  pView->m_pDocument = nullptr;
}

POSITION CDocument::GetFirstViewPosition() const {
  return m_viewList.empty() ? nullptr : ToPosition(0);
}

CView* CDocument::GetNextView(POSITION& pos) const {
  std::size_t index = FromPosition(pos);
  // Catches a null pos as well as a position left beyond the end after views were removed.
  if (index >= m_viewList.size()) {
    pos = nullptr;
    return nullptr;
  }
  pos = index + 1 < m_viewList.size() ? ToPosition(index + 1) : nullptr;
  return m_viewList[index];
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint) {
  // A copy, so a view that detaches itself while updating does not upset the walk.
  std::vector<CView*> views = m_viewList;
  // The copy holds plain pointers, so an OnUpdate must not destroy a view whose turn is still to
  // come.
  for (CView* pView : views)
    if (pView != pSender) pView->OnUpdate(pSender, lHint);
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnOpenDocument(const char* lpszPathName) {
  {
    CFile file;
    // Opened only as a test; nothing is read. A failure returns before DeleteContents, so the
    // current contents and modified flag stay as they were.
    if (!lpszPathName || !file.Open(lpszPathName, CFile::modeRead)) {
      AfxMessageBox(AFX_IDP_FAILED_TO_OPEN_DOC, MB_OK | MB_ICONEXCLAMATION);
      return FALSE;
    }
  }
  DeleteContents();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(const char* /*lpszPathName*/) {
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDocument::OnCloseDocument() {
  // RemoveView erases from m_viewList, which would invalidate a loop running over the list itself.
  std::vector<CView*> views = m_viewList;
  for (CView* pView : views) RemoveView(pView);
  DeleteContents();
}

CView::~CView() {
  if (m_pDocument) m_pDocument->RemoveView(this);
}

void CView::OnUpdate(CView* /*pSender*/, LPARAM /*lHint*/) {}
