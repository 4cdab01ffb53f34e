// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A recording as it is taken: each grabbed picture is compared with the one before; an
// identical one only lengthens the previous frame, a changed one keeps just its changed
// pixels, reduced to a palette of their own on the thread pool while the next pictures are
// grabbed. So memory grows with what changes, never with raw screens, and the memory budget
// can end a recording early while keeping everything taken so far. At the end the kept frames
// go through the optimiser like any other animation.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "anim/compose.h"
#include "anim/optimize.h"

class CRecordingEncoder {
 public:
  CRecordingEncoder(int width, int height);
  // Waits for the frames still being reduced.
  ~CRecordingEncoder();
  CRecordingEncoder(const CRecordingEncoder&) = delete;
  CRecordingEncoder& operator=(const CRecordingEncoder&) = delete;

  enum class AddResult {
    kAdded,   // a new frame
    kMerged,  // the same picture as before: the previous frame lasts longer
    kBudget,  // keeping it would pass the memory budget: the recording must stop here
  };
  // One grabbed picture (width x height opaque pixels, no padding) taken at timeUs on the
  // recording's clock (microseconds, rising). Blocks while the pool is behind.
  AddResult Add(const Rgba* pixels, std::int64_t timeUs);
  // Ends the recording at endUs: the last frame lasts until then. Waits for the pool.
  void Finish(std::int64_t endUs);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  // After Finish: frames, their delays in hundredths (each the real time to the next frame,
  // rounded so that they add up to the whole recording's time).
  int FrameCount() const { return static_cast<int>(m_frames.size()); }
  const std::vector<int>& Delays() const { return m_delays; }
  // The pictures grabbed, identical ones included.
  int PicturesAdded() const { return m_pictures; }
  // What the kept frames and the work in flight hold now.
  std::uint64_t MemoryHeld() const;

  // After Finish: the frames as optimiser input (refers to this object).
  OptimizeInput Input(int loopCount = 0) const;
  // After Finish: the smallest GIF the optimiser makes of them. False when none was made.
  bool ToGif(std::vector<std::uint8_t>* out, int loopCount = 0) const;

  // Memory one more full picture's frame needs besides what the encoder holds (the optimiser's
  // pictures at the end): kept free under the budget.
  static std::uint64_t ReserveBytes(int width, int height);

 private:
  struct Frame;
  void Reduce(Frame* frame, std::vector<Rgba> changed);

  int m_width;
  int m_height;
  int m_pictures = 0;
  std::vector<Rgba> m_previous;  // the last picture as grabbed
  std::deque<std::unique_ptr<Frame>> m_frames;
  std::vector<std::int64_t> m_times;
  std::vector<int> m_delays;
  std::uint64_t m_keptBytes = 0;

  mutable std::mutex m_mutex;
  std::condition_variable m_done;
  int m_pending = 0;
  std::uint64_t m_pendingBytes = 0;
  int m_maxPending;
};
