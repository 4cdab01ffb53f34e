// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Timeline tools: each takes a sequence of shown pictures with their delays and gives another.
// They work on whole composed pictures, never on a file's frames (which may only be what
// changed since the previous one), so the result looks right whatever the source's frames
// were; the optimiser turns the result back into small frames. The editor's commands and the
// CLI's `edit` call the same functions.

#include <cstdint>
#include <memory>
#include <stop_token>
#include <vector>

#include "anim/optimize.h"
#include "platform/thread/long_work.h"

// One shown picture, canvas-sized, top row first; shared by the frames that show it.
using TimelinePicture = std::shared_ptr<const std::vector<Rgba>>;

struct TimelineFrame {
  TimelinePicture picture;
  int delay = 0;    // hundredths of a second
  int source = -1;  // the input frame whose kept blocks it carries, -1: none
};

struct Timeline {
  int width = 0;
  int height = 0;
  std::vector<TimelineFrame> frames;
  // The pictures were resampled: their colours are new, mostly more than a table holds.
  bool resampled = false;
};

// Longest delay a GIF can hold.
constexpr int kMaxTimelineDelay = 65535;

// The shown pictures of an optimiser input (drawn once, in order). Consecutive equal pictures
// share one buffer. False when a picture cannot be drawn or the pictures would pass the memory
// budget.
bool TimelineFromInput(const OptimizeInput& input, Timeline* out);

// The tools. Each leaves an empty timeline empty.
void ReverseTimeline(Timeline* t);
// Forward then back without repeating the two ends: a b c d -> a b c d c b.
void YoYoTimeline(Timeline* t);
// Every delay times 100 / percent, rounded; a delay that was not 0 stays at least 1.
void ScaleTimelineSpeed(Timeline* t, double percent);
void SetTimelineDelays(Timeline* t, int delay);
// Removes every nth frame (n >= 2), adding its delay to the frame before it.
void DropEveryNthFrame(Timeline* t, int n);
// Merges runs of consecutive frames that show the same picture into their first, delays
// summed (a run that would pass the longest delay goes on in a new frame).
void RemoveDuplicateFrames(Timeline* t);
// Keeps frames first..last (from 0, both included); false, changing nothing, when the range
// is not inside the timeline.
bool TrimTimeline(Timeline* t, int first, int last);

// The largest canvas the resize accepts on a side (a GIF's limit).
constexpr int kMaxTimelineSide = 65535;
// The memory the pictures of a timeline of that size would need.
std::uint64_t TimelineMemoryBytes(const Timeline& t, int width, int height);
// Scales the canvas and every picture to width × height: the average of the covered area
// where a side shrinks, bicubic where it grows. Pixels come out opaque or transparent (the
// covered share decides). False (the timeline unchanged) when memory runs out or stop is
// requested.
bool ResizeTimeline(Timeline* t, int width, int height, std::stop_token stop = {});

// The timeline as optimiser input, with the looping, aspect and kept blocks of `from` (whose
// extension lists must outlive the result, as must t).
OptimizeInput TimelineToInput(const Timeline& t, const OptimizeInput& from);

struct QUANTIZEOPTIONS;
// The timeline as GIF bytes: optimised (merging no frames), checked against its pictures.
// Pictures with more colours than a frame can hold (a resize makes new ones, a reversed
// animation may start on a picture that many layered frames built) are reduced to one chosen
// table, and *reduced (may be null) says so: the result is then close, not exact. `colours`
// (may be null) asks for a reduction of its own. progress counts pictures drawn (the optimiser
// draws each a few times); a stop request ends it with false. False when no stream that shows
// the pictures could be built.
bool TimelineToGifBytes(const Timeline& t, const OptimizeInput& from,
                        const QUANTIZEOPTIONS* colours, std::vector<std::uint8_t>* out,
                        bool* reduced = nullptr, const WorkProgress& progress = {},
                        std::stop_token stop = {});
