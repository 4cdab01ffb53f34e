#pragma once
// What the file dialogs share: filters written as "name|patterns|name|patterns||" (";" between
// patterns) and the plain save dialog.

#include <QString>
#include <QStringList>

// Qt's name filters for such a string; the name keeps its own "(...)" when it shows one.
QStringList ToNameFilters(const QString& filter);

// The save dialog (not the desktop's own) with the given caption, proposed name and filter,
// asking before an existing file is replaced; empty when cancelled. No default extension is
// added: the name the user typed is the name used.
QString PromptSaveFileName(const QString& title, const QString& proposed, const QString& filter);
