// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Images and cursors drawn for this program. Commands prefer the desktop theme's icon; where the
// theme has none, the 16 x 15 toolbar image the program's tables paint is used.

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

struct COMMANDDEF;

constexpr int kToolImageWidth = 16;
constexpr int kToolImageHeight = 15;

QIcon CommandIcon(const COMMANDDEF& def);
// A toolbar icon of the image with a clearly greyed form for disabled buttons (the style's own
// disabled form of a grey image looks almost enabled).
QIcon ToolIcon(const QPixmap& normal);
QPixmap GreyedToolImage(const QPixmap& normal);
// The program's icon at size × size pixels; the same shapes as the scalable icon installed
// for the desktop (src/desktop/org.ludra.Torvane2.svg).
QImage DrawApplicationIcon(int size);
constexpr int kApplicationIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
QIcon ApplicationIcon();

// Cursor resources of the program.
enum : unsigned { IDC_PICK_COLOR = 135, IDC_CROP = 160, IDC_MOVE = 162 };
QCursor LoadProgramCursor(unsigned id);
