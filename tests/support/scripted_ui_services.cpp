// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/scripted_ui_services.h"

#include <gtest/gtest.h>

namespace testsupport {

// Replaces the current UI services on construction and puts the saved ones back on destruction, so
// instances must be destroyed in reverse order of creation. Calls through the overrides are logged
// and take their replies from what the test queued. Timers sit in a map until Fire runs them, and
// long work runs to its end inside the call.
ScriptedUiServices::ScriptedUiServices() : m_previous(SetUiServices(this)) {}

ScriptedUiServices::~ScriptedUiServices() {
  SetUiServices(m_previous);
  EXPECT_EQ(m_waitDepth, 0) << "a wait cursor was left on";
}

std::vector<UINT> ScriptedUiServices::MessageIds() const {
  std::vector<UINT> ids;
  for (const ShownMessage& m : m_messages) ids.push_back(m.id);
  return ids;
}

int ScriptedUiServices::MessageBox(const std::string& text, UINT nType, UINT nIDPrompt) {
  m_messages.push_back({text, nType, nIDPrompt});
  // Masking leaves only the button bits, so MB_OK with an icon flag still uses up no scripted
  // answer.
  if ((nType & MB_TYPEMASK) == MB_OK) return IDOK;
  if (m_answers.empty()) {
    ADD_FAILURE() << "unscripted question " << nIDPrompt << ": " << text;
    return IDCANCEL;
  }
  int answer = m_answers.front();
  m_answers.pop_front();
  return answer;
}

void ScriptedUiServices::BeginWaitCursor() {
  ++m_waitDepth;
  ++m_waitCount;
}

void ScriptedUiServices::EndWaitCursor() {
  EXPECT_GT(m_waitDepth, 0) << "wait cursor ended more often than begun";
  --m_waitDepth;
}

long ScriptedUiServices::PendingTimer(CTimerTarget* target, UINT_PTR id) const {
  auto it = m_timers.find({target, id});
  return it == m_timers.end() ? -1 : static_cast<long>(it->second);
}

bool ScriptedUiServices::Fire(CTimerTarget* target, UINT_PTR id) {
  auto it = m_timers.find({target, id});
  if (it == m_timers.end()) return false;
  // Erasing before the callback lets OnTimer set the same id again without losing the new timer.
  m_timers.erase(it);  // one-shot
  target->OnTimer(id);
  return true;
}

BOOL ScriptedUiServices::SetTimer(CTimerTarget* target, UINT_PTR nIDEvent, UINT nElapse) {
  m_timers[{target, nIDEvent}] = nElapse;
  return TRUE;
}

void ScriptedUiServices::KillTimer(CTimerTarget* target, UINT_PTR nIDEvent) {
  m_timers.erase({target, nIDEvent});
}

LongWorkOutcome ScriptedUiServices::RunLongWork(const std::string& label, const LongWork& work) {
  m_longWorkLabels.push_back(label);
  std::stop_source stop;
  int reports = 0;
  const WorkProgress progress = [&](std::int64_t, std::int64_t) {
    // With m_cancelAfter at 2, the second report requests the stop; at -1 nothing is counted.
    if (m_cancelAfter >= 0 && ++reports >= m_cancelAfter) stop.request_stop();
  };
  // Zero cancels before the work has started.
  if (m_cancelAfter == 0) stop.request_stop();
  // Work that returns true counts as done even after a stop request.
  if (work(progress, stop.get_token())) return LongWorkOutcome::kDone;
  return stop.stop_requested() ? LongWorkOutcome::kCancelled : LongWorkOutcome::kFailed;
}

}  // namespace testsupport
