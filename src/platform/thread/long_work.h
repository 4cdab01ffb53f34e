// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Long work that a window runs off its event loop: a function that reports how far it got and
// stops early when asked. It runs on a thread of its own, so it must not touch windows, ask
// questions or change a document that is shown; it computes a result that the caller applies
// on the window's thread once it returned kDone.

#include <cstdint>
#include <functional>
#include <stop_token>

// done of total steps (total <= 0: unknown). Callable from any thread, as often as convenient.
using WorkProgress = std::function<void(std::int64_t done, std::int64_t total)>;
// True when the work finished. Work that sees stop requested returns false as soon as it can,
// leaving nothing half done behind.
using LongWork = std::function<bool(const WorkProgress& progress, std::stop_token stop)>;

enum class LongWorkOutcome {
  kDone,       // the work returned true (even when 取消 came too late to stop it)
  kFailed,     // it returned false on its own (or ran out of memory)
  kCancelled,  // it returned false after the user asked it to stop
};

// Runs work on the calling thread: no progress shown, never stopped. The stand-in used without
// a window layer (the command line, the core tests).
LongWorkOutcome RunLongWorkHere(const LongWork& work);
