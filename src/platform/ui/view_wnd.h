#pragma once
// A view in a window: the toolkit-free CView of its document hosted in a Qt widget that is also
// a command target, the first one asked when its document window is active.

#include <QWidget>

#include "platform/framework/document.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/wnd.h"

class CViewWnd : public QWidget, public CWnd, public CCmdTarget, public CView {
  Q_OBJECT

 public:
  CViewWnd();
  ~CViewWnd() override;

  // After the document has been opened or made new, before the window shows.
  virtual void OnInitialUpdate() { OnUpdate(nullptr, 0); }
  void OnUpdate(CView* pSender, LPARAM lHint) override;
};
