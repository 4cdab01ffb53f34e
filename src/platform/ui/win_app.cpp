// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/win_app.h"

#include <QPageSetupDialog>
#include <QPrinter>
#include <cassert>

#include "platform/framework/std_ids.h"
#include "platform/ui/mdi_frame.h"

namespace {
// Keeps the process's application object and turns file, recent-file, exit, help and page-setup
// commands into calls on its members. The document template and the recent-file list arrive after
// construction, through AddDocTemplate and LoadStdProfileSettings; the handlers that need them
// test for null first. A path the template reports as used goes through its hook to
// AddToRecentFileList, which writes the list out at once.
CWinApp* g_pApp = nullptr;
}

CWinApp* AfxGetApp() {
  return g_pApp;
}

CWinApp::CWinApp() {
  assert(!g_pApp && "one application object per process");
  g_pApp = this;
  OnCommand(ID_FILE_NEW, [this] { OnFileNew(); });
  // One handler serves the whole block of ids; the id passed on tells which entry was chosen.
  OnCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + kRecentFileCount - 1,
                 [this](UINT id) { OnOpenRecentFile(id); });
  OnCommand(ID_APP_EXIT, [this] {
    if (m_pMainWnd) m_pMainWnd->close();
  });
  OnCommand(ID_HELP_FINDER, [this] { WinHelp(0, HELP_FINDER); });
  OnCommand(ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
}

CWinApp::~CWinApp() {
  // The template is released while g_pApp is still set, so code that runs during its destruction
  // can still reach the application through AfxGetApp.
  m_pDocTemplate.reset();
  g_pApp = nullptr;
}

BOOL CWinApp::SaveAllModified() {
  return !m_pDocTemplate || m_pDocTemplate->SaveAllModified();
}

void CWinApp::WinHelp(DWORD, UINT) {}

void CWinApp::LoadStdProfileSettings(int nMaxMRU) {
  m_pRecentFileList = std::make_unique<CRecentFileList>(nMaxMRU);
  m_pRecentFileList->ReadList();
}

void CWinApp::AddDocTemplate(std::unique_ptr<CMultiDocTemplate> docTemplate) {
  m_pDocTemplate = std::move(docTemplate);
  // The hook keeps a bare this; the template that holds it is owned here and released in the
  // destructor.
  m_pDocTemplate->SetFileUsedHook([this](const QString& path) { AddToRecentFileList(path); });
}

CDocument* CWinApp::OpenDocumentFile(const QString& path) {
  return m_pDocTemplate ? m_pDocTemplate->OpenDocumentFile(path) : nullptr;
}

void CWinApp::AddToRecentFileList(const QString& path) {
  if (!m_pRecentFileList) return;
  m_pRecentFileList->Add(path);
  m_pRecentFileList->WriteList();
}

void CWinApp::OnFileNew() {
  if (m_pDocTemplate) m_pDocTemplate->OpenDocumentFile(QString());
}

QPrinter* CWinApp::GetPrinter() {
  // The same printer is handed out from then on, so what page setup changes is what a later print
  // job uses.
  if (!m_pPrinter) m_pPrinter = std::make_unique<QPrinter>();
  return m_pPrinter.get();
}

void CWinApp::OnFilePrintSetup() {
  QPageSetupDialog dialog(GetPrinter(), m_pMainWnd);
  dialog.exec();
}

void CWinApp::OnOpenRecentFile(UINT id) {
  if (!m_pRecentFileList) return;
  const int index = static_cast<int>(id - ID_FILE_MRU_FILE1);
  // The command block has a fixed size but the list may be shorter, so an id past its end is
  // ignored.
  if (index >= m_pRecentFileList->Entries().size()) return;
  // An entry that no longer opens leaves the list, so it is not offered again.
  if (!OpenDocumentFile(m_pRecentFileList->Entries()[index])) {
    m_pRecentFileList->Remove(index);
    m_pRecentFileList->WriteList();
  }
}

void CWinApp::ExitInstance() {
  if (m_pDocTemplate) m_pDocTemplate->CloseAllDocuments();
  if (m_pRecentFileList) m_pRecentFileList->WriteList();
}
