// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application: one document type (animations), the main window, File Open with the
// preview dialog, About, help, and the window layout kept in the profile.

#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/ui/win_app.h"

class CMainFrame;
class CRecoveryManager;
class CRecordFrame;

// Context numbers of the windows that have help topics of their own.
// 0x20081 is the document window's (resource 129): F1 in a frame strip opens the frame view's
// topic.
constexpr DWORD kFrameViewHelpContext = 0x20081;
constexpr DWORD kHelpContextIds[] = {
    kFrameViewHelpContext, 0x20082, 0x20084, 0x2008E, 0x20E22, 0x20E23, 0x20E24};
// The context numbers of the property bar's two pages.
constexpr DWORD kFramePageHelpContext = 0x20E22;
constexpr DWORD kAnimPageHelpContext = 0x20E23;
// The context number F1 asks for in the main window.
constexpr DWORD kMainFrameHelpContext = 0x20080;

// The help file: beside the program (a build folder), else where an install under any prefix
// puts it (PREFIX/share/ludra-torvane/help beside PREFIX/bin); the page of the interface language
// where there is one, else the Chinese page.
QString FindHelpFile(const QString& programDir, const QString& language = QStringLiteral("zh"));

class CGifViewerApp : public CWinApp {
 public:
  // Runs the open dialog and returns the chosen paths in the dialog's order; empty on cancel.
  using OpenPrompt = std::function<QStringList()>;

  CGifViewerApp();
  ~CGifViewerApp() override;

  BOOL InitInstance() override;
  BOOL SaveAllModified() override;
  void WinHelp(DWORD dwData, UINT nCmd) override;

  // Also removes this run's recovery files: leaving is not a crash.
  void ExitInstance() override;

  CMainFrame* GetMainFrame() const;
  void OnFileOpen();
  void OnAppAbout();
  void OnViewOptions();
  // Opens the recording frame (or raises the one open); its recording becomes a new document.
  void OnFileRecordScreen();
  CRecordFrame* GetRecordFrame() const;

  // Starts writing recovery files of changed documents (the interval from the settings) into
  // root, the user's state folder unless a test gives another.
  void StartRecovery(const QString& root);
  CRecoveryManager* GetRecovery() const { return m_recovery.get(); }
  // Asks whether to reopen what editors that died left under the recovery root; the number of
  // documents opened.
  int OfferRecovery(const QString& root);
  // Asks 恢复 or 放弃 for the listed documents; true for 恢复. Tests answer without the box.
  using RecoveryPrompt = std::function<bool(const QStringList& documents)>;
  void SetRecoveryPrompt(RecoveryPrompt prompt) { m_recoveryPrompt = std::move(prompt); }
  // Tests choose files without showing the dialog.
  void SetOpenPrompt(OpenPrompt prompt) { m_openPrompt = std::move(prompt); }

 private:
  OpenPrompt m_openPrompt;
  QPointer<QWidget> m_pRecordFrame;  // the CRecordFrame while it is open
  std::unique_ptr<CRecoveryManager> m_recovery;
  RecoveryPrompt m_recoveryPrompt;
};
