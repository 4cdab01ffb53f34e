// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_placement.h"

#include <QEvent>
#include <QRect>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "platform/ui/profile.h"

// Remembers where a window was and brings it back, and works out where a floating bar goes next to
// it. Saving writes the normal rectangle along with the show state, so that a maximised or
// minimised window still has a size to return to. Restoring reads the same five keys, so the names
// must match on both sides. PlaceBeside is plain arithmetic and touches neither window nor
// profile.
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

namespace {

// X11 maps a window that was never on screen in its normal state, whatever state it was shown
// in; minimising it once it is exposed makes it start minimised there as well.
class MinimiseWhenExposed : public QObject {
 public:
  // The window is the parent, so the filter goes with it if it is never exposed.
  explicit MinimiseWhenExposed(QWindow* window) : QObject(window) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* window = static_cast<QWindow*>(watched);
    if (event->type() == QEvent::Expose && window->isExposed()) {
      // Removed first, so that the state change below cannot bring it back in here; it works once.
      window->removeEventFilter(this);
      window->setWindowStates(Qt::WindowMinimized);
      // The object is still running its own handler, so it cannot be deleted on the spot.
      deleteLater();
    }
    return false;
  }
};

}  // namespace

BOOL RestoreWindowPlacement(QWidget* window, const QString& section) {
  if (!window) return FALSE;
  const int showCmd = GetProfileInt(section, QStringLiteral("ShowCmd"), SW_SHOWNORMAL);
  const int left = GetProfileInt(section, QStringLiteral("Left"), 100);
  const int top = GetProfileInt(section, QStringLiteral("Top"), 100);
  const int width = GetProfileInt(section, QStringLiteral("Width"), 400);
  const int height = GetProfileInt(section, QStringLiteral("Height"), 574);
  // Set before showing, so that this becomes the normal rectangle of a window shown maximised or
  // minimised.
  window->setGeometry(left, top, width, height);
  switch (showCmd) {
    case SW_SHOWMINIMIZED:
      window->showMinimized();
      if (QWindow* handle = window->windowHandle(); handle && !handle->isExposed())
        new MinimiseWhenExposed(handle);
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

QPoint PlaceBeside(const QRect& main, const QSize& bar, const QRect& screen) {
  constexpr int kGap = 8;
  // QRect::right() is left + width - 1, hence the + 1: a window at 100 that is 400 wide ends at
  // 499, and the bar starts at 508.
  int x = main.right() + 1 + kGap;
  if (x + bar.width() > screen.right() + 1) {
    x = main.left() - kGap - bar.width();
    if (x < screen.left()) x = screen.right() + 1 - bar.width();
  }
  int y = main.top();
  y = std::min(y, screen.bottom() + 1 - bar.height());
  // The upper left limits come last and win, so a bar larger than the screen still shows its top
  // left corner.
  return QPoint(std::max(x, screen.left()), std::max(y, screen.top()));
}
