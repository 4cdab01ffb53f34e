// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_frame.h"

#include <QAction>
#include <QActionGroup>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>
#include <QWindow>

#include "app/child_frame.h"
#include "app/gif_viewer_app.h"
#include "app/window_placement.h"
#include "panels/anim_prop_page.h"
#include "panels/frame_prop_page.h"
#include "platform/ui/command_manager.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/help_key.h"
#include "platform/ui/icons.h"
#include "platform/ui/profile.h"
#include "platform/ui/property_bar.h"
#include "platform/ui/recent_file_list.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/strings.h"
#include "platform/ui/translations.h"
#include "platform/ui/win_app.h"
#include "res/command_ids.h"
#include "res/command_table.h"
#include "res/string_ids.h"

namespace {
// Assembles the main window and keeps its menus, captions and property bar in step with the open
// documents and the interface language. The constructor makes the two property pages and registers
// commands; LoadFrame then builds the bars, restores their layout, adds the pages and creates the
// menus, so it has to run before the methods that use a bar. Document activation and title changes
// lead to UpdateMenus, language changes to RetranslateUi. Showing the property bar is deferred:
// LoadFrame sets m_bPropBarWanted, and changeEvent and eventFilter call ShowFloatingBars again
// until the window is on screen.
constexpr QPoint kPropBarFirstPosition(200, 200);
const QString kBarStateSection = QStringLiteral("BarState");
const QString kPropBarVisible = QStringLiteral("PropBarVisible");
// The tab control of the property bar, in dialog units.
constexpr int kPropTabWidthDlu = 120;
constexpr int kPropTabHeightDlu = 205;

// The menu bar's titles in order: file, edit, frame, view, tools, window, help.
constexpr const char* kMenuTitles[] = {
    QT_TRANSLATE_NOOP("CMainFrame", "文件(&F)"), QT_TRANSLATE_NOOP("CMainFrame", "编辑(&E)"),
    QT_TRANSLATE_NOOP("CMainFrame", "帧(&R)"),   QT_TRANSLATE_NOOP("CMainFrame", "查看(&V)"),
    QT_TRANSLATE_NOOP("CMainFrame", "工具(&T)"), QT_TRANSLATE_NOOP("CMainFrame", "窗口(&W)"),
    QT_TRANSLATE_NOOP("CMainFrame", "帮助(&H)")};
}  // namespace

CMainFrame::CMainFrame() : m_pFramePage(new CFramePropPage), m_pAnimPage(new CAnimPropPage) {
  setObjectName(QStringLiteral("MainFrame"));
  setWindowIcon(ApplicationIcon());
  // F1 on a page of the property bar opens that page's topic.
  SetHelpContext(m_pFramePage, kFramePageHelpContext);
  SetHelpContext(m_pAnimPage, kAnimPageHelpContext);

  OnUpdateCommand(IDC_FRAME_COMBO, [this](CCmdUI* ui) {
    CMDIChildWnd* child = MDIGetActive();
    // With a view, its own update handler decides; this one only covers the empty frame.
    if (!child || !child->GetActiveView()) ui->Enable(false);
  });
  // The bars do not exist yet when these handlers are registered. They read the members when they
  // run, so the view commands may be dispatched only after LoadFrame.
  OnCommand(ID_VIEW_ANIM_PROPERTIES,
            [this] { m_wndPropBar->setVisible(!m_wndPropBar->isVisible()); });
  OnUpdateCommand(ID_VIEW_ANIM_PROPERTIES,
                  [this](CCmdUI* ui) { ui->SetCheck(m_wndPropBar->isVisible()); });
  OnCommand(ID_VIEW_TOOLBAR, [this] { m_wndToolBar->setVisible(!m_wndToolBar->isVisible()); });
  OnUpdateCommand(ID_VIEW_TOOLBAR, [this](CCmdUI* ui) { ui->SetCheck(m_wndToolBar->isVisible()); });
  OnCommand(ID_VIEW_STATUS_BAR,
            [this] { m_wndStatusBar->setVisible(!m_wndStatusBar->isVisible()); });
  OnUpdateCommand(ID_VIEW_STATUS_BAR,
                  [this](CCmdUI* ui) { ui->SetCheck(m_wndStatusBar->isVisible()); });
}

