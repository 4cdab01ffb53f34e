// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/mdi_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMenu>
#include <QStyle>
#include <algorithm>

#include "platform/framework/std_ids.h"
#include "platform/ui/command_manager.h"

namespace {

// A cascade starts again at the corner once less than half the area is left below it.
bool CascadeIsFull(QSize area, QPoint pos) {
  return area.width() - pos.x() < area.width() / 2 || area.height() - pos.y() < area.height() / 2;
}

// The items of Qt's window menu, as Qt's own translations know them.
constexpr const char* kSystemMenuContext = "QMdiSubWindow";
constexpr const char* kSystemMenuSources[] = {"&Restore",  "&Move",        "&Size", "Mi&nimize",
                                              "Ma&ximize", "Stay on &Top", "&Close"};
constexpr const char* kSourceProperty = "qtSourceText";

QString QtMenuText(const char* source) {
  return QCoreApplication::translate(kSystemMenuContext, source);
}

}  // namespace

CMDIChildWnd::CMDIChildWnd() {
  Attach(this);
  setAttribute(Qt::WA_DeleteOnClose);
  // Ctrl+F4 is the close command's key on every platform; the window menu of some platforms
  // claims it as well, and two owners of one key leave it doing nothing.
  if (QMenu* menu = systemMenu()) {
    for (QAction* action : menu->actions()) {
      QList<QKeySequence> keys = action->shortcuts();
      if (keys.removeAll(QKeySequence(Qt::CTRL | Qt::Key_F4)) > 0) action->setShortcuts(keys);
      // Qt names the window menu's items once; the sources let them follow a new language.
      for (const char* source : kSystemMenuSources)
        if (action->text() == QtMenuText(source)) action->setProperty(kSourceProperty, source);
    }
  }
}

void CMDIChildWnd::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange)
    if (QMenu* menu = systemMenu())
      for (QAction* action : menu->actions())
        if (const QVariant source = action->property(kSourceProperty); source.isValid())
          action->setText(QtMenuText(source.toByteArray().constData()));
  QMdiSubWindow::changeEvent(event);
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
  // First, so that every other receiver of the signal already finds the document.
  connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
    if (sub) m_pLastActive = sub;
  });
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
  // Qt's active window is null while another program is in front; the document stays active
  // then, with its menus, buttons and title: the last one activated that is still open.
  QMdiSubWindow* sub = m_pMdiArea->activeSubWindow();
  if (!sub) sub = m_pMdiArea->currentSubWindow();
  if (!sub && m_pLastActive && m_pMdiArea->subWindowList().contains(m_pLastActive.data()))
    sub = m_pLastActive.data();
  return qobject_cast<CMDIChildWnd*>(sub);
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
  QPoint pos(step * std::max(0, others), step * std::max(0, others));
  // Cascaded below the others.
  if (CascadeIsFull(area, pos)) pos = QPoint(0, 0);
  // Big enough to show a good part of the strip, never beyond the area.
  const QSize hint = child->sizeHint();
  const QSize room = area - QSize(pos.x(), pos.y());
  const QSize size(
      std::clamp(hint.width(), std::min(area.width() / 2, room.width()), room.width()),
      std::clamp(hint.height(), std::min(area.height() / 2, room.height()), room.height()));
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
    // Each window keeps its own size as far as the area left below the cascade allows.
    if (CascadeIsFull(area, pos)) pos = QPoint(0, 0);
    const QSize size =
        w->size().boundedTo(area - QSize(pos.x(), pos.y())).expandedTo(w->minimumSizeHint());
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
