// SPDX-License-Identifier: GPL-3.0-or-later
// Main of the window tests: an application object without a display, Qt's Chinese texts, and
// a profile in a temporary folder so tests never read or write the user's settings.

#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include "app/app_tables.h"
#include "platform/ui/raster_host.h"
#include "platform/ui/translations.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir profileDir;
  if (!profileDir.isValid()) return 1;
  qputenv("XDG_CONFIG_HOME", profileDir.path().toLocal8Bit());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, profileDir.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, profileDir.path());
  QApplication app(argc, argv);
  InstallAppTables();
  if (!SetInterfaceLanguage(QStringLiteral("zh"))) return 1;
  InstallRasterHost();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
