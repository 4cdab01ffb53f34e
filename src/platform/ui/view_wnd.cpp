#include "platform/ui/view_wnd.h"

CViewWnd::CViewWnd() {
  Attach(this);
}

CViewWnd::~CViewWnd() = default;

void CViewWnd::OnUpdate(CView*, LPARAM) {
  update();
}
