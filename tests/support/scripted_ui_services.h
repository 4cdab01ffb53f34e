// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A stand-in for the window layer's services: questions are answered from a script, and every
// message, wait cursor and timer is recorded for the test to inspect.

#include <deque>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/framework/ui_services.h"

namespace testsupport {

struct ShownMessage {
  std::string text;
  UINT type;
  UINT id;
};

class ScriptedUiServices : public CUiServices {
 public:
  // Installs itself for its lifetime and puts the previous services back afterwards.
  ScriptedUiServices();
  ~ScriptedUiServices() override;
  ScriptedUiServices(const ScriptedUiServices&) = delete;
  ScriptedUiServices& operator=(const ScriptedUiServices&) = delete;

  // Answers for the coming Yes/No, Yes/No/Cancel and OK/Cancel boxes, in order. Plain OK boxes
  // take no answer. A question asked with the script empty fails the test and gets IDCANCEL.
  void Answer(std::initializer_list<int> answers) { m_answers.insert(m_answers.end(), answers); }
  std::size_t PendingAnswers() const { return m_answers.size(); }

  const std::vector<ShownMessage>& Messages() const { return m_messages; }
  std::vector<UINT> MessageIds() const;
  void ClearMessages() { m_messages.clear(); }

  int WaitDepth() const { return m_waitDepth; }
  int WaitCount() const { return m_waitCount; }  // begins so far

  // The pending timer of a target, or -1 when it has none with that id.
  long PendingTimer(CTimerTarget* target, UINT_PTR id) const;
  // Runs a pending timer as the toolkit would when it fell due; false when none was pending.
  bool Fire(CTimerTarget* target, UINT_PTR id);

  // Long work runs here; after `reports` progress reports 取消 is pressed (-1: never).
  void CancelLongWorkAfter(int reports) { m_cancelAfter = reports; }
  const std::vector<std::string>& LongWorkLabels() const { return m_longWorkLabels; }

  int MessageBox(const std::string& text, UINT nType, UINT nIDPrompt) override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  BOOL SetTimer(CTimerTarget* target, UINT_PTR nIDEvent, UINT nElapse) override;
  void KillTimer(CTimerTarget* target, UINT_PTR nIDEvent) override;
  LongWorkOutcome RunLongWork(const std::string& label, const LongWork& work) override;

 private:
  int m_cancelAfter = -1;
  std::vector<std::string> m_longWorkLabels;
  CUiServices* m_previous;
  std::deque<int> m_answers;
  std::vector<ShownMessage> m_messages;
  int m_waitDepth = 0;
  int m_waitCount = 0;
  std::map<std::pair<CTimerTarget*, UINT_PTR>, UINT> m_timers;
};

}  // namespace testsupport
