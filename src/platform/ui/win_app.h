// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application object: the last command target of the routing, owner of the document
// template, the recent-file list and the profile; one instance per process.

#include <QString>
#include <memory>

#include "platform/framework/document.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/recent_file_list.h"

class CMDIFrameWnd;
class QPrinter;

class CWinApp : public CCmdTarget {
 public:
  CWinApp();
  ~CWinApp() override;
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  virtual BOOL InitInstance() { return TRUE; }
  // Asks to save every modified document; false when the user cancelled.
  virtual BOOL SaveAllModified();
  // Help request: a context number (HELP_CONTEXT) or the contents (HELP_FINDER).
  virtual void WinHelp(DWORD dwData, UINT nCmd);

  void LoadStdProfileSettings(int nMaxMRU);
  void AddDocTemplate(std::unique_ptr<CMultiDocTemplate> docTemplate);
  CMultiDocTemplate* GetDocTemplate() const { return m_pDocTemplate.get(); }
  // Opens (or activates) the file's document; null on failure.
  CDocument* OpenDocumentFile(const QString& path);
  void AddToRecentFileList(const QString& path);
  CRecentFileList* GetRecentFileList() const { return m_pRecentFileList.get(); }
  // The printer and page settings shared by page setup and printing, made on first use.
  QPrinter* GetPrinter();
  // Closes the document windows and writes the recent-file list; for the end of the program.
  virtual void ExitInstance();

  CMDIFrameWnd* m_pMainWnd = nullptr;
  QString m_pszHelpFilePath;

 protected:
  void OnFileNew();
  void OnFilePrintSetup();
  void OnOpenRecentFile(UINT id);

 private:
  std::unique_ptr<CMultiDocTemplate> m_pDocTemplate;
  std::unique_ptr<CRecentFileList> m_pRecentFileList;
  std::unique_ptr<QPrinter> m_pPrinter;
};

constexpr UINT HELP_CONTEXT = 1;
constexpr UINT HELP_FINDER = 11;

CWinApp* AfxGetApp();
