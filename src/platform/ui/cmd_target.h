// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Command handling: each target keeps a small map from command id to handler and to update
// handler, filled in its constructor. Routing asks a chain of targets in turn.

#include <functional>
#include <map>
#include <span>

#include "platform/wintypes.h"

// The enable/check/radio state an update handler sets for one command.
class CCmdUI {
 public:
  explicit CCmdUI(UINT id) : m_nID(id) {}
  void Enable(bool on = true) { m_bEnabled = on; }
  void SetCheck(int check = 1) {
    m_nCheck = check;
    m_bRadio = false;
  }
  void SetRadio(bool on = true) {
    m_nCheck = on ? 1 : 0;
    m_bRadio = true;
  }

  UINT m_nID;
  bool m_bEnabled = true;
  int m_nCheck = 0;
  bool m_bRadio = false;
};

class CCmdTarget {
 public:
  virtual ~CCmdTarget() = default;

  // pUpdate null: run the command; true when this target handled it. pUpdate set: run the
  // update handler; true when this target has one, or has a plain handler (then enabled).
  virtual bool OnCmdMsg(UINT id, CCmdUI* pUpdate);

 protected:
  void OnCommand(UINT id, std::function<void()> handler);
  void OnCommandRange(UINT first, UINT last, std::function<void(UINT)> handler);
  void OnUpdateCommand(UINT id, std::function<void(CCmdUI*)> handler);

 private:
  struct Range {
    UINT last;
    std::function<void(UINT)> handler;
  };
  std::map<UINT, std::function<void()>> m_commands;
  std::map<UINT, Range> m_ranges;  // keyed by first id
  std::map<UINT, std::function<void(CCmdUI*)>> m_updates;
};

// Runs the command on the first target that handles it; false when none did.
bool RouteCommand(std::span<CCmdTarget* const> chain, UINT id);
// Fills the state; a command nobody handles is disabled.
CCmdUI RouteUpdate(std::span<CCmdTarget* const> chain, UINT id);
