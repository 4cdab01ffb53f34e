// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/recent_file_list.h"

#include <QFileInfo>

#include "platform/ui/profile.h"

namespace {

// Keeps recent paths in memory, newest first, between ReadList and WriteList. Add and Remove
// change the list in memory alone, so a change lasts beyond the process only once WriteList is
// called.
const QString kSection = QStringLiteral("Recent File List");

QString Canonical(const QString& path) {
  // A file that does not exist has no canonical path, so it is compared by its absolute one.
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

}  // namespace

void CRecentFileList::ReadList() {
  m_entries.clear();
  for (int i = 0; i < m_nSize; ++i) {
    const QString path = GetProfileString(kSection, QStringLiteral("File%1").arg(i + 1));
    // Gaps close up: with File1 and File3 stored, the entries get indices 0 and 1, and the next
    // WriteList writes File1 and File2 and removes File3.
    if (!path.isEmpty()) m_entries.append(path);
  }
}

void CRecentFileList::WriteList() const {
  for (int i = 0; i < m_nSize; ++i) {
    const QString entry = QStringLiteral("File%1").arg(i + 1);
    if (i < m_entries.size())
      WriteProfileString(kSection, entry, m_entries[i]);
    else
      RemoveProfileEntry(kSection, entry);
  }
}

void CRecentFileList::Add(const QString& path) {
  const QString full = QFileInfo(path).absoluteFilePath();
  const QString key = Canonical(full);
  for (int i = 0; i < m_entries.size(); ++i) {
    if (Canonical(m_entries[i]) == key) {
      m_entries.removeAt(i);
      break;
    }
  }
  // The absolute path is stored rather than the canonical key, so a file opened through a link
  // keeps the name it was opened by.
  m_entries.prepend(full);
  while (m_entries.size() > m_nSize) m_entries.removeLast();
}

void CRecentFileList::Remove(int index) {
  if (index >= 0 && index < m_entries.size()) m_entries.removeAt(index);
}

QString CRecentFileList::MenuText(int index) const {
  if (index < 0 || index >= m_entries.size()) return QString();
  // A literal "&" in a file name must not become a mnemonic.
  QString name = QFileInfo(m_entries[index]).fileName();
  name.replace('&', QStringLiteral("&&"));
  // The name goes in last, so a "%1" inside it is not taken for a placeholder. Index 0 with
  // "a&b.gif" gives "&1 a&&b.gif".
  return QStringLiteral("&%1 %2").arg(index + 1).arg(name);
}
