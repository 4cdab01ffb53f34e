// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The multiple-document template: makes a document, its frame and its view together, and runs
// the document's new/open/save/save-as/close flow with the save-changes question.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/framework/document.h"
#include "platform/ui/mdi_frame.h"

class CViewWnd;
class CDocFrame;
class CMultiDocTemplate;

// The document window of a template document: owns its view and, through the template, has
// its document closed when it goes.
class CDocFrame : public CMDIChildWnd {
  Q_OBJECT

 public:
  CDocFrame();
  ~CDocFrame() override;

  CDocument* GetDocument() const { return m_pDocument; }
  CWnd* GetActiveView() override;
  std::vector<CCmdTarget*> GetViewTargets() override;
  void UpdateTitle();

 protected:
  bool CanCloseFrame() override;

 private:
  friend class CMultiDocTemplate;
  CMultiDocTemplate* m_pTemplate = nullptr;
  CDocument* m_pDocument = nullptr;
  CViewWnd* m_pView = nullptr;
};

class CMultiDocTemplate {
 public:
  using DocFactory = std::function<std::unique_ptr<CDocument>()>;
  using FrameFactory = std::function<CDocFrame*()>;
  using ViewFactory = std::function<CViewWnd*()>;
  // Asks for a path to save to; empty when cancelled. Replaceable so tests need no dialog.
  using SavePathPrompt = std::function<QString(const QString& proposed, const QString& filter)>;

  // nIDResource names the document strings: window title, new name, file-new name, filter
  // name, default extension, ...
  CMultiDocTemplate(UINT nIDResource, DocFactory doc, FrameFactory frame, ViewFactory view);
  ~CMultiDocTemplate();

  void SetMainFrame(CMDIFrameWnd* main) { m_pMainFrame = main; }
  // Empty path: a new document. Otherwise the already open document of that file is activated,
  // or a new one opened; null when opening failed (the document has said why).
  CDocument* OpenDocumentFile(const QString& path);
  // A document read from a recovery file, bound to the path it had (none: it was never saved,
  // and it keeps its title) and marked modified, so that saving writes where the user meant.
  // Not added to the recent files.
  CDocument* OpenRecoveredDocument(const QString& file, const QString& path, const QString& title);
  CDocument* FindOpenDocument(const QString& path) const;
  std::vector<CDocument*> GetDocuments() const;
  CDocFrame* FindFrame(const CDocument* doc) const;

  // Asks to save a modified document; false when the user cancelled.
  bool SaveModified(CDocument* doc);
  // Saves to the document's path, asking for one when it has none.
  bool DoFileSave(CDocument* doc);
  // Saves under path; an empty path asks for one. The document reports its own failures.
  bool DoSave(CDocument* doc, QString path);
  // What follows a save under a new name (also one written another way, as the optimised
  // save): the document takes the path, its window the name, the recent files the entry.
  void SavedAs(CDocument* doc, const QString& fullPath);
  // Asks to save every modified document; false as soon as one question is cancelled.
  bool SaveAllModified();
  // Closes every document window without questions.
  void CloseAllDocuments();

  QString GetDocString(int index) const;
  void SetSavePathPrompt(SavePathPrompt prompt) { m_savePrompt = std::move(prompt); }
  // Called after a successful open or save with the path (the recent-file list).
  void SetFileUsedHook(std::function<void(const QString&)> hook) { m_fileUsed = std::move(hook); }
  // Called after a document was saved (closing false) and just before it goes (closing true).
  void SetDocumentHook(std::function<void(CDocument*, bool closing)> hook) {
    m_documentHook = std::move(hook);
  }

 private:
  friend class CDocFrame;
  CDocFrame* CreateFrame(CDocument* doc);
  // A new document in a new window, filled by load; null (and nothing left) when load fails.
  CDocument* OpenInNewFrame(const std::function<bool(CDocument*)>& load);
  void OnFrameDestroyed(CDocFrame* frame);
  QString NextUntitledName();

  UINT m_nIDResource;
  DocFactory m_docFactory;
  FrameFactory m_frameFactory;
  ViewFactory m_viewFactory;
  SavePathPrompt m_savePrompt;
  std::function<void(const QString&)> m_fileUsed;
  std::function<void(CDocument*, bool)> m_documentHook;
  // Shows the document window in front: its main window raised and active, the window itself
  // the active one and not minimised.
  void BringFrameToFront(CDocFrame* frame);
  CMDIFrameWnd* m_pMainFrame = nullptr;
  std::vector<std::unique_ptr<CDocument>> m_docs;
  int m_nUntitledCount = 0;
};