CMainFrame::~CMainFrame() {
  // The pages live inside the bar's tab control, which Qt deletes with the window; only pages
  // the bar never took are ours to delete.
  if (!m_wndPropBar) {
    delete m_pFramePage;
    delete m_pAnimPage;
  }
}

BOOL CMainFrame::LoadFrame() {
  CreateToolBar();
  CreateStatusBar();
  CreatePropertyBar();
  // restoreState matches bars by object name, so all three must exist and be named before the
  // layout is loaded.
  LoadBarState(kBarStateSection);
  if (!m_wndPropBar->isFloating()) {
    m_wndPropBar->FloatAt(kPropBarFirstPosition.x(), kPropBarFirstPosition.y());
    // No stored place: beside the main window once that is on screen, not over its documents.
    m_bPlacePropBarBeside = true;
  }
  // Held back until the main window is shown (ShowFloatingBars).
  m_bPropBarWanted = GetProfileInt(kBarStateSection, kPropBarVisible, 1) != 0;
  // The page setup below runs on a hidden bar. The stored visibility is kept in m_bPropBarWanted,
  // which defaults to shown when the profile has no entry.
  m_wndPropBar->hide();

  m_pAnimPage->EnableAnimControls(FALSE);
  m_pFramePage->EnablePageControls(FALSE, FALSE);
  m_wndPropBar->AddPage(m_pFramePage, LoadStringText(IDS_FRAME));
  m_wndPropBar->AddPage(m_pAnimPage, LoadStringText(IDS_ANIMATION));
  // Set by hand because the tab signal is connected only further down; OnSelchangePropTab needs to
  // know which page to hide at the first switch.
  m_pCurPage = m_pFramePage;
  QTabWidget* tabs = m_wndPropBar->GetTabControl();
  FitPropertyBar();
  tabs->setCurrentIndex(0);
  connect(tabs, &QTabWidget::currentChanged, this, &CMainFrame::OnSelchangePropTab);
  // F1 on the bar outside a page (its tabs, its frame) opens the topic of the page shown.
  SetHelpContext(m_wndPropBar, kFramePageHelpContext);
  connect(tabs, &QTabWidget::currentChanged, this, [this](int index) {
    SetHelpContext(m_wndPropBar, index == 1 ? kAnimPageHelpContext : kFramePageHelpContext);
  });

  // UpdateMenus fills menus that CreateMenus makes, so the activation signal is connected and the
  // first update run only after this call.
  CreateMenus();
  setAcceptDrops(true);
  connect(GetMdiArea(), &QMdiArea::subWindowActivated, this, &CMainFrame::UpdateMenus);
  UpdateMenus();
  return TRUE;
}

void CMainFrame::CreateToolBar() {
  m_wndToolBar = new QToolBar(this);
  m_wndToolBar->setObjectName(QStringLiteral("ToolBar59392"));
  m_wndToolBar->setProperty("ctrlId", static_cast<int>(ID_VIEW_TOOLBAR));
  m_wndToolBar->setIconSize(QSize(kToolImageWidth, kToolImageHeight));
  m_wndToolBar->setAllowedAreas(Qt::AllToolBarAreas);
  m_wndToolBar->setMovable(true);
  // An id of 0 in the button table stands for a separator, as it does in the lists given to
  // AddCommands.
  for (unsigned id : GetToolbarButtons()) {
    if (id == 0)
      m_wndToolBar->addSeparator();
    else
      m_wndToolBar->addAction(GetCommands()->Action(id));
  }
  addToolBar(Qt::TopToolBarArea, m_wndToolBar);
}

void CMainFrame::CreateStatusBar() {
  m_wndStatusBar = new CStatusBar(this, LoadStringText(AFX_IDS_IDLEMESSAGE));
  m_wndStatusBar->setObjectName(QStringLiteral("StatusBar59393"));
  setStatusBar(m_wndStatusBar);
}

void CMainFrame::CreatePropertyBar() {
  m_wndPropBar = new CPropertyBar(this, LoadStringText(IDS_PROPERTIES), IDC_PROP_TAB);
  m_wndPropBar->setObjectName(QStringLiteral("PropBar101"));
  addDockWidget(Qt::RightDockWidgetArea, m_wndPropBar);
  // The bar can be shown or hidden without the menu command, so each visibility change asks for a
  // command update to refresh the check mark of ID_VIEW_ANIM_PROPERTIES.
  connect(m_wndPropBar, &QDockWidget::visibilityChanged, GetCommands(),
          &CCommandManager::ScheduleIdleUpdate);
}

