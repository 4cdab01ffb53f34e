// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A floating bar with a tab control whose tabs carry pages. The bar never docks; closing it with
// its own close box only hides it.

#include <QDockWidget>

#include "platform/ui/wnd.h"

class QTabWidget;

class CPropertyBar : public QDockWidget, public CWnd {
  Q_OBJECT

 public:
  CPropertyBar(QWidget* parent, const QString& caption, int tabControlId);

  // The tab control; its control id is kept as the "ctrlId" property.
  QTabWidget* GetTabControl() const { return m_pTabs; }
  // Adds a tab whose item data is the page.
  int AddPage(CWnd* page, const QString& text);
  // The page of tab item index, or null.
  CWnd* GetPage(int index) const;
  // Floats the bar with its top-left corner at the screen point.
  void FloatAt(int x, int y);

 private:
  QTabWidget* m_pTabs;
};
