// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One-shot timers by id, each calling back once after its interval unless killed or set again.

#include <QTimer>
#include <functional>
#include <map>
#include <memory>

#include "platform/wintypes.h"

class CTimerSet {
 public:
  explicit CTimerSet(std::function<void(UINT)> onTick) : m_onTick(std::move(onTick)) {}

  void Set(UINT id, int milliseconds);
  BOOL Kill(UINT id);
  // The interval of a pending timer, or -1.
  int Interval(UINT id) const;
  bool AnyPending() const;

 private:
  std::function<void(UINT)> m_onTick;
  std::map<UINT, std::unique_ptr<QTimer>> m_timers;
};
