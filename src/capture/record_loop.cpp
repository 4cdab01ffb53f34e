// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/record_loop.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/memory/memory_budget.h"

namespace {
using Clock = std::chrono::steady_clock;

// Grabs pictures of the screen at a steady rate and gives each to the encoder with its time, until
// a stop, the set duration, a failed grab or a full memory budget. Times come from a steady clock
// with the pauses taken out, so a pause leaves no gap in the recording. The flags in the control
// object steer the loop while it runs. Each way out sets the end time and breaks to the single
// Finish call, and RecordEndReason puts the cause into words.
std::int64_t Micros(Clock::duration d) {
  return std::chrono::duration_cast<std::chrono::microseconds>(d).count();
}

// Sleeps until t, waking now and then to notice a stop or a pause.
void SleepUntil(Clock::time_point t, const RecordControl& control) {
  // Bounds how late a stop is noticed, however long the period is.
  constexpr auto kSlice = std::chrono::milliseconds(20);
  for (auto now = Clock::now(); now < t && !control.stop.load(); now = Clock::now())
    std::this_thread::sleep_for(std::min<Clock::duration>(t - now, kSlice));
}
}  // namespace

RecordStats RecordScreen(CScreenSource& source, CRecordingEncoder& encoder,
                         const RecordOptions& options, RecordControl& control,
                         const std::function<void(std::int64_t)>& tick) {
  RecordStats stats;
  const CaptureRect rect = source.Rect();
  std::vector<Rgba> picture(static_cast<std::size_t>(rect.width) * rect.height);
  // The rate is clamped before dividing; a rate of 10, if within the limits, gives 100000
  // microseconds.
  const std::int64_t periodUs = 1000000 / std::clamp(options.fps, kMinRecordFps, kMaxRecordFps);
  const auto period = std::chrono::microseconds(periodUs);

  // The recording's clock: wall time since the start, less the time spent paused.
  const Clock::time_point start = Clock::now();
  Clock::duration paused{};
  // Captures paused by reference, so pauses added later count in each call.
  const auto recorded = [&](Clock::time_point t) { return Micros(t - start - paused); };
  Clock::time_point next = start;
  std::int64_t endUs = 0;
  for (;;) {
    if (control.stop.load()) {
      endUs = recorded(Clock::now());
      break;
    }
    if (control.pause.load()) {
      const Clock::time_point from = Clock::now();
      // A stop also ends this wait; the pause is still added below, so it does not count towards
      // the end time.
      while (control.pause.load() && !control.stop.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      const Clock::time_point to = Clock::now();
      paused += to - from;
      // Without this, the ticks that passed during the pause would be counted as dropped.
      next = to;
      continue;
    }
    Clock::time_point now = Clock::now();
    if (options.durationUs > 0 && recorded(now) >= options.durationUs) {
      endUs = options.durationUs;
      stats.end = RecordStats::End::kDuration;
      break;
    }
    const std::int64_t takenUs = recorded(now);
    if (!source.Grab(picture.data())) {
      endUs = takenUs;
      stats.end = RecordStats::End::kGrabFailed;
      break;
    }
    const CRecordingEncoder::AddResult added = encoder.Add(picture.data(), takenUs);
    if (added == CRecordingEncoder::AddResult::kBudget) {
      endUs = takenUs;
      stats.end = RecordStats::End::kBudget;
      break;
    }
    ++stats.pictures;
    if (tick) tick(takenUs);
    // A tick missed by more than half a period while grabbing is dropped; a little late is
    // taken at once.
    next += period;
    now = Clock::now();
    // With a period of 100 ms and a grab of 170 ms, next is 70 ms behind, more than 50, so it
    // moves to 200 and one tick is dropped. After 140 ms it is only 40 behind, and the next
    // picture is taken at once.
    while (now - next > period / 2) {
      next += period;
      ++stats.dropped;
    }
    if (options.durationUs > 0) {
      const Clock::time_point endAt =
          start + paused + std::chrono::microseconds(options.durationUs);
      // Shortens the last sleep, so the loop wakes when the duration is reached and not a period
      // later.
      if (endAt < next) next = endAt;
    }
    SleepUntil(next, control);
  }
  encoder.Finish(endUs);
  stats.recordedUs = endUs;
  return stats;
}

std::string RecordEndReason(const RecordStats& stats) {
  switch (stats.end) {
    case RecordStats::End::kBudget:
      return "the memory budget (" + FormatByteSize(GetMemoryBudget()) +
             ") is reached; the recording stops there and keeps what was captured";
    case RecordStats::End::kGrabFailed:
      return "the display stopped giving pictures; the recording keeps what was captured";
    // The other endings need no explanation, so the text is empty.
    default:
      return {};
  }
}