void CMainFrame::AddCommands(QMenu* menu, std::initializer_list<unsigned> ids) {
  for (unsigned id : ids) {
    if (id == 0)
      menu->addSeparator();
    else
      menu->addAction(GetCommands()->Action(id));
  }
}

void CMainFrame::CreateMenus() {
  QMenuBar* bar = menuBar();
  // Titles start empty and are filled by RetranslateUi from kMenuTitles at the same index. The
  // fixed indexes below therefore depend on the order of that table: m_menus[3] is the view menu
  // because its title is the fourth.
  for (std::size_t i = 0; i < std::size(kMenuTitles); ++i) m_menus.append(bar->addMenu(QString()));
  m_pFileMenu = m_menus[0];
  QMenu* edit = m_menus[1];
  AddCommands(edit, {ID_EDIT_UNDO, ID_EDIT_REDO, 0, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0,
                     ID_FRAME_SELECT_ALL});
  QMenu* frame = m_menus[2];
  AddCommands(frame, {ID_FRAME_INSERT, ID_FRAME_SAVE, ID_FRAME_DELETE, 0, ID_FRAME_MOVE_UP,
                      ID_FRAME_MOVE_DOWN, 0, ID_FRAME_REVERSE, ID_FRAME_YOYO, ID_FRAME_SPEED,
                      ID_FRAME_DROP, ID_FRAME_DEDUPE, ID_FRAME_RESIZE});
  m_pViewMenu = m_menus[3];
  QMenu* tools = m_menus[4];
  AddCommands(
      tools, {ID_TOOLS_CROP_IMAGE, ID_TOOLS_MOVE_IMAGE, ID_TOOLS_CROP_CANVAS, 0, ID_TOOLS_ROTATE_90,
              ID_TOOLS_ROTATE_180, ID_TOOLS_ROTATE_270, ID_TOOLS_FLIP_VERT, ID_TOOLS_FLIP_HORZ, 0,
              ID_TOOLS_EDIT_PALETTE, ID_TOOLS_SELECT_TRANSPARENT});
  m_pWindowMenu = m_menus[5];
  QMenu* help = m_menus[6];
  AddCommands(help, {ID_HELP_FINDER, 0, ID_APP_ABOUT});
  // UpdateMenus hides these while no document window is open; file, view and help stay because
  // they hold commands that work without one.
  m_documentMenus = {edit, frame, tools, m_pWindowMenu};
  CreateLanguageMenu();

  // Keys without a menu item still need an action to reach the routing.
  for (unsigned id : {ID_HELP, ID_CONTEXT_HELP, ID_NEXT_PANE, ID_PREV_PANE})
    GetCommands()->Action(id);
  // The file menu's recent entries may have changed since it was last built.
  connect(m_pFileMenu, &QMenu::aboutToShow, this, &CMainFrame::UpdateMenus);
  // Qt calls slots in the order they were connected, so the file menu is rebuilt by UpdateMenus
  // first and its new items are updated here afterwards. The language menu is a child of the
  // window, not of the menu bar, so this search does not find it; RetranslateUi sets its check
  // marks.
  for (QMenu* menu : bar->findChildren<QMenu*>())
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { GetCommands()->UpdateMenu(menu); });
  RetranslateUi();
}

void CMainFrame::CreateLanguageMenu() {
  m_pLanguageMenu = new QMenu(this);
  auto* group = new QActionGroup(m_pLanguageMenu);
  for (const CInterfaceLanguage& language : InterfaceLanguages()) {
    // Each language is named in itself, so a reader finds it whatever the current one is.
    QAction* action = m_pLanguageMenu->addAction(QString::fromUtf8(language.nativeName));
    action->setCheckable(true);
    action->setData(QString::fromLatin1(language.code));
    group->addAction(action);
    // The triggered signal comes from a user's choice and not from setChecked, so the check marks
    // set in RetranslateUi do not switch the language again. The choice is saved only when the
    // language could be set, and the code is captured by value because the handler outlives the
    // loop.
    connect(action, &QAction::triggered, this, [code = QString::fromLatin1(language.code)] {
      if (SetInterfaceLanguage(code)) SaveInterfaceLanguage(code);
    });
  }
}

