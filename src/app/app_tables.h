// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hands the program's string and command tables, its tool images and the dialogs the view
// asks through to the lower layers; called once at start, before any window is made.

void InstallAppTables();
