// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gif_viewer_app.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <iterator>

#include "app/about_dlg.h"
#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/recovery/recovery_manager.h"
#include "app/window_placement.h"
#include "dialogs/open_file_dlg.h"
#include "model/gif_viewer_doc.h"
#include "platform/framework/ui_services.h"
#include "platform/ui/command_manager.h"
#include "platform/ui/help_key.h"
#include "platform/ui/help_viewer.h"
#include "platform/ui/strings.h"
#include "platform/ui/translations.h"
#include "res/command_ids.h"
#include "res/string_ids.h"
#include "view/view.h"

namespace {

// Sets the application up, routes its commands and takes it down again. The constructor binds
// command ids to handlers, and InitInstance then creates the document template, the main window
// and the help path, in that order. Window placement and bar state are stored under the two
// sections named here, on the way out through SaveAllModified. Help requests look the page up
// again each time, so they follow the interface language.
const QString kMainFrameSection = QStringLiteral("MainFrame");
const QString kBarStateSection = QStringLiteral("BarState");

QStringList RunOpenDialog() {
  COpenFileDlg dlg(TRUE, QString(), QString(),
                   OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY,
                   LoadStringText(IDS_FILE_FILTER), nullptr);
  if (dlg.DoModal() != IDOK) return {};
  return dlg.GetPathNames();
}

}  // namespace

// Tries the translated page first, then the Chinese one, each beside the program and then in the
// shared folder. For "en" that is LudraTorva_en.html in both places, then LudraTorva.html in both.
// If none exists, the result is still the path beside the program, so it is not empty.
QString FindHelpFile(const QString& programDir, const QString& language) {
  auto find = [&programDir](const QString& name, bool* found) {
    const QString beside = programDir + QLatin1Char('/') + name;
    const QString installed =
        QDir(programDir + QStringLiteral("/../share/ludra-torvane/help")).absoluteFilePath(name);
    *found = true;
    if (QFileInfo::exists(beside)) return beside;
    if (QFileInfo::exists(installed)) return QDir::cleanPath(installed);
    *found = false;
    return beside;
  };
  bool found = false;
  // The Chinese page is the source; another language's page is "LudraTorva_<code>.html".
  if (language != QLatin1String("zh")) {
    const QString translated = find(QStringLiteral("LudraTorva_%1.html").arg(language), &found);
    if (found) return translated;
  }
  return find(QStringLiteral("LudraTorva.html"), &found);
}

CGifViewerApp::CGifViewerApp() : m_openPrompt(RunOpenDialog) {
  OnCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
  OnCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
  OnCommand(ID_VIEW_OPTIONS, [this] { OnViewOptions(); });
  OnCommand(ID_FILE_RECORD_SCREEN, [this] { OnFileRecordScreen(); });
  OnCommand(ID_HELP, [this] {
    QWidget* source = GetMainFrame() ? GetMainFrame()->GetCommands()->HelpSource() : nullptr;
    const DWORD id = GetHelpContext(source ? source : QApplication::activeWindow());
    // A window without a help context gives 0, and the main frame's topic is used instead.
    WinHelp(id ? id : kMainFrameHelpContext, HELP_CONTEXT);
  });
}

CGifViewerApp::~CGifViewerApp() {
  // Ends recovery while the template and main window still exist. The class is named because a
  // virtual call in a destructor would not reach a derived class anyway.
  CGifViewerApp::ExitInstance();
  // The template must let go of the main window before it is deleted on the next line.
  if (GetDocTemplate()) GetDocTemplate()->SetMainFrame(nullptr);
  delete m_pMainWnd;
  m_pMainWnd = nullptr;
}

CMainFrame* CGifViewerApp::GetMainFrame() const {
  return static_cast<CMainFrame*>(m_pMainWnd);
}

BOOL CGifViewerApp::InitInstance() {
  LoadStdProfileSettings(kRecentFileCount);
  AddDocTemplate(std::make_unique<CMultiDocTemplate>(
      IDR_TORVATYPE, [] { return std::make_unique<CGifViewerDoc>(); },
      [] { return new CChildFrame; }, [] { return new CGifViewerView; }));

  auto* frame = new CMainFrame;
  if (!frame->LoadFrame()) {
    // m_pMainWnd is not set yet, so the destructor would not free this window.
    delete frame;
    return FALSE;
  }
  m_pMainWnd = frame;
  frame->SetFinalTarget(this);
  GetDocTemplate()->SetMainFrame(frame);

  // File names on the command line are not opened: the program always starts empty.
  RestoreWindowPlacement(frame, kMainFrameSection);
  frame->ShowFloatingBars();
  frame->UpdateWindow();

  m_pszHelpFilePath =
      FindHelpFile(QFileInfo(QCoreApplication::applicationFilePath()).absolutePath(),
                   CurrentInterfaceLanguage());
  // The other language's page lies beside the one shown, wherever that was found.
  SetHelpPageFinder([](const QString& shown) {
    return FindHelpFile(QFileInfo(shown).absolutePath(), CurrentInterfaceLanguage());
  });
  return TRUE;
}

BOOL CGifViewerApp::SaveAllModified() {
  // The layout is stored only once the base class has agreed; if it returns FALSE, the stored
  // layout stays as it was.
  if (!CWinApp::SaveAllModified()) return FALSE;
  if (CMainFrame* frame = GetMainFrame()) {
    frame->SaveBarState(kBarStateSection);
    SaveWindowPlacement(frame, kMainFrameSection);
  }
  return TRUE;
}

void CGifViewerApp::WinHelp(DWORD dwData, UINT nCmd) {
  // The path is empty until InitInstance has set it, and help does nothing before that.
  if (m_pszHelpFilePath.isEmpty()) return;
  // The page in the interface language, which may have changed since the start.
  m_pszHelpFilePath =
      FindHelpFile(QFileInfo(QCoreApplication::applicationFilePath()).absolutePath(),
                   CurrentInterfaceLanguage());
  CWaitCursor wait;
  if (nCmd == HELP_CONTEXT) {
    // An id outside the known list opens the page itself, as there is no topic to jump to.
    const bool known = std::find(std::begin(kHelpContextIds), std::end(kHelpContextIds), dwData) !=
                       std::end(kHelpContextIds);
    if (known)
      HtmlHelp(m_pszHelpFilePath, HH_HELP_CONTEXT, dwData);
    else
      HtmlHelp(m_pszHelpFilePath, HH_DISPLAY_TOPIC, 0);
  } else if (nCmd == HELP_FINDER) {
    HtmlHelp(m_pszHelpFilePath, HH_DISPLAY_TOPIC, 0);
  }
}

void CGifViewerApp::OnFileOpen() {
  for (const QString& path : m_openPrompt()) {
    // An empty path ends the whole list: of "a.gif", "", "b.gif" only the first is opened. A
    // cancelled dialog returns an empty list, so nothing happens.
    if (path.isEmpty()) break;
    OpenDocumentFile(path);
  }
}

void CGifViewerApp::OnAppAbout() {
  CAboutDlg dlg(m_pMainWnd);
  dlg.exec();
}
