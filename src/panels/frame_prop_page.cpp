#include "panels/frame_prop_page.h"

#include "res/command_ids.h"

CFramePropPage::CFramePropPage(QWidget* parent) : QWidget(parent) { Attach(this); }

void CFramePropPage::EnableControls(BOOL bEnableControls, BOOL bEnableFrameCombo) {
  m_bControlsEnabled = bEnableControls;
  m_bFrameComboEnabled = bEnableFrameCombo;
  for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const bool isCombo = control->property("ctrlId").toUInt() == IDC_FRAME_COMBO;
    control->setEnabled(isCombo ? bEnableFrameCombo : bEnableControls);
  }
}
