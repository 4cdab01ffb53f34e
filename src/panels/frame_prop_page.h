#pragma once
// The frame properties page of the property bar. Its controls start disabled and are enabled
// once a document view binds the page.

#include <QWidget>

#include "platform/ui/wnd.h"

class CFramePropPage : public QWidget, public CWnd {
  Q_OBJECT

 public:
  explicit CFramePropPage(QWidget* parent = nullptr);

  void EnableControls(BOOL bEnableControls, BOOL bEnableFrameCombo);
  BOOL AreControlsEnabled() const { return m_bControlsEnabled; }
  BOOL IsFrameComboEnabled() const { return m_bFrameComboEnabled; }

 private:
  BOOL m_bControlsEnabled = TRUE;
  BOOL m_bFrameComboEnabled = TRUE;
};
