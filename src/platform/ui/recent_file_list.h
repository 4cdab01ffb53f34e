// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The most-recently-used file list shown in the File menu, kept in the profile section
// "Recent File List" as "File1" .. "FileN".

#include <QString>
#include <QStringList>

class CRecentFileList {
 public:
  explicit CRecentFileList(int size) : m_nSize(size) {}

  void ReadList();
  void WriteList() const;
  // Puts the path first; an entry naming the same file moves up instead of repeating.
  void Add(const QString& path);
  void Remove(int index);
  int GetSize() const { return m_nSize; }
  const QStringList& Entries() const { return m_entries; }
  // Menu text for entry index: "&1 name" with the file name, as the File menu shows it.
  QString MenuText(int index) const;

 private:
  int m_nSize;
  QStringList m_entries;
};
