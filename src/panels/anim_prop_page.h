#pragma once
// The animation properties page of the property bar. Its controls start disabled and are
// enabled once a document view binds the page.

#include <QWidget>

#include "platform/ui/wnd.h"

class CAnimPropPage : public QWidget, public CWnd {
  Q_OBJECT

 public:
  explicit CAnimPropPage(QWidget* parent = nullptr);

  void EnableControls(BOOL bEnable);
  BOOL AreControlsEnabled() const { return m_bControlsEnabled; }

 private:
  BOOL m_bControlsEnabled = TRUE;
};
