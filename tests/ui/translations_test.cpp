// SPDX-License-Identifier: GPL-3.0-or-later
// The English translation: complete for every marked text in the sources, and what the
// embedded file gives the tables at run time.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "platform/framework/translate.h"
#include "platform/ui/translations.h"
#include "res/command_table.h"
#include "res/context_menu.h"
#include "res/string_table.h"
#include "support/chinese_text.h"
#include "view/view.h"

namespace {

struct TsMessage {
  QString context, source, translation, type;
};

std::vector<TsMessage> ReadTs(const QString& path) {
  std::vector<TsMessage> messages;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return messages;
  QXmlStreamReader xml(&file);
  QString context;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == QLatin1String("name")) {
      context = xml.readElementText();
    } else if (xml.name() == QLatin1String("message")) {
      TsMessage m{context, {}, {}, {}};
      while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("source")) {
          m.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
          m.type = xml.attributes().value(QLatin1String("type")).toString();
          m.translation = xml.readElementText();
        } else {
          xml.skipCurrentElement();
        }
      }
      messages.push_back(m);
    }
  }
  return messages;
}

// What a translation must keep of its source: placeholders, the parts split at "\n", "\t" and
// "|", and a mnemonic.
QString Shape(const QString& text) {
  QString shape;
  static const QRegularExpression marks(QStringLiteral("%[0-9d]|\\n|\\t|\\|"));
  for (const QRegularExpressionMatch& m : marks.globalMatch(text)) shape += m.captured();
  QString mnemonic = text;
  mnemonic.remove(QStringLiteral("&&"));
  if (mnemonic.contains('&')) shape += QStringLiteral("&");
  return shape;
}

// The problem with one message, or empty.
QString Problem(const TsMessage& m) {
  if (m.type == QLatin1String("vanished") || m.type == QLatin1String("obsolete")) return {};
  if (m.type == QLatin1String("unfinished") || m.translation.isEmpty())
    return QStringLiteral("not translated");
  if (testsupport::HasChinese(m.translation)) return QStringLiteral("Chinese in the English");
  if (Shape(m.source) != Shape(m.translation))
    return QStringLiteral("placeholders, parts or mnemonic differ");
  return {};
}

// lupdate over the sources, as the update_translations target runs it, into a copy of the
// committed file: a text marked in the code but missing from the file, or left unfinished in
// it, shows up as unfinished.
TEST(Translations, EveryMarkedTextHasAFinishedEnglishTranslation) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString copy = dir.filePath(QStringLiteral("en.ts"));
  ASSERT_TRUE(
      QFile::copy(QStringLiteral(TORVANE_SOURCE_DIR "/translations/ludra-torvane_en.ts"), copy));
  QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
  QProcess lupdate;
  lupdate.start(QStringLiteral(TORVANE_LUPDATE_PATH),
                {QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral("-silent"),
                 QStringLiteral("-extensions"), QStringLiteral("cpp,h"),
                 QStringLiteral(TORVANE_SOURCE_DIR "/src"), QStringLiteral("-ts"), copy});
  ASSERT_TRUE(lupdate.waitForFinished(120000));
  ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();

  const std::vector<TsMessage> messages = ReadTs(copy);
  ASSERT_GT(messages.size(), 100u) << "lupdate found too few texts; did the marks change?";
  for (const TsMessage& m : messages) {
    const QString problem = Problem(m);
    EXPECT_TRUE(problem.isEmpty()) << m.context.toStdString() << ": \"" << m.source.toStdString()
                                   << "\": " << problem.toStdString();
  }
}

// The embedded .qm file reaches every table text through the same lookups the windows use.
TEST(Translations, TablesSpeakEnglishUnderEnglishAndChineseAgainAfter) {
  ASSERT_TRUE(SetInterfaceLanguage(QStringLiteral("en")));
  auto english = [](const char* context, const char* source) {
    const QString text = QCoreApplication::translate(context, source);
    EXPECT_FALSE(testsupport::HasChinese(text)) << context << ": " << source;
  };
  for (const COMMANDDEF& c : GetCommandTable()) {
    english(kCommandTableContext, c.pszMenuText);
    english(kCommandTableContext, c.pszPrompt);
  }
  for (const MENUITEMDEF& item : GetFrameContextMenu())
    if (item.pszText) english(kContextMenuContext, item.pszText);
  int strings = 0;
  for (UINT id = 0; id <= 0xFFFF; ++id) {
    if (const char* text = FindStringResource(id)) {
      ++strings;
      english(kStringTableContext, text);
    }
  }
  EXPECT_GT(strings, 30);
  // Toolkit-free code reaches the same translation.
  EXPECT_EQ(LoadStringResource(57658), "Frame %d");
  // So does a window class without a meta-object of its own (its file dialog's title).
  EXPECT_EQ(CGifViewerView::tr("优化另存为"), QStringLiteral("Save Optimized As"));

  ASSERT_TRUE(SetInterfaceLanguage(QStringLiteral("zh")));
  EXPECT_EQ(LoadStringResource(57658), "帧 %d");
  EXPECT_EQ(QCoreApplication::translate(kCommandTableContext, "打开(&O)...\tCtrl+O"),
            QStringLiteral("打开(&O)...\tCtrl+O"));
}

}  // namespace
