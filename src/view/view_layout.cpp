// SPDX-License-Identifier: GPL-3.0-or-later
#include <QMdiArea>
#include <QMdiSubWindow>

#include "platform/framework/private_messages.h"
#include "platform/rect.h"
#include "platform/ui/profile.h"
#include "platform/ui/win_app.h"
#include "preview/dialog/preview_dlg.h"
#include "view/view.h"
#include "view/view_host.h"

// Sets up the view, ties it to the property pages and keeps its layout in step with the document.
// The constructor registers the command handlers; OnInitialUpdate then takes the frame count and
// tile size, lays out the strip, finds the pages and starts watching window activation. Later
// document changes arrive through OnUpdate, which lays out again before acting on the hint. The
// destructor detaches the pages and deletes the preview.
CGifViewerView::CGifViewerView()
    : m_hCursorCrop(Qt::CrossCursor),
      m_hCursorMove(Qt::SizeAllCursor),
      m_hCursorArrow(Qt::ArrowCursor) {
  AddCommandHandlers();
  AddUndoHandlers();
  AddFrameCommandHandlers();
  AddImageCommandHandlers();
  AddModeHandlers();
  AddClipboardHandlers();
  AddOptimizeHandlers();
  AddTimelineHandlers();
  AddExportHandlers();
  RegisterDropTarget();
  m_bShowComposed = GetProfileInt(kViewSettingsSection, kShowComposedEntry, 0) != 0;
  // Hovering shows the pointer's place in the crop modes.
  GetViewport()->setMouseTracking(true);
}

CGifViewerView::~CGifViewerView() {
  // What the window's destruction tells the pages; a page bound to another view ignores it.
  const LPARAM self = reinterpret_cast<LPARAM>(this);
  // The view's address goes along so that a page can tell which view is leaving.
  if (m_pFramePage) m_pFramePage->SendMessage(WM_FRAMEPAGE_DETACH, 0, self);
  if (m_pAnimPage) m_pAnimPage->SendMessage(WM_ANIMPAGE_DETACH, 0, self);
  // Deleting the preview destroys its window without a closing message back to us.
  delete m_pPreviewDlg;
  m_pPreviewDlg = nullptr;
}

CGifViewerDoc* CGifViewerView::GetDocument() const {
  // The cast is unchecked, so this view must only be attached to a CGifViewerDoc.
  return static_cast<CGifViewerDoc*>(CView::GetDocument());
}

void CGifViewerView::OnInitialUpdate() {
  CScrollView::OnInitialUpdate();
  CGifViewerDoc* doc = GetDocument();
  m_nFrameCount = doc->GetFrameCount();
  m_nTileWidth = doc->m_nScreenWidth;
  m_nTileHeight = doc->m_nScreenHeight;
  LayoutTiles();
  UpdateScrollSizes();
  FindPropertyPages();
  WatchActivation();
}

void CGifViewerView::FindPropertyPages() {
  CViewHost* host = GetViewHost();
  // Without a host the page pointers are left as they are, and the code here tests them before
  // sending.
  if (!host) return;
  m_pFramePage = host->GetPropertyPage(0);
  m_pAnimPage = host->GetPropertyPage(1);
}

void CGifViewerView::WatchActivation() {
  CWinApp* app = AfxGetApp();
  CMDIFrameWnd* main = app ? app->m_pMainWnd : nullptr;
  // The flag keeps a repeated call from adding a second connection, which would handle each
  // activation twice.
  if (!main || m_bWatchingActivation) return;
  m_bWatchingActivation = true;
  // Passing this as the context object makes Qt drop the connection when the view is destroyed.
  QObject::connect(main->GetMdiArea(), &QMdiArea::subWindowActivated, this,
                   [this, main](QMdiSubWindow* sub) {
                     // Null while another program is in front; the current window stays
                     // the active document.
                     if (!sub) sub = main->MDIGetActive();
                     // The view sits inside its MDI subwindow, so ancestry tells whether the
                     // activated window is its own.
                     const bool mine = sub && sub->isAncestorOf(this);
                     if (mine) {
                       OnActivateView(TRUE, this, nullptr);
                     } else if (m_pActiveView) {
                       OnActivateView(FALSE, nullptr, this);
                     }
                   });
}

void CGifViewerView::OnActivateView(BOOL bActivate, CGifViewerView*, CGifViewerView*) {
  if (bActivate == 1) {
    m_pActiveView = this;
    const LPARAM self = reinterpret_cast<LPARAM>(this);
    if (m_pFramePage) m_pFramePage->SendMessage(WM_FRAMEPAGE_ATTACH, 0, self);
    if (m_pAnimPage) m_pAnimPage->SendMessage(WM_ANIMPAGE_ATTACH, 0, self);
  } else {
    // No detach is sent here; the pages hear of it only when the view is destroyed.
    m_pActiveView = nullptr;
  }
}

void CGifViewerView::OnUpdate(CView*, LPARAM lHint) {
  m_nFrameCount = GetDocument()->GetFrameCount();
  LayoutTiles();
  UpdateScrollSizes();
  // An unknown hint still gets the new count, layout and scroll sizes, but no redraw from here.
  switch (lHint) {
    case kHintRedraw:
      RedrawAllTiles();
      break;
    case kHintFramesChanged:
      RestoreSelection();
      RedrawAllTiles();
      break;
    case kHintCanvasChanged:
      RestoreSelection();
      Invalidate();
      break;
    default:
      break;
  }
}

LRESULT CGifViewerView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PREVIEW_CLOSED) {
    // Only forgets the pointer, so the destructor will not delete the dialog and the next preview
    // command creates a new one.
    m_pPreviewDlg = nullptr;
    return 0;
  }
  if (message == WM_PICK_TRANSPARENT) {
    OnToolsSelectTransparent();
    return 0;
  }
  return CScrollView::WindowProc(message, wParam, lParam);
}

void CGifViewerView::UpdateScrollSizes() {
  const StripScrollSizes s = ComputeScrollSizes();
  if (s.hasTiles) {
    SetScrollSizes(MM_TEXT, s.total, s.page, s.line);
  } else {
    SetScrollSizes(MM_TEXT, s.total);
  }
}

// Lays out again without touching the selection, so callers that remove frames must clear or
// restore it themselves.
void CGifViewerView::RefreshLayout(BOOL bRedraw) {
  m_nFrameCount = GetDocument()->GetFrameCount();
  LayoutTiles();
  UpdateScrollSizes();
  if (bRedraw) RedrawAllTiles();
}

RECT CGifViewerView::GetVisibleRect() const {
  RECT rc = GetClientRect();
  const POINT pos = GetScrollPosition();
  // Shifts the client area into strip coordinates: a client 400 wide scrolled to x = 250 covers
  // 250 to 650.
  OffsetRect(&rc, pos.x, pos.y);
  return rc;
}
