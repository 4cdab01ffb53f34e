#include "platform/ui/file_dialogs.h"

#include <QFileDialog>

QStringList ToNameFilters(const QString& filter) {
  QStringList result;
  const QStringList parts = filter.split('|');
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QString name = parts[i];
    if (name.isEmpty()) break;
    const QString patterns = parts[i + 1].split(';', Qt::SkipEmptyParts).join(' ');
    // Qt reads the patterns from the last parentheses; a name that already shows them is kept.
    result.append(name.endsWith(')') && name.contains('(') ? name : name + " (" + patterns + ")");
  }
  return result;
}

QString PromptSaveFileName(const QString& title, const QString& proposed, const QString& filter) {
  QFileDialog dialog(nullptr, title);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  const QStringList filters = ToNameFilters(filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  dialog.selectFile(proposed);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}
