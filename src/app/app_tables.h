// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hands the program's string and command tables to the window layer; called once at start,
// before any window is made.

void InstallAppTables();