void CMainFrame::FitPropertyBar() {
  QTabWidget* tabs = m_wndPropBar->GetTabControl();
  // The template's size, or what the pages' texts need in the interface language.
  tabs->setMinimumSize(0, 0);
  // expandedTo takes the larger value in each direction: a template of 240 by 400 pixels and a
  // hint of 300 by 350 give 300 by 400. A floating bar is then enlarged where needed but not
  // shrunk, so a larger size chosen by the user survives a language change.
  tabs->setMinimumSize(DialogUnitsToPixels(tabs, QSize(kPropTabWidthDlu, kPropTabHeightDlu))
                           .expandedTo(tabs->minimumSizeHint()));
  if (m_wndPropBar->isFloating())
    m_wndPropBar->resize(m_wndPropBar->size().expandedTo(m_wndPropBar->minimumSizeHint()));
}

// Runs once at the end of CreateMenus and again on each language change. It expects the bars and
// the language menu to exist, which is why changeEvent tests m_pLanguageMenu before calling it.
void CMainFrame::RetranslateUi() {
  for (int i = 0; i < m_menus.size(); ++i) m_menus[i]->setTitle(tr(kMenuTitles[i]));
  m_pLanguageMenu->setTitle(tr("语言 / Language(&L)"));
  for (QAction* action : m_pLanguageMenu->actions())
    action->setChecked(action->data().toString() == CurrentInterfaceLanguage());
  m_wndToolBar->setWindowTitle(tr("工具栏"));
  m_wndStatusBar->SetIdleText(LoadStringText(AFX_IDS_IDLEMESSAGE));
  m_wndPropBar->setWindowTitle(LoadStringText(IDS_PROPERTIES));
  QTabWidget* tabs = m_wndPropBar->GetTabControl();
  // The tab texts are set by position, so this order must match the order in which LoadFrame adds
  // the pages.
  if (tabs->count() == 2) {
    tabs->setTabText(0, LoadStringText(IDS_FRAME));
    tabs->setTabText(1, LoadStringText(IDS_ANIMATION));
  }
  FitPropertyBar();
  UpdateFrameTitle();
}

void CMainFrame::AddRecentFiles(QMenu* menu) {
  CRecentFileList* list = AfxGetApp() ? AfxGetApp()->GetRecentFileList() : nullptr;
  // Leaving before the separator below keeps an empty list from putting two separators in a row
  // above the exit command.
  if (!list || list->Entries().isEmpty()) return;
  for (int i = 0; i < list->Entries().size(); ++i) {
    // Command ids run on from ID_FILE_MRU_FILE1 by list position, so entry 2 gets
    // ID_FILE_MRU_FILE1 + 2. The status tip carries the list's own entry, whatever text MenuText
    // gives the item.
    QAction* action = GetCommands()->CustomAction(ID_FILE_MRU_FILE1 + i, list->MenuText(i));
    action->setStatusTip(list->Entries()[i]);
    menu->addAction(action);
  }
  menu->addSeparator();
}

void CMainFrame::UpdateFrameTitle() {
  const QString title = LoadStringText(IDR_MAINFRAME);
  CMDIChildWnd* active = MDIGetActive();
  // A maximised document window adds " - [name]" to the caption itself.
  const bool named = active && !active->isMaximized();
  setWindowTitle(named ? title + QStringLiteral(" - ") + active->windowTitle() : title);
}

