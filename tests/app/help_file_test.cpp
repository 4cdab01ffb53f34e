// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "app/gif_viewer_app.h"
#include "platform/ui/help_viewer.h"

namespace {

QString HelpSource() {
  QFile f(QStringLiteral(TORVANE_SOURCE_DIR "/src/res/help/LudraTorva.html"));
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(HelpFile, EveryContextNumberHasAPageAndEveryImageExists) {
  const QString html = HelpSource();
  ASSERT_FALSE(html.isEmpty());
  for (DWORD id : kHelpContextIds) {
    const QString anchor = HelpAnchor(id);
    EXPECT_TRUE(html.contains(QStringLiteral("name=\"%1\"").arg(anchor))) << anchor.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"#%1\"").arg(anchor))) << anchor.toStdString();
  }
  const QRegularExpression img(QStringLiteral("<img src=\"([^\"]+)\""));
  int images = 0;
  for (auto m = img.globalMatch(html); m.hasNext(); ++images) {
    const QString file = m.next().captured(1);
    EXPECT_TRUE(QFile::exists(QStringLiteral(TORVANE_SOURCE_DIR "/src/res/help/") + file))
        << file.toStdString();
  }
  EXPECT_GT(images, 0);
}

TEST(HelpFile, FoundBesideTheProgramOrUnderItsInstallPrefix) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString bin = dir.filePath(QStringLiteral("bin"));
  const QString share = dir.filePath(QStringLiteral("share/ludra-torvane/help"));
  ASSERT_TRUE(QDir().mkpath(bin) && QDir().mkpath(share));
  // Nothing installed yet: the path beside the program (help then simply finds no file).
  EXPECT_EQ(FindHelpFile(bin), bin + QStringLiteral("/LudraTorva.html"));
  QFile(share + QStringLiteral("/LudraTorva.html")).open(QIODevice::WriteOnly);
  EXPECT_EQ(FindHelpFile(bin), share + QStringLiteral("/LudraTorva.html"));
  // A build folder's copy beside the program wins.
  QFile(bin + QStringLiteral("/LudraTorva.html")).open(QIODevice::WriteOnly);
  EXPECT_EQ(FindHelpFile(bin), bin + QStringLiteral("/LudraTorva.html"));
}

}  // namespace
