// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/ui/profile.h"

namespace {
// Turns "name|patterns|" strings into Qt name filters and runs the save and folder dialogs, which
// return an empty string when cancelled. RememberFileFolder writes the profile entry that
// FileDialogStartFolder reads back; neither prompt touches that entry itself.
const QString kFolderSection = QStringLiteral("OpenFileDialog");
const QString kFolderEntry = QStringLiteral("LastFolder");
}  // namespace

QStringList ToNameFilters(const QString& filter) {
  QStringList result;
  const QStringList parts = filter.split('|');
  // Parts are taken in pairs: "GIF|*.gif||" splits into "GIF", "*.gif" and two empty parts, so the
  // empty name at i = 2 ends the list. A last name without patterns is dropped.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QString name = parts[i];
    if (name.isEmpty()) break;
    const QString patterns = parts[i + 1].split(';', Qt::SkipEmptyParts).join(' ');
    // Qt reads the patterns from the last parentheses; a name that already shows them is kept.
    result.append(name.endsWith(')') && name.contains('(') ? name : name + " (" + patterns + ")");
  }
  return result;
}

QString FilterSuffix(const QString& nameFilter) {
  // The last parentheses count, since the name may hold others before its patterns.
  const qsizetype open = nameFilter.lastIndexOf('(');
  const qsizetype close = nameFilter.lastIndexOf(')');
  if (open < 0 || close < open) return QString();
  const QStringList patterns =
      nameFilter.mid(open + 1, close - open - 1).split(' ', Qt::SkipEmptyParts);
  if (patterns.isEmpty() || !patterns.first().startsWith(QStringLiteral("*."))) return QString();
  const QString suffix = patterns.first().mid(2);
  // "*.*" leaves "*" here, which is no usable extension, so no suffix is added.
  return suffix.contains('*') || suffix.contains('?') ? QString() : suffix;
}

QString PromptSaveFileName(const QString& title, const QString& proposed, const QString& filter) {
  QFileDialog dialog(nullptr, title);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  const QStringList filters = ToNameFilters(filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  // The dialog adds the suffix before it asks about replacing, so the question names the file
  // that will really be written.
  dialog.setDefaultSuffix(FilterSuffix(dialog.selectedNameFilter()));
  // The suffix set above fits only the filter selected at the start; it has to follow each later
  // choice.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog](const QString& f) { dialog.setDefaultSuffix(FilterSuffix(f)); });
  dialog.selectFile(proposed);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

QString FileDialogStartFolder() {
  const QString last = GetProfileString(kFolderSection, kFolderEntry);
  // The remembered folder may have been deleted or unmounted since it was stored.
  if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
  return QDir::currentPath();
}

void RememberFileFolder(const QString& filePath) {
  if (filePath.isEmpty()) return;
  WriteProfileString(kFolderSection, kFolderEntry, QFileInfo(filePath).absolutePath());
}

QString PromptFolder(const QString& title, const QString& start) {
  QFileDialog dialog(nullptr, title, start);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}
