// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The document and view bases of the document/view framework, free of any toolkit so that the
// model builds and is tested without windows. The window layer hosts them unchanged.

#include <functional>
#include <string>
#include <vector>

#include "platform/framework/framework_types.h"

class CView;

class CDocument {
 public:
  CDocument() = default;
  // Detaches the views still attached; they are owned by their windows, not by the document.
  virtual ~CDocument();
  CDocument(const CDocument&) = delete;
  CDocument& operator=(const CDocument&) = delete;

  const std::string& GetPathName() const { return m_strPathName; }
  // Also sets the title to the file name without its folder.
  virtual void SetPathName(const std::string& path);
  const std::string& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(const std::string& title);

  virtual BOOL IsModified() { return m_bModified; }
  virtual void SetModifiedFlag(BOOL bModified = TRUE);
  // Called whenever the modified flag changes, so the window showing the document can mark its
  // title. One listener; an empty function removes it.
  void SetModifiedListener(std::function<void()> listener) {
    m_onModifiedChanged = std::move(listener);
  }
  // Grows with every change that marks the document modified: equal counts, same content.
  unsigned GetChangeCount() const { return m_nChangeCount; }

  // A view is attached to at most one document; adding it here detaches it from any other.
  void AddView(CView* pView);
  void RemoveView(CView* pView);
  POSITION GetFirstViewPosition() const;
  // The view at pos; pos moves to the next view, or becomes null after the last one.
  CView* GetNextView(POSITION& pos) const;
  // Calls OnUpdate of every attached view except the sender.
  void UpdateAllViews(CView* pSender, LPARAM lHint = 0);

  // Empties the document and clears the modified flag.
  virtual BOOL OnNewDocument();
  // Checks that the file can be read (reporting the framework's own error when it cannot),
  // then empties the document and clears the modified flag.
  virtual BOOL OnOpenDocument(const char* lpszPathName);
  // The base has nothing to write; it only clears the modified flag.
  virtual BOOL OnSaveDocument(const char* lpszPathName);
  // Asked before a save asks for a name: FALSE when there is nothing that could be written (the
  // document has told the user why).
  virtual BOOL CanSaveDocument() { return TRUE; }
  // Releases the document's data; called before every open and when the document closes.
  virtual void DeleteContents() {}
  // Detaches every view and releases the data. The window layer closes the windows first and
  // decides when the object itself goes.
  virtual void OnCloseDocument();

 private:
  friend class CView;
  std::string m_strPathName;
  std::string m_strTitle;
  BOOL m_bModified = FALSE;
  unsigned m_nChangeCount = 0;
  std::function<void()> m_onModifiedChanged;
  std::vector<CView*> m_viewList;
};

class CView {
 public:
  CView() = default;
  // Leaves its document's view list.
  virtual ~CView();
  CView(const CView&) = delete;
  CView& operator=(const CView&) = delete;

  CDocument* GetDocument() const { return m_pDocument; }
  // The document changed; lHint says how (0 for everything).
  virtual void OnUpdate(CView* pSender, LPARAM lHint);

 private:
  friend class CDocument;
  CDocument* m_pDocument = nullptr;
};
