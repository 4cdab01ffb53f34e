// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/help_key.h"

#include <QVariant>
#include <QWidget>

namespace {
// Keeps a context number as a dynamic property on the widget itself; the lookup walks up the
// parents, and the nearest number set wins, even a 0.
constexpr const char* kHelpContextProperty = "helpContext";
}

void SetHelpContext(QWidget* window, DWORD contextId) {
  window->setProperty(kHelpContextProperty, QVariant::fromValue(contextId));
}

DWORD GetHelpContext(const QWidget* widget) {
  for (; widget; widget = widget->parentWidget()) {
    const QVariant v = widget->property(kHelpContextProperty);
    if (v.isValid()) return v.value<DWORD>();
  }
  return 0;
}
