// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <cstdio>

#include "app/app_tables.h"
#include "app/command_line.h"
#include "app/dialog_test_entry.h"
#include "app/gif_viewer_app.h"
#include "app/recovery/recovery_store.h"
#include "platform/ui/profile.h"
#include "platform/ui/qt_ui_services.h"
#include "platform/ui/raster_host.h"
#include "platform/ui/translations.h"
#include "view/strip/print_layout.h"

namespace {

// While printing from a script, standard error carries only what went wrong: the offscreen
// platform's notes about window features it lacks would bury it.
void QuietHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char** argv) {
  // Help and version are answered before any window system is touched, so they work without a
  // display (the QApplication below would abort there).
  if (const int info = AnswerInfoRequest(argc, argv); info >= 0) return info;
  // Printing from a script needs no display; the offscreen platform draws the same pages.
  if (IsPrintCommand(argc, argv)) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietHandler);
  }
  QApplication qtApp(argc, argv);
  QCoreApplication::setOrganizationName(QString::fromLatin1(kProfileOrganization));
  QCoreApplication::setApplicationName(QString::fromLatin1(kProfileApplication));
  const CCommandLineInfo cmd = ParseCommandLine(QCoreApplication::arguments().mid(1));
  if (cmd.m_nShellCommand == CCommandLineInfo::Usage) {
    if (!cmd.m_strError.isEmpty())
      std::fprintf(stderr, "ludra-torvane: %s\n", cmd.m_strError.toLocal8Bit().constData());
    std::fprintf(cmd.m_strError.isEmpty() ? stdout : stderr, "%s",
                 CommandLineUsage().toLocal8Bit().constData());
    return cmd.m_strError.isEmpty() ? 0 : 2;
  }
  SetMaxPrintPages(cmd.m_nMaxPages);
  InstallAppTables();
  // The saved choice may name a language a later version dropped; the default then holds.
  if (!SetInterfaceLanguage(cmd.m_strLanguage.isEmpty() ? SavedInterfaceLanguage()
                                                        : cmd.m_strLanguage))
    SetInterfaceLanguage(InterfaceLanguages().front().code);
  InstallRasterHost();
  CQtUiServices services;

  CGifViewerApp app;
  if (!app.InitInstance()) return 0;
  const QStringList args = QCoreApplication::arguments();
  if (WantsDialogTestEntry(args) && !StartDialogTestEntry(app, args)) {
    app.ExitInstance();
    return 2;
  }
  if (cmd.m_nShellCommand == CCommandLineInfo::FilePrint ||
      cmd.m_nShellCommand == CCommandLineInfo::FilePrintTo) {
    const int status = PrintFromCommandLine(app, cmd);
    app.ExitInstance();
    return status;
  }
  app.StartRecovery(RecoveryRoot());
  app.OfferRecovery(RecoveryRoot());
  for (const QString& path : cmd.m_openFiles) app.OpenDocumentFile(path);
  const int result = qtApp.exec();
  app.ExitInstance();
  return result;
}
