// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A developer entry that opens one of the editor's dialogs on a real frame without the view
// commands: `ludra-torvane --dev-dialog KIND FILE [FRAME]` with KIND palette, transparent or
// insert. The editor opens FILE, runs the dialog over it, prints what the dialog hands back
// (the lines a caller reads after OK) and quits.

#include <QStringList>

class CGifViewerApp;

// Whether the arguments ask for the entry. Call before the event loop.
bool WantsDialogTestEntry(const QStringList& args);
// Opens the file and schedules the dialog; false (with a message on stderr) when the arguments
// or the file are not usable.
bool StartDialogTestEntry(CGifViewerApp& app, const QStringList& args);
