// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Connects the software raster to Qt once per process: text drawn with Qt's fonts onto raster
// bitmaps, system colours from the application palette, the screen's size and resolution, and
// window DCs over the backing bitmaps of custom-drawn windows.

void InstallRasterHost();
// Reads the system colours again (after a palette or style change).
void UpdateSystemColors();
