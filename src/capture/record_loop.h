// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recording's clock: pictures are grabbed at fixed ticks of a steady clock, each stamped
// with when it was really taken, so a slow moment keeps its length. A tick missed because a
// grab ran late is skipped and counted, never caught up with a burst. Paused time is left out
// of the recording's clock.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "capture/recording.h"
#include "capture/screen_source.h"

constexpr int kMinRecordFps = 1;
constexpr int kMaxRecordFps = 50;

// Controls shared with another thread (a window, a signal handler).
struct RecordControl {
  std::atomic<bool> stop{false};
  std::atomic<bool> pause{false};
};

struct RecordOptions {
  int fps = 10;
  std::int64_t durationUs = 0;  // 0: until stopped
};

struct RecordStats {
  enum class End { kStopped, kDuration, kBudget, kGrabFailed };
  End end = End::kStopped;
  int pictures = 0;             // grabbed (identical ones included)
  int dropped = 0;              // ticks skipped because a grab came too late
  std::int64_t recordedUs = 0;  // the recording's length, pauses left out
};

// Grabs from source into encoder until the duration, a stop request, the memory budget or a
// failing display ends it, then finishes the encoder. tick (may be empty) is called after each
// picture with the time recorded so far, on this thread.
RecordStats RecordScreen(CScreenSource& source, CRecordingEncoder& encoder,
                         const RecordOptions& options, RecordControl& control,
                         const std::function<void(std::int64_t recordedUs)>& tick = {});

// Why a recording ended, for a message; empty when it ended as asked (stop or duration).
std::string RecordEndReason(const RecordStats& stats);
