// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A status bar of one pane. Command prompts (status tips of menus and toolbar buttons) cover the
// pane while they last; when they end, the pane shows the idle text.

#include <QStatusBar>

#include "platform/ui/wnd.h"

class QLabel;

class CStatusBar : public QStatusBar, public CWnd {
  Q_OBJECT

 public:
  CStatusBar(QWidget* parent, const QString& idleText);

  void SetPaneText(const QString& text);
  // What the user sees: the prompt while one is shown, else the pane's text.
  QString GetPaneText() const;
  const QString& GetIdleText() const { return m_strIdle; }
  // A pane showing the old idle text shows the new one.
  void SetIdleText(const QString& text);

 private:
  void OnMessageChanged(const QString& message);

  QLabel* m_pPane;
  QString m_strIdle;
};
