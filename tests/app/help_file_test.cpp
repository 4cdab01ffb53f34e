// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "app/gif_viewer_app.h"
#include "platform/ui/help_viewer.h"
#include "support/chinese_text.h"

namespace {

// These tests check the help pages in the source tree and the lookup that finds the installed
// page. HelpSource returns a page's text, or an empty string if it cannot be opened, so its
// callers first assert that there is text. The page checks run once for each language, while the
// lookup test builds a small install tree in a temporary folder.
QString HelpSource(const char* name) {
  QFile f(QStringLiteral(TORVANE_SOURCE_DIR "/src/res/help/") + QLatin1String(name));
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class HelpPage : public ::testing::TestWithParam<const char*> {};

// Each context number needs both a target to jump to and a link to it from within the page.
TEST_P(HelpPage, EveryContextNumberHasAPageAndEveryImageExists) {
  const QString html = HelpSource(GetParam());
  ASSERT_FALSE(html.isEmpty());
  for (DWORD id : kHelpContextIds) {
    const QString anchor = HelpAnchor(id);
    EXPECT_TRUE(html.contains(QStringLiteral("name=\"%1\"").arg(anchor))) << anchor.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"#%1\"").arg(anchor))) << anchor.toStdString();
  }
  const QRegularExpression img(QStringLiteral("<img src=\"([^\"]+)\""));
  int images = 0;
  // Each pass must call next() exactly once, since that is what moves the iterator on; the loop
  // header only counts.
  for (auto m = img.globalMatch(html); m.hasNext(); ++images) {
    const QString file = m.next().captured(1);
    EXPECT_TRUE(QFile::exists(QStringLiteral(TORVANE_SOURCE_DIR "/src/res/help/") + file))
        << file.toStdString();
  }
  // Without this, a page where the pattern matched nothing would pass the loop unchecked.
  EXPECT_GT(images, 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, HelpPage,
                         ::testing::Values("LudraTorva.html", "LudraTorva_en.html"));

TEST(HelpFile, EnglishPageHasNoChineseButTheLanguageName) {
  QString html = HelpSource("LudraTorva_en.html");
  ASSERT_FALSE(html.isEmpty());
  // The language's own name is the one Chinese text allowed, so it is taken out before the search.
  html.remove(QStringLiteral("中文"));
  EXPECT_FALSE(testsupport::HasChinese(html));
}

// The files are added one at a time, so each expectation shows which candidate wins over those
// already there.
TEST(HelpFile, FoundBesideTheProgramOrUnderItsInstallPrefix) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString bin = dir.filePath(QStringLiteral("bin"));
  const QString share = dir.filePath(QStringLiteral("share/ludra-torvane/help"));
  ASSERT_TRUE(QDir().mkpath(bin) && QDir().mkpath(share));
  // Nothing installed yet: the path beside the program (help then simply finds no file).
  EXPECT_EQ(FindHelpFile(bin), bin + QStringLiteral("/LudraTorva.html"));
  // Opening for writing creates an empty file, which is enough because only paths are compared.
  QFile(share + QStringLiteral("/LudraTorva.html")).open(QIODevice::WriteOnly);
  EXPECT_EQ(FindHelpFile(bin), share + QStringLiteral("/LudraTorva.html"));
  // A build folder's copy beside the program wins.
  QFile(bin + QStringLiteral("/LudraTorva.html")).open(QIODevice::WriteOnly);
  EXPECT_EQ(FindHelpFile(bin), bin + QStringLiteral("/LudraTorva.html"));
  // English falls back to the Chinese page until its own is there, then takes it.
  EXPECT_EQ(FindHelpFile(bin, QStringLiteral("en")), bin + QStringLiteral("/LudraTorva.html"));
  QFile(share + QStringLiteral("/LudraTorva_en.html")).open(QIODevice::WriteOnly);
  // Language counts before place: the English page under share wins over the Chinese one beside
  // the program.
  EXPECT_EQ(FindHelpFile(bin, QStringLiteral("en")), share + QStringLiteral("/LudraTorva_en.html"));
  EXPECT_EQ(FindHelpFile(bin, QStringLiteral("zh")), bin + QStringLiteral("/LudraTorva.html"));
}

}  // namespace
