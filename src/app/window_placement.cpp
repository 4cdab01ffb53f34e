#include "app/window_placement.h"

#include <QWidget>

#include "platform/ui/profile.h"

void SaveWindowPlacement(const QWidget* window, const QString& section) {
  if (!window) return;
  const QRect normal = window->normalGeometry();
  if (!normal.isValid()) return;
  int showCmd = SW_SHOWNORMAL;
  if (window->isMinimized())
    showCmd = SW_SHOWMINIMIZED;
  else if (window->isMaximized())
    showCmd = SW_SHOWMAXIMIZED;
  WriteProfileInt(section, QStringLiteral("ShowCmd"), showCmd);
  WriteProfileInt(section, QStringLiteral("Left"), normal.left());
  WriteProfileInt(section, QStringLiteral("Top"), normal.top());
  WriteProfileInt(section, QStringLiteral("Width"), normal.width());
  WriteProfileInt(section, QStringLiteral("Height"), normal.height());
}

BOOL RestoreWindowPlacement(QWidget* window, const QString& section) {
  if (!window) return FALSE;
  const int showCmd = GetProfileInt(section, QStringLiteral("ShowCmd"), SW_SHOWNORMAL);
  const int left = GetProfileInt(section, QStringLiteral("Left"), 100);
  const int top = GetProfileInt(section, QStringLiteral("Top"), 100);
  const int width = GetProfileInt(section, QStringLiteral("Width"), 400);
  const int height = GetProfileInt(section, QStringLiteral("Height"), 574);
  window->setGeometry(left, top, width, height);
  switch (showCmd) {
    case SW_SHOWMINIMIZED:
      window->showMinimized();
      break;
    case SW_SHOWMAXIMIZED:
      window->showMaximized();
      break;
    default:
      window->showNormal();
      break;
  }
  return TRUE;
}
