// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>
#include <algorithm>
#include <memory>

#include "platform/framework/translate.h"
#include "platform/ui/profile.h"

namespace {

// Switches translators in two steps: SetInterfaceLanguage loads what the language needs, then
// Replace swaps it in. The chosen code lives in memory until SaveInterfaceLanguage writes it, and
// SavedInterfaceLanguage reads it back without applying it.
struct CLanguageFiles {
  const char* program;  // the program's translation in the resources, or null for the source
  const char* qt;       // Qt's own translation in Qt's folder, or null for Qt's English
};

constexpr CInterfaceLanguage kLanguages[] = {{"zh", "中文"}, {"en", "English"}};
// Matched to kLanguages by index, so both tables need the same order; the assertion below checks
// just their lengths.
constexpr CLanguageFiles kFiles[] = {{nullptr, "qtbase_zh_CN"},
                                     {":/i18n/ludra-torvane_en.qm", nullptr}};
static_assert(std::size(kLanguages) == std::size(kFiles));

const QString kSection = QStringLiteral("Settings");
const QString kEntry = QStringLiteral("Language");

QString g_current = QString::fromLatin1(kLanguages[0].code);
// The application owns the installed translators; a QPointer turns null if the application deletes
// one first.
QPointer<QTranslator> g_program;
QPointer<QTranslator> g_qt;

std::string TranslateWithQt(const char* context, const char* source) {
  return QCoreApplication::translate(context, source).toStdString();
}

int IndexOf(const QString& code) {
  for (std::size_t i = 0; i < std::size(kLanguages); ++i)
    if (code == QLatin1String(kLanguages[i].code)) return static_cast<int>(i);
  return -1;
}

void Replace(QPointer<QTranslator>& slot, std::unique_ptr<QTranslator> next) {
  QCoreApplication* app = QCoreApplication::instance();
  if (slot) {
    app->removeTranslator(slot);
    delete slot.data();
  }
  if (next) {
    // The parent is set before the unique_ptr releases the translator, so it has an owner
    // throughout. An empty next just clears the slot.
    next->setParent(app);
    app->installTranslator(next.get());
  }
  slot = next.release();
}

}  // namespace

std::span<const CInterfaceLanguage> InterfaceLanguages() {
  return kLanguages;
}

bool IsInterfaceLanguage(const QString& code) {
  return IndexOf(code) >= 0;
}

bool SetInterfaceLanguage(const QString& code) {
  const int index = IndexOf(code);
  if (index < 0 || !QCoreApplication::instance()) return false;
  std::unique_ptr<QTranslator> program;
  if (const char* file = kFiles[index].program) {
    program = std::make_unique<QTranslator>();
    // Returns before anything is replaced, so a failed load leaves the current language whole.
    if (!program->load(QString::fromLatin1(file))) return false;
  }
  std::unique_ptr<QTranslator> qt;
  if (const char* file = kFiles[index].qt) {
    qt = std::make_unique<QTranslator>();
    // Without Qt's translations on the system its own texts stay English.
    if (!qt->load(QString::fromLatin1(file), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      qt.reset();
  }
  Replace(g_program, std::move(program));
  Replace(g_qt, std::move(qt));
  SetTextTranslator(TranslateWithQt);
  g_current = code;
  return true;
}

QString CurrentInterfaceLanguage() {
  return g_current;
}

QString SavedInterfaceLanguage() {
  const QString code = GetProfileString(kSection, kEntry);
  // A missing or unknown code in the profile falls back to the first language.
  return IsInterfaceLanguage(code) ? code : QString::fromLatin1(kLanguages[0].code);
}

void SaveInterfaceLanguage(const QString& code) {
  WriteProfileString(kSection, kEntry, code);
}
