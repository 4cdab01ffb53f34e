#include "platform/ui/mdi_frame.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QStyle>
#include <algorithm>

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
  // Closing a window returns to the one used before it, not to the oldest.
  m_pMdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
  // Windows moved partly out of a shrunken area stay reachable.
  m_pMdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_pMdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  connect(m_pMdiArea, &QMdiArea::subWindowActivated, m_pCommands,
          &CCommandManager::ScheduleIdleUpdate);

  OnCommand(ID_WINDOW_CASCADE, [this] { CascadeChildFrames(); });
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

int CMDIFrameWnd::CascadeStep() const {
  return m_pMdiArea->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, m_pMdiArea) + 4;
}

void CMDIFrameWnd::PlaceNewChild(CMDIChildWnd* child) {
  const QSize area = m_pMdiArea->viewport()->size();
  if (area.isEmpty()) return;
  const int others = static_cast<int>(GetChildFrames().size()) - 1;
  const int step = CascadeStep();
  // Big enough to show a good part of the strip, never beyond the area.
  const QSize hint = child->sizeHint();
  const QSize size(std::clamp(hint.width(), area.width() / 2, area.width()),
                   std::clamp(hint.height(), area.height() / 2, area.height()));
  QPoint pos(step * std::max(0, others), step * std::max(0, others));
  if (pos.x() + size.width() > area.width() || pos.y() + size.height() > area.height())
    pos = QPoint(0, 0);
  child->setGeometry(QRect(pos, size));
}

void CMDIFrameWnd::CascadeChildFrames() {
  const QSize area = m_pMdiArea->viewport()->size();
  const int step = CascadeStep();
  QPoint pos(0, 0);
  // The active window comes last and so ends on top.
  for (QMdiSubWindow* w : m_pMdiArea->subWindowList(QMdiArea::ActivationHistoryOrder)) {
    if (w->isHidden() || w->isMinimized()) continue;
    if (w->isMaximized()) w->showNormal();
    // Each window keeps its own size as far as the area allows.
    QSize size = w->size().boundedTo(area).expandedTo(w->minimumSizeHint());
    if (pos.x() + size.width() > area.width() || pos.y() + size.height() > area.height())
      pos = QPoint(0, 0);
    w->setGeometry(QRect(pos, size));
    w->raise();
    pos += QPoint(step, step);
  }
}

void CMDIFrameWnd::AddChildFrame(CMDIChildWnd* child) {
  m_pMdiArea->addSubWindow(child);
  PlaceNewChild(child);
  connect(child, &QWidget::windowTitleChanged, this, [this] { OnChildTitleChanged(); });
  // A maximised window shows its name in the main caption, so the caption follows its state.
  connect(child, &QMdiSubWindow::windowStateChanged, this, [this] { OnChildTitleChanged(); });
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
