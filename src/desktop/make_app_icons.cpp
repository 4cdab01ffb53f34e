// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the program's icon as the hicolor theme's PNG sizes: OUTDIR/SIZExSIZE/apps/NAME.png.

#include <QDir>
#include <cstdio>

#include "platform/ui/icons.h"

// Draws the application icon at each listed size and saves it as a PNG, creating folders as
// needed. The first failure ends the run with status 1 and leaves the sizes already written in
// place.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_app_icons OUTDIR NAME\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  const QString name = QString::fromLocal8Bit(argv[2]);
  for (int size : kApplicationIconSizes) {
    // One arg(size) fills both places marked %2.
    const QString dir = QStringLiteral("%1/%2x%2/apps").arg(out).arg(size);
    if (!QDir().mkpath(dir) ||
        !DrawApplicationIcon(size).save(QStringLiteral("%1/%2.png").arg(dir, name))) {
      std::fprintf(stderr, "make_app_icons: cannot write %s\n", qPrintable(dir));
      return 1;
    }
  }
  return 0;
}
