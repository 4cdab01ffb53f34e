// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's main window: the document windows, one toolbar, a one-pane status bar and the
// floating property bar with the frame and animation pages.

#include <QStringList>

#include "platform/ui/mdi_frame.h"
#include "view/view_host.h"

class CAnimPropPage;
class CChildFrame;
class CFramePropPage;
class CPropertyBar;
class CStatusBar;
class QMenu;
class QToolBar;

// Control ids the view and the pages look up.
enum : int { IDC_PROP_TAB = 1071, IDD_PROPBAR = 101 };

class CMainFrame : public CMDIFrameWnd, public CViewHost {
  Q_OBJECT

 public:
  CMainFrame();
  ~CMainFrame() override;

  // Builds bars, menus and pages; FALSE when the window cannot be made.
  BOOL LoadFrame();

  CWnd* GetPropertyPage(int index) const override;
  void SetStatusPosition(int nFrame, int x, int y) override;
  void ClearStatusPosition() override;
  // Opens every path as a document, unless the view has just taken this drop itself.
  void OnDropFiles(const QStringList& paths);
  // Repaints every document view except the one that realised its palette.
  void OnPaletteChanged(CWnd* pFocusWnd);
  void OnQueryNewPalette();
  // The document windows among all descendant windows, by run-time class.
  std::vector<CChildFrame*> FindChildFrames() const;

  // Bar layout kept in the profile section "BarState".
  void SaveBarState(const QString& section) const;
  void LoadBarState(const QString& section);

  CStatusBar* m_wndStatusBar = nullptr;
  QToolBar* m_wndToolBar = nullptr;
  CPropertyBar* m_wndPropBar = nullptr;
  CFramePropPage* m_pFramePage;
  CAnimPropPage* m_pAnimPage;
  CWnd* m_pCurPage = nullptr;
  BOOL m_bAcceptDropFiles = TRUE;
  // The bar has no stored place yet and goes beside the main window when first shown.
  bool m_bPlacePropBarBeside = false;

  void OnSelchangePropTab();
  // Refreshes the menu set and the recent-file items.
  void UpdateMenus();
  // Shows the property bar, when the layout wants it, once the main window is on screen: a
  // tool window mapped before its owner ends up behind it.
  void ShowFloatingBars();

 protected:
  bool CanCloseMainWindow() override;
  void OnChildTitleChanged() override { UpdateMenus(); }
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateToolBar();
  void CreateStatusBar();
  void CreatePropertyBar();
  void CreateMenus();
  void AddCommands(QMenu* menu, std::initializer_list<unsigned> ids);
  void AddRecentFiles(QMenu* menu);
  BOOL ShowPage(CWnd* page);
  BOOL HidePage(CWnd* page);
  void UpdateFrameTitle();
  void CreateLanguageMenu();
  // Keeps the property bar's tab control large enough for its pages.
  void FitPropertyBar();
  // Sets the window's own texts again in the interface language.
  void RetranslateUi();

  bool m_bPropBarWanted = false;  // visible in the loaded layout, not yet shown
  QList<QMenu*> m_documentMenus;  // shown only while a document window is open
  QList<QMenu*> m_menus;          // the menu bar's, in the order of their titles
  QMenu* m_pLanguageMenu = nullptr;
  QMenu* m_pFileMenu = nullptr;
  QMenu* m_pWindowMenu = nullptr;
  QMenu* m_pViewMenu = nullptr;
};
