// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/timer_set.h"

// Creates a QTimer when an id is first set and reuses it afterwards, so a timer that fired or was
// killed stays in the map, inactive.
void CTimerSet::Set(UINT id, int milliseconds) {
  auto& timer = m_timers[id];
  if (!timer) {
    timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    // Precise: the preview's frame delays are the animation's timing.
    timer->setTimerType(Qt::PreciseTimer);
    // Captures this, so the set must stay at its address.
    QObject::connect(timer.get(), &QTimer::timeout, [this, id] { m_onTick(id); });
  }
  // Starting a pending timer restarts its interval.
  timer->start(milliseconds < 0 ? 0 : milliseconds);
}

BOOL CTimerSet::Kill(UINT id) {
  auto it = m_timers.find(id);
  if (it == m_timers.end() || !it->second->isActive()) return FALSE;
  it->second->stop();
  return TRUE;
}

int CTimerSet::Interval(UINT id) const {
  auto it = m_timers.find(id);
  return it == m_timers.end() || !it->second->isActive() ? -1 : it->second->interval();
}

bool CTimerSet::AnyPending() const {
  for (const auto& [id, timer] : m_timers)
    if (timer->isActive()) return true;
  return false;
}
