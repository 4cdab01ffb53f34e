// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The raster's colours and text settings in Qt's terms, shared by the bitmap and the printer
// drawing paths.

#include <QColor>
#include <QFont>

#include "platform/gdi/text.h"

QColor ToQColor(COLORREF c);
// The font object's face, pixel height (0 keeps the default size), weight and slant on base.
QFont ToQFont(const FontObject* font, const QFont& base);
// DT_* alignment and wrapping as Qt alignment flags.
int ToQtTextFlags(UINT format);
