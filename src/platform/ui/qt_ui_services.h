// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user-interface services of toolkit-free code on real windows: message boxes captioned
// with the application title, the wait cursor as an override cursor, timers on QTimer.

#include <QPointer>
#include <QWidget>
#include <map>

#include "platform/framework/ui_services.h"
#include "platform/ui/timer_set.h"

class CQtUiServices : public CUiServices {
 public:
  CQtUiServices();
  ~CQtUiServices() override;
  CQtUiServices(const CQtUiServices&) = delete;
  CQtUiServices& operator=(const CQtUiServices&) = delete;

  int MessageBox(const std::string& text, UINT nType, UINT nIDPrompt) override;
  int AskWithChoice(const std::string& text, UINT nIDPrompt, const std::string& label,
                    const std::vector<std::string>& choices, int* pChoice) override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  BOOL SetTimer(CTimerTarget* target, UINT_PTR nIDEvent, UINT nElapse) override;
  void KillTimer(CTimerTarget* target, UINT_PTR nIDEvent) override;
  LongWorkOutcome RunLongWork(const std::string& label, const LongWork& work) override;

 private:
  CUiServices* m_pPrevious;
  int m_nWaitDepth = 0;
  std::map<CTimerTarget*, CTimerSet> m_timers;
};

// The message box itself, for window code that has no string id.
int ShowMessageBox(const QString& text, UINT nType);
// The question with a choice: a combo box labelled `label` under the text, Yes and No.
int ShowChoiceBox(const QString& text, const QString& label, const QStringList& choices,
                  int* pChoice);

// While one lives, message boxes belong to the anchor's window and open centred on the anchor
// (the document a question is about) instead of over whichever window happens to be active.
class CMessageBoxAnchor {
 public:
  explicit CMessageBoxAnchor(QWidget* anchor);
  ~CMessageBoxAnchor();
  CMessageBoxAnchor(const CMessageBoxAnchor&) = delete;
  CMessageBoxAnchor& operator=(const CMessageBoxAnchor&) = delete;

 private:
  QPointer<QWidget> m_pPrevious;
};
