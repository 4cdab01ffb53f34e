// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The MDI frames: the main window (QMainWindow around a QMdiArea) and the document windows
// (QMdiSubWindow). Commands of menus, toolbar and keys are routed active view -> document ->
// child frame -> main frame -> application.

#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <vector>

#include "platform/ui/cmd_target.h"
#include "platform/ui/wnd.h"

class CCommandManager;
class QMdiArea;

class CMDIChildWnd : public QMdiSubWindow, public CWnd, public CCmdTarget {
  Q_OBJECT

 public:
  CMDIChildWnd();
  ~CMDIChildWnd() override;

  // The targets between the view and this frame (the view, then its document).
  virtual std::vector<CCmdTarget*> GetViewTargets() { return {}; }
  // The window of the active view, or null.
  virtual CWnd* GetActiveView() { return nullptr; }

 protected:
  // Returning false keeps the window open (a cancelled save question).
  virtual bool CanCloseFrame() { return true; }
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
};

class CMDIFrameWnd : public QMainWindow, public CWnd, public CCmdTarget {
  Q_OBJECT

 public:
  CMDIFrameWnd();
  ~CMDIFrameWnd() override;

  QMdiArea* GetMdiArea() const { return m_pMdiArea; }
  CCommandManager* GetCommands() const { return m_pCommands; }
  CMDIChildWnd* MDIGetActive() const;
  std::vector<CMDIChildWnd*> GetChildFrames() const;
  // Adds a document window wholly inside the area, cascaded below the ones already there.
  void AddChildFrame(CMDIChildWnd* child);
  // Cascades the document windows, each keeping its size as far as the area allows.
  void CascadeChildFrames();

  // Extra target asked after the main frame (the application).
  void SetFinalTarget(CCmdTarget* target) { m_pFinalTarget = target; }
  std::vector<CCmdTarget*> GetRoutingChain();

 protected:
  // Called when the user closes the main window; false keeps it open.
  virtual bool CanCloseMainWindow() { return true; }
  // A document window was renamed (save as); the main window names it in its caption and menus.
  virtual void OnChildTitleChanged() {}
  void closeEvent(QCloseEvent* event) override;

 private:
  int CascadeStep() const;
  void PlaceNewChild(CMDIChildWnd* child);

  QMdiArea* m_pMdiArea;
  QPointer<QMdiSubWindow> m_pLastActive;  // the last document window activated
  CCommandManager* m_pCommands;
  CCmdTarget* m_pFinalTarget = nullptr;
};
