#include "platform/ui/mdi_frame.h"

#include <QCloseEvent>
#include <QMdiArea>

#include "platform/ui/command_manager.h"
#include "res/command_ids.h"

CMDIChildWnd::CMDIChildWnd() {
  Attach(this);
  setAttribute(Qt::WA_DeleteOnClose);
}

CMDIChildWnd::~CMDIChildWnd() = default;

void CMDIChildWnd::closeEvent(QCloseEvent* event) {
  if (!CanCloseFrame()) {
    event->ignore();
    return;
  }
  QMdiSubWindow::closeEvent(event);
}

CMDIFrameWnd::CMDIFrameWnd()
    : m_pMdiArea(new QMdiArea(this)),
      m_pCommands(new CCommandManager(this, [this] { return GetRoutingChain(); })) {
  Attach(this);
  setCentralWidget(m_pMdiArea);
  connect(m_pMdiArea, &QMdiArea::subWindowActivated, m_pCommands,
          &CCommandManager::ScheduleIdleUpdate);

  OnCommand(ID_WINDOW_CASCADE, [this] { m_pMdiArea->cascadeSubWindows(); });
  OnCommand(ID_WINDOW_TILE_HORZ, [this] { m_pMdiArea->tileSubWindows(); });
  OnCommand(ID_WINDOW_ARRANGE, [this] { m_pMdiArea->tileSubWindows(); });
  OnCommand(ID_NEXT_PANE, [this] { m_pMdiArea->activateNextSubWindow(); });
  OnCommand(ID_PREV_PANE, [this] { m_pMdiArea->activatePreviousSubWindow(); });
  OnCommand(ID_FILE_CLOSE, [this] {
    if (CMDIChildWnd* child = MDIGetActive()) child->close();
  });
  for (UINT id : {ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_ARRANGE, ID_NEXT_PANE,
                  ID_PREV_PANE, ID_FILE_CLOSE})
    OnUpdateCommand(id, [this](CCmdUI* ui) { ui->Enable(MDIGetActive() != nullptr); });
}

CMDIFrameWnd::~CMDIFrameWnd() = default;

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const {
  return qobject_cast<CMDIChildWnd*>(m_pMdiArea->activeSubWindow());
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::GetChildFrames() const {
  std::vector<CMDIChildWnd*> frames;
  for (QMdiSubWindow* w : m_pMdiArea->subWindowList(QMdiArea::CreationOrder))
    if (auto* child = qobject_cast<CMDIChildWnd*>(w)) frames.push_back(child);
  return frames;
}

void CMDIFrameWnd::AddChildFrame(CMDIChildWnd* child) {
  m_pMdiArea->addSubWindow(child);
  connect(child, &QWidget::windowTitleChanged, this, [this] { OnChildTitleChanged(); });
  child->show();
  m_pMdiArea->setActiveSubWindow(child);
}

std::vector<CCmdTarget*> CMDIFrameWnd::GetRoutingChain() {
  std::vector<CCmdTarget*> chain;
  if (CMDIChildWnd* child = MDIGetActive()) {
    chain = child->GetViewTargets();
    chain.push_back(child);
  }
  chain.push_back(this);
  if (m_pFinalTarget) chain.push_back(m_pFinalTarget);
  return chain;
}

void CMDIFrameWnd::closeEvent(QCloseEvent* event) {
  if (!CanCloseMainWindow()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}
