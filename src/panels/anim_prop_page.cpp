#include "panels/anim_prop_page.h"

CAnimPropPage::CAnimPropPage(QWidget* parent) : QWidget(parent) { Attach(this); }

void CAnimPropPage::EnableControls(BOOL bEnable) {
  m_bControlsEnabled = bEnable;
  for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    control->setEnabled(bEnable);
}