void CMainFrame::UpdateMenus() {
  const bool hasDocument = MDIGetActive() != nullptr;
  UpdateFrameTitle();
  // The menus are emptied and built again rather than patched. QMenu::clear deletes actions the
  // menu owns, such as the window entries below, but the language submenu's action belongs to that
  // submenu, so it survives and can be added again.
  m_pFileMenu->clear();
  AddCommands(m_pFileMenu, {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_RECORD_SCREEN});
  if (hasDocument)
    AddCommands(m_pFileMenu, {ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS,
                              ID_FILE_OPTIMIZE_SAVE_AS, 0, ID_FILE_EXPORT});
  m_pFileMenu->addSeparator();
  if (hasDocument) AddCommands(m_pFileMenu, {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW});
  AddCommands(m_pFileMenu, {ID_FILE_PRINT_SETUP, 0});
  AddRecentFiles(m_pFileMenu);
  AddCommands(m_pFileMenu, {ID_APP_EXIT});
  // A menu's title in the menu bar is shown or hidden through its menuAction, not through the menu
  // widget itself.
  for (QMenu* menu : m_documentMenus) menu->menuAction()->setVisible(hasDocument);

  m_pViewMenu->clear();
  AddCommands(m_pViewMenu, {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_VIEW_ANIM_PROPERTIES});
  if (hasDocument)
    AddCommands(m_pViewMenu, {0, ID_VIEW_PREVIEW, 0, ID_VIEW_ZOOM_IN, ID_VIEW_ZOOM_OUT,
                              ID_VIEW_ACTUAL_SIZE, 0, ID_VIEW_TILE_HORZ, ID_VIEW_TILE_VERT, 0,
                              ID_VIEW_HIDE_TRANSPARENT_MENU, ID_VIEW_SHOW_COMPOSED});
  m_pViewMenu->addSeparator();
  m_pViewMenu->addMenu(m_pLanguageMenu);
  AddCommands(m_pViewMenu, {ID_VIEW_OPTIONS});

  m_pWindowMenu->clear();
  AddCommands(m_pWindowMenu, {ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_ARRANGE});
  const std::vector<CMDIChildWnd*> children = GetChildFrames();
  if (!children.empty()) m_pWindowMenu->addSeparator();
  for (std::size_t i = 0; i < children.size(); ++i) {
    CMDIChildWnd* child = children[i];
    // The "[*]" mark has a meaning only in window titles, and a single & would mark an access key.
    // The first window, titled "a&b[*]", thus becomes "&1 a&&b", which shows as "1 a&b" with 1 as
    // its key.
    QAction* action = m_pWindowMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(
        child->windowTitle().remove(QStringLiteral("[*]")).replace('&', QStringLiteral("&&"))));
    action->setCheckable(true);
    action->setChecked(child == MDIGetActive());
    connect(action, &QAction::triggered, this,
            [this, child] { GetMdiArea()->setActiveSubWindow(child); });
  }
  // Items just added need their enabled and checked states worked out again for the current
  // document.
  GetCommands()->ScheduleIdleUpdate();
}

void CMainFrame::ShowFloatingBars() {
  // Leaving here keeps m_bPropBarWanted set, so a window that is minimised or hidden can try again
  // later.
  if (!m_bPropBarWanted || isMinimized() || !isVisible()) return;
  // The window manager stacks a tool window above its owner only when the owner is already on
  // screen.
  if (QWindow* handle = windowHandle(); handle && !handle->isExposed()) {
    // The filter waits for the window's expose event and then calls this method again. Installing
    // the same filter twice does not make it run twice.
    handle->installEventFilter(this);
    return;
  }
  // Cleared before the bar is shown, so the steps below run once; restoring the main window later
  // does not reopen a bar the user has closed.
  m_bPropBarWanted = false;
  m_wndPropBar->show();
  if (m_bPlacePropBarBeside) {
    m_bPlacePropBarBeside = false;
    const QScreen* screen = this->screen();
    if (screen)
      m_wndPropBar->move(PlaceBeside(frameGeometry(), m_wndPropBar->frameGeometry().size(),
                                     screen->availableGeometry()));
  }
  m_wndPropBar->raise();
  activateWindow();  // the keys stay with the main window
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  // Qt also sends an expose event when a window stops being exposed, hence the second test. The
  // filter is removed before the retry, and the event still goes on to the base class.
  if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
    windowHandle()->removeEventFilter(this);
    ShowFloatingBars();
  }
  return CMDIFrameWnd::eventFilter(watched, event);
}

void CMainFrame::changeEvent(QEvent* event) {
  CMDIFrameWnd::changeEvent(event);
  if (event->type() == QEvent::LanguageChange && m_pLanguageMenu) RetranslateUi();
  // A main window that started minimised shows its bar when it is restored.
  if (event->type() == QEvent::WindowStateChange && m_bPropBarWanted) ShowFloatingBars();
}

CWnd* CMainFrame::GetPropertyPage(int index) const {
  return m_wndPropBar ? m_wndPropBar->GetPage(index) : nullptr;
}

// Frame 3 at (10,20) gives the frame label followed by "3   (10,20)".
void CMainFrame::SetStatusPosition(int nFrame, int x, int y) {
  m_wndStatusBar->SetPaneText(LoadStringText(IDS_FRAME) +
                              QString::asprintf("%d   (%d,%d)", nFrame, x, y));
}

