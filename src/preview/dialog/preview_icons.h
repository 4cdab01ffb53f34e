// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The playback toolbar's six images, drawn here: play, stop, rewind, previous, next, last.

#include <QIcon>

// 16 × 15 pixels; an unknown index gives an empty icon.
QIcon PreviewToolIcon(int image);
