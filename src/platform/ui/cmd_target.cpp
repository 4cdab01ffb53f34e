// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/cmd_target.h"

// Looks up a command id in a target's maps, either to run its handler or to fill in its enable and
// check state, and asks a chain of targets in order until one answers. An exact id wins over a
// range.
bool CCmdTarget::OnCmdMsg(UINT id, CCmdUI* pUpdate) {
  if (pUpdate) {
    if (auto it = m_updates.find(id); it != m_updates.end()) {
      it->second(pUpdate);
      return true;
    }
  }
  std::function<void()> run;
  if (auto it = m_commands.find(id); it != m_commands.end()) {
    run = it->second;
  } else if (auto r = m_ranges.upper_bound(id); r != m_ranges.begin()) {
    // upper_bound gives the first range that starts after id, so only the one before it can hold
    // id: with ranges starting at 100 and 200, id 150 is tested against the first.
    --r;
    if (id <= r->second.last) {
      auto handler = r->second.handler;
      run = [handler, id] { handler(id); };
    }
  }
  if (!run) return false;
  if (!pUpdate) run();
  return true;
}

void CCmdTarget::OnCommand(UINT id, std::function<void()> handler) {
  m_commands[id] = std::move(handler);
}

void CCmdTarget::OnCommandRange(UINT first, UINT last, std::function<void(UINT)> handler) {
  m_ranges[first] = Range{last, std::move(handler)};
}

void CCmdTarget::OnUpdateCommand(UINT id, std::function<void(CCmdUI*)> handler) {
  m_updates[id] = std::move(handler);
}

bool RouteCommand(std::span<CCmdTarget* const> chain, UINT id) {
  for (CCmdTarget* target : chain)
    if (target && target->OnCmdMsg(id, nullptr)) return true;
  return false;
}

CCmdUI RouteUpdate(std::span<CCmdTarget* const> chain, UINT id) {
  CCmdUI state(id);
  for (CCmdTarget* target : chain)
    if (target && target->OnCmdMsg(id, &state)) return state;
  state.m_bEnabled = false;
  return state;
}
