// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The toolbar images painted for the program's commands, for those the desktop theme lacks.

#include <QPixmap>

// The painted toolbar image of a command; a null pixmap when the program has none.
QPixmap DrawToolImage(unsigned id);
