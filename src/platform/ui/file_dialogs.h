// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the file dialogs share: filters written as "name|patterns|name|patterns||" (";" between
// patterns), the folder they start in, and the plain save dialog.

#include <QString>
#include <QStringList>

// Qt's name filters for such a string; the name keeps its own "(...)" when it shows one.
QStringList ToNameFilters(const QString& filter);

// The extension of a Qt name filter's first plain pattern ("gif" for "GIF (*.gif)"); empty when
// the first pattern is a wildcard one such as "*.*".
QString FilterSuffix(const QString& nameFilter);

// The save dialog (not the desktop's own) with the given caption, proposed name and filter,
// asking before an existing file is replaced; empty when cancelled. A name typed without an
// extension takes the chosen filter's (as the proposed names are offered without one); any
// extension the user typed is kept as it is.
QString PromptSaveFileName(const QString& title, const QString& proposed, const QString& filter);

// The folder the open and insert dialogs start in: that of the last file opened or chosen in
// them (kept in the profile across runs) while it still exists, else the folder the program was
// started in.
QString FileDialogStartFolder();
// Remembers the folder of a file the user opened or chose.
void RememberFileFolder(const QString& filePath);

// The folder dialog (not the desktop's own), starting in the given folder; empty when cancelled.
QString PromptFolder(const QString& title, const QString& start);
