// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>

#include "platform/ui/profile.h"
#include "platform/ui/recent_file_list.h"
#include "support/test_support.h"

namespace {

// Empties every key of the user's settings for this application, not just the recent files. The
// test calls it first as well as last, because a failed ASSERT returns early and skips the last
// call.
void ClearProfile() {
  QSettings(QSettings::NativeFormat, QSettings::UserScope, kProfileOrganization,
            kProfileApplication)
      .clear();
}

TEST(RecentFileList, NewestFirstWithoutRepeatsAndAtMostItsSize) {
  testsupport::TempDir dir;
  // Room for three, so the fourth Add pushes out a.gif, the oldest.
  CRecentFileList list(3);
  for (const char* name : {"a.gif", "b.gif", "c.gif", "d.gif"})
    list.Add(QString::fromStdString(dir.file(name)));
  ASSERT_EQ(list.Entries().size(), 3);
  EXPECT_TRUE(list.Entries()[0].endsWith("d.gif"));
  EXPECT_TRUE(list.Entries()[2].endsWith("b.gif"));
  // The same file under another spelling moves up instead of appearing twice.
  list.Add(QString::fromStdString(dir.file("sub/../b.gif")));
  ASSERT_EQ(list.Entries().size(), 3);
  EXPECT_TRUE(list.Entries()[0].endsWith("b.gif"));
  EXPECT_TRUE(list.Entries()[1].endsWith("d.gif"));
}

TEST(RecentFileList, SurvivesTheProfileAndShowsSafeMenuTexts) {
  ClearProfile();
  testsupport::TempDir dir;
  CRecentFileList list(8);
  list.Add(QString::fromStdString(dir.file("one.gif")));
  list.Add(QString::fromStdString(dir.file("R&D.gif")));
  list.WriteList();

  CRecentFileList again(8);
  again.ReadList();
  EXPECT_EQ(again.Entries(), list.Entries());
  // The newest entry is number 1. The single ampersand marks the digit as mnemonic, and the one in
  // the name is doubled so that the menu shows it literally.
  EXPECT_EQ(again.MenuText(0), QStringLiteral("&1 R&&D.gif"));
  EXPECT_EQ(again.MenuText(1), QStringLiteral("&2 one.gif"));
  // An index past the last entry gives an empty text.
  EXPECT_EQ(again.MenuText(2), QString());

  // Drops R&D.gif. The shorter list written next must not leave the old second entry in the
  // profile.
  again.Remove(0);
  again.WriteList();
  CRecentFileList third(8);
  third.ReadList();
  ASSERT_EQ(third.Entries().size(), 1);
  EXPECT_TRUE(third.Entries()[0].endsWith("one.gif"));
  ClearProfile();
}

}  // namespace