void CMainFrame::ClearStatusPosition() {
  m_wndStatusBar->SetPaneText(QString());
}

BOOL CMainFrame::ShowPage(CWnd* page) {
  // The null test lets OnSelchangePropTab pass on whatever GetPage returned without checking it
  // first.
  if (!page) return FALSE;
  page->ShowWindow(true);
  page->Invalidate();
  page->UpdateWindow();
  return TRUE;
}

BOOL CMainFrame::HidePage(CWnd* page) {
  if (!page) return FALSE;
  page->ShowWindow(false);
  return TRUE;
}

void CMainFrame::OnSelchangePropTab() {
  CWnd* page = m_wndPropBar->GetPage(m_wndPropBar->GetTabControl()->currentIndex());
  // The old page is hidden before the new one appears; when both are the same page it is only
  // repainted, not hidden.
  if (m_pCurPage && m_pCurPage != page) HidePage(m_pCurPage);
  ShowPage(page);
  m_pCurPage = page;
}

void CMainFrame::OnDropFiles(const QStringList& paths) {
  // The flag suppresses a single call and is set again here: after it was FALSE, this drop is
  // ignored and the next one opens its files.
  if (!m_bAcceptDropFiles) {
    m_bAcceptDropFiles = TRUE;
    return;
  }
  if (CWinApp* app = AfxGetApp())
    for (const QString& path : paths) app->OpenDocumentFile(path);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  QStringList paths;
  // dragEnterEvent lets any kind of URL in, so the choice is made here: a local file dropped
  // together with a web link yields one path. With no local file at all, the drop is left
  // unaccepted.
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths.append(url.toLocalFile());
  if (paths.isEmpty()) return;
  event->acceptProposedAction();
  OnDropFiles(paths);
}

std::vector<CChildFrame*> CMainFrame::FindChildFrames() const {
  std::vector<CChildFrame*> frames;
  // findChildren searches all levels, which is needed because document windows sit inside the MDI
  // area and are not direct children. Widgets with no CWnd, or one of another class, give a null
  // cast and are passed over.
  for (QWidget* w : findChildren<QWidget*>())
    if (auto* child = dynamic_cast<CChildFrame*>(CWnd::FromWidget(w))) frames.push_back(child);
  return frames;
}

// The argument may be this window, a document window or a view, and each case is tested: the main
// window stops the whole pass, the other two leave out just their own view.
void CMainFrame::OnPaletteChanged(CWnd* pFocusWnd) {
  if (pFocusWnd == this) return;
  for (CChildFrame* child : FindChildFrames()) {
    if (child == pFocusWnd) continue;
    CWnd* view = child->GetActiveView();
    if (view && view != pFocusWnd) {
      view->Invalidate();
      view->UpdateWindow();
    }
  }
}

void CMainFrame::OnQueryNewPalette() {
  for (CChildFrame* child : FindChildFrames()) {
    if (CWnd* view = child->GetActiveView()) {
      view->Invalidate();
      view->UpdateWindow();
    }
  }
}

void CMainFrame::SaveBarState(const QString& section) const {
  WriteProfileBinary(section, QStringLiteral("State"), saveState());
  WriteProfileBinary(section, QStringLiteral("PropBarGeometry"), m_wndPropBar->saveGeometry());
  // Kept apart from the layout, which records a bar not yet shown as hidden.
  WriteProfileInt(section, kPropBarVisible, m_wndPropBar->isVisible() || m_bPropBarWanted);
}

void CMainFrame::LoadBarState(const QString& section) {
  const QByteArray state = GetProfileBinary(section, QStringLiteral("State"));
  if (!state.isEmpty()) restoreState(state);
  const QByteArray geometry = GetProfileBinary(section, QStringLiteral("PropBarGeometry"));
  // The saved geometry applies to a floating bar only; a docked bar has its place from
  // restoreState. The floating state is therefore tested after the layout has been restored.
  if (!geometry.isEmpty() && m_wndPropBar->isFloating()) m_wndPropBar->restoreGeometry(geometry);
}

bool CMainFrame::CanCloseMainWindow() {
  CWinApp* app = AfxGetApp();
  // A false answer from SaveAllModified is handed back as a refusal to close; with no application
  // object there is nothing to ask.
  return !app || app->SaveAllModified();
}
