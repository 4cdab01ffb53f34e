// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/thread/long_work.h"

#include <new>

// Calls the work with a token that can never request a stop, so false means kFailed, never
// kCancelled; exceptions other than bad_alloc reach the caller.
LongWorkOutcome RunLongWorkHere(const LongWork& work) {
  const WorkProgress ignore = [](std::int64_t, std::int64_t) {};
  try {
    return work(ignore, std::stop_token{}) ? LongWorkOutcome::kDone : LongWorkOutcome::kFailed;
  } catch (const std::bad_alloc&) {
    return LongWorkOutcome::kFailed;
  }
}
