/*
 * Starts the program in a fixed order: Qt, the profile names, the tables and services that windows
 * use, and only then the application object and its main window, followed by the event loop.
 */
#include <QApplication>

#include "app/app_tables.h"
#include "app/dialog_test_entry.h"
#include "app/gif_viewer_app.h"
#include "platform/ui/profile.h"
#include "platform/ui/qt_ui_services.h"
#include "platform/ui/raster_host.h"
#include "platform/ui/translations.h"

int main(int argc, char** argv) {
  QApplication qtApp(argc, argv);
  QCoreApplication::setOrganizationName(QString::fromLatin1(kProfileOrganization));
  QCoreApplication::setApplicationName(QString::fromLatin1(kProfileApplication));
  InstallAppTables();
  InstallQtTranslations(&qtApp);
  InstallRasterHost();
  CQtUiServices services;

  CGifViewerApp app;
  // No explicit ExitInstance is needed here, as the destructor of app calls it.
  if (!app.InitInstance()) return 0;
  const QStringList args = QCoreApplication::arguments();
  if (WantsDialogTestEntry(args) && !StartDialogTestEntry(app, args)) {
    app.ExitInstance();
    return 2;
  }
  const int result = qtApp.exec();
  app.ExitInstance();
  return result;
}
