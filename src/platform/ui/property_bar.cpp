// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/property_bar.h"

#include <QTabBar>
#include <QTabWidget>

CPropertyBar::CPropertyBar(QWidget* parent, const QString& caption, int tabControlId)
    : QDockWidget(caption, parent), m_pTabs(new QTabWidget(this)) {
  Attach(this);
  setAllowedAreas(Qt::NoDockWidgetArea);
  // Without the floatable feature no float button or title double-click offers to dock it.
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
  // Anything else that docks it (a restored layout) floats it again at once.
  connect(this, &QDockWidget::topLevelChanged, this, [this](bool floating) {
    if (!floating) setFloating(true);
  });
  m_pTabs->setProperty("ctrlId", tabControlId);
  setWidget(m_pTabs);
}

int CPropertyBar::AddPage(CWnd* page, const QString& text) {
  const int index = m_pTabs->addTab(page->GetWidget(), text);
  m_pTabs->tabBar()->setTabData(index, QVariant::fromValue(reinterpret_cast<quintptr>(page)));
  return index;
}

CWnd* CPropertyBar::GetPage(int index) const {
  const QVariant data = m_pTabs->tabBar()->tabData(index);
  return data.isValid() ? reinterpret_cast<CWnd*>(data.value<quintptr>()) : nullptr;
}

void CPropertyBar::FloatAt(int x, int y) {
  setFloating(true);
  move(x, y);
}
