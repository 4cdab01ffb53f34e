// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The optimiser: from the pictures an animation shows to the smallest frames that show exactly
// them. It sees only shown pictures (as a viewer composes them), delays and kept blocks, so any
// source (a file, the document, a recording) goes through the same code, and its result is
// checked against those pictures before anyone writes it.
//
// Levels: 1 crops each frame to what changed and plans one global table where the colours fit
// (local tables of just the colours used elsewhere); 2 also tries unchanged pixels as
// transparent (all of them, or runs of more than one colour) and keeps the shortest stream,
// and folds pictures that change nothing into the previous delay (non-zero delays only);
// 3 also decides each frame's disposal (none, background, previous) by encoding the frame and
// the next one under each and keeping the cheapest pair.

#include <cstdint>
#include <functional>
#include <vector>

#include "anim/compose.h"
#include "gif/gif_extensions.h"
#include "platform/file/file.h"

inline constexpr int kMaxLossy = 200;

struct OptimizeOptions {
  int level = 2;  // 1..3
  // 0: the pictures exactly. N > 0: a changed pixel may show a colour whose squared 8-bit RGB
  // distance from its own is at most 10 N where that makes the data shorter; transparency and
  // pixels the source left unchanged from the picture before stay exactly as shown.
  int lossy = 0;
  // Level 2 and up: a picture that changes nothing lengthens the frame before. Off where the
  // caller's frame count is the point (an edit that merges frames only when asked to).
  bool foldUnchanged = true;
};

// What the optimiser reads. draw(i, composer) draws frame i onto the composer as a viewer
// would (disposal of the frame before included); it is called for 0, 1, 2, ... in order after
// the composer was restarted, once per pass, and returns false when the frame cannot be had.
struct OptimizeInput {
  int width = 0;
  int height = 0;
  int loopCount = -1;  // -1: no looping block
  int aspect = 0;
  std::vector<int> delays;                          // one per frame
  std::vector<const GIFEXTENSIONLIST*> extensions;  // one per frame, or empty; entries may be null
  const GIFEXTENSIONLIST* trailing = nullptr;
  std::function<bool(int index, CFrameComposer& composer)> draw;
};

// One frame ready to write.
struct OptimizedFrame {
  int left = 0;
  int top = 0;
  int width = 1;
  int height = 1;
  int disposal = 1;
  int delay = 0;
  int transIndex = -1;
  std::vector<Rgba> localTable;    // empty: the frame uses the global table
  std::vector<std::uint8_t> data;  // minimum code size, data sub-blocks, terminator
  GIFEXTENSIONLIST extensions;     // written in front of the frame
  int sourceFrames = 1;            // input pictures it stands for (identical ones merged)
};

struct OptimizedGif {
  int width = 0;
  int height = 0;
  int loopCount = -1;
  int aspect = 0;
  std::vector<Rgba> globalTable;  // empty: none
  std::vector<OptimizedFrame> frames;
  GIFEXTENSIONLIST trailing;
};

enum class OptimizeResult { kOk, kNoMemory, kDrawFailed, kTooManyColours };

OptimizeResult OptimizeAnimation(const OptimizeInput& input, const OptimizeOptions& options,
                                 OptimizedGif* out);

// The GIF stream of an optimised animation.
std::vector<std::uint8_t> OptimizedGifBytes(const OptimizedGif& gif);

// The whole way from shown pictures to bytes: optimise, write, verify. What happened, and
// which bytes to write: the optimised stream, or (when it is no smaller than `original`, or
// failed the check, or could not be built) the original bytes when given.
enum class OptimizeOutcome {
  kOptimized,     // *out holds the optimised stream, verified
  kKeptOriginal,  // *out holds the original: the optimised one was not smaller
  kVerifyFailed,  // *out holds the original (if given): the optimised one showed otherwise
  kFailed,        // *out holds the original (if given): nothing could be built
};
OptimizeOutcome OptimizeToBytes(const OptimizeInput& input, const OptimizeOptions& options,
                                const std::vector<std::uint8_t>* original,
                                std::vector<std::uint8_t>* out);

struct GIFREADRESULT;
// A read GIF as optimiser input; the result refers to gif, which must outlive it.
OptimizeInput OptimizeInputFromGif(const GIFREADRESULT& gif);

// Reads the bytes back with the program's own reader, composes them and compares every
// picture, and the delays, with the input's; true only when all agree (pixels within the
// distance `lossy` allows, transparency exactly).
bool VerifyOptimizedGif(const std::vector<std::uint8_t>& bytes, const OptimizeInput& input,
                        const OptimizedGif& gif, int lossy = 0);
