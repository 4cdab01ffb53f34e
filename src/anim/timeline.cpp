// SPDX-License-Identifier: GPL-3.0-or-later
#include "anim/timeline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <new>

#include "anim/optimize_colours.h"
#include "image/colour_options.h"
#include "platform/memory/memory_budget.h"
#include "platform/thread/thread_pool.h"

namespace {

// Holds an animation as a list of frames, each with a shared picture, a delay and the index of its
// input frame, and edits that list. TimelineFromInput fills it by drawing each input frame once;
// the edits then reorder, drop, merge or retime frames, and resizing gives them new pictures
// instead of changing the shared ones. TimelineToGifBytes presents the result to the optimiser as
// a new input, using the source index to find each frame's extensions, and falls back to one
// reduced colour table if the first try fails.
bool SamePicture(const TimelinePicture& a, const TimelinePicture& b) {
  return a == b || (a && b && *a == *b);
}

// The sum arrives as long long so that adding two int delays cannot overflow before the cap.
int ClampDelay(long long delay) {
  return static_cast<int>(std::min<long long>(delay, kMaxTimelineDelay));
}

}  // namespace

// *out is emptied first and filled only at the end, so a failure leaves an empty timeline rather
// than part of one.
bool TimelineFromInput(const OptimizeInput& input, Timeline* out) {
  *out = Timeline{};
  const std::size_t n = input.delays.size();
  // A negative side becomes a huge number here; the next check rejects it before the product is
  // used.
  const std::uint64_t pixels = SaturatingMul(static_cast<std::uint64_t>(input.width),
                                             static_cast<std::uint64_t>(input.height));
  if (!input.draw || input.width <= 0 || input.height <= 0) return false;
  // Budgets for the worst case, in which no two frames share a picture, plus one more buffer for
  // the composer.
  if (!FitsMemoryBudget(SaturatingMul(SaturatingMul(pixels, sizeof(Rgba)), n + 1))) return false;
  try {
    CFrameComposer composer;
    if (!composer.Reset(input.width, input.height, 0)) return false;
    composer.Restart();
    Timeline t;
    t.width = input.width;
    t.height = input.height;
    t.frames.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      if (!input.draw(static_cast<int>(i), composer)) return false;
      const Rgba* p = composer.Pixels();
      TimelineFrame f;
      f.delay = input.delays[i];
      f.source = static_cast<int>(i);
      // A still stretch of the animation holds one buffer, however long it lasts.
      if (i > 0 && std::memcmp(t.frames.back().picture->data(), p, pixels * sizeof(Rgba)) == 0) {
        // Later steps gain from this sharing: SamePicture can stop at the pointer, and
        // ResizeTimeline resizes the buffer once.
        f.picture = t.frames.back().picture;
      } else {
        f.picture = std::make_shared<const std::vector<Rgba>>(p, p + pixels);
      }
      t.frames.push_back(std::move(f));
    }
    *out = std::move(t);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void ReverseTimeline(Timeline* t) {
  std::reverse(t->frames.begin(), t->frames.end());
}

// Appends the inner frames in reverse: 0 1 2 3 becomes 0 1 2 3 2 1, which is 2 * 4 - 2 = 6 frames.
// The ends are not repeated, so a loop does not show them twice in a row. Below three frames there
// are no inner ones.
void YoYoTimeline(Timeline* t) {
  const std::size_t n = t->frames.size();
  if (n < 3) return;
  t->frames.reserve(2 * n - 2);
  // Stopping at i = 1 also keeps the unsigned index from wrapping below zero.
  for (std::size_t i = n - 2; i >= 1; --i) t->frames.push_back(t->frames[i]);
}

// percent is the new speed: a delay of 10 becomes 5 at 200 and 20 at 50.
void ScaleTimelineSpeed(Timeline* t, double percent) {
  for (TimelineFrame& f : t->frames) {
    // A zero delay stays zero; the lower bound of 1 below would otherwise raise it.
    if (f.delay <= 0) continue;
    const double scaled = std::round(f.delay * 100.0 / percent);
    // The limit is tested while the value is still a double, since converting one too large for
    // int is undefined. The minimum of 1 keeps a short delay from rounding to zero.
    f.delay =
        scaled >= kMaxTimelineDelay ? kMaxTimelineDelay : std::max(1, static_cast<int>(scaled));
  }
}

void SetTimelineDelays(Timeline* t, int delay) {
  for (TimelineFrame& f : t->frames) f.delay = std::clamp(delay, 0, kMaxTimelineDelay);
}

// With n = 3, seven frames of delay 10 lose the third and sixth, leaving delays 10, 20, 10, 20,
// 10. An n below 2 changes nothing.
void DropEveryNthFrame(Timeline* t, int n) {
  if (n < 2) return;
  std::vector<TimelineFrame> kept;
  kept.reserve(t->frames.size());
  for (std::size_t i = 0; i < t->frames.size(); ++i) {
    if ((i + 1) % static_cast<std::size_t>(n) == 0) {
      // The frame before is always kept (n >= 2): the total time stays.
      kept.back().delay =
          ClampDelay(static_cast<long long>(kept.back().delay) + t->frames[i].delay);
    } else {
      kept.push_back(std::move(t->frames[i]));
    }
  }
  t->frames = std::move(kept);
}

// Merges only neighbours: equal pictures with delays 5, 5 and 10 become one frame of 20. Where the
// sum would pass the limit, the duplicate is kept as a new frame and collects those after it, so
// no time is lost.
void RemoveDuplicateFrames(Timeline* t) {
  std::vector<TimelineFrame> kept;
  kept.reserve(t->frames.size());
  for (TimelineFrame& f : t->frames) {
    if (!kept.empty() && SamePicture(kept.back().picture, f.picture) &&
        static_cast<long long>(kept.back().delay) + f.delay <= kMaxTimelineDelay) {
      kept.back().delay += f.delay;
      continue;
    }
    kept.push_back(std::move(f));
  }
  t->frames = std::move(kept);
}

// Both ends are inclusive: first = 2 and last = 4 keep three frames. A range outside the list,
// which includes any range on an empty one, returns false and changes nothing.
bool TrimTimeline(Timeline* t, int first, int last) {
  const int n = static_cast<int>(t->frames.size());
  if (first < 0 || last < first || last >= n) return false;
  // The tail goes first, because erasing the front would shift the position of last.
  t->frames.erase(t->frames.begin() + last + 1, t->frames.end());
  t->frames.erase(t->frames.begin(), t->frames.begin() + first);
  return true;
}

// ---- resize ----

namespace {

// For each output pixel along one axis, the source pixels it takes and their weights.
struct AxisWeights {
  std::vector<int> first;  // per output pixel: index into taps
  std::vector<int> count;
  // source and weight run in parallel. Near an edge the same source pixel can appear in several
  // taps.
  std::vector<int> source;
  std::vector<float> weight;
};

// The weight is 1 at distance 0, falls to 0 at 1, is slightly negative up to 2 (-0.0625 at 1.5)
// and 0 beyond.
float Cubic(float d) {
  // Keys' kernel with a = -0.5: smooth, no overshoot on straight ramps.
  d = std::fabs(d);
  if (d < 1.0f) return (1.5f * d - 2.5f) * d * d + 1.0f;
  if (d < 2.0f) return ((-0.5f * d + 2.5f) * d - 4.0f) * d + 2.0f;
  return 0.0f;
}

// Picks the method per axis: a plain copy at equal size, an area average when shrinking, a cubic
// when enlarging. In each case the weights of one output pixel add up to about 1.
AxisWeights MakeAxisWeights(int from, int to) {
  AxisWeights a;
  a.first.resize(static_cast<std::size_t>(to));
  a.count.resize(static_cast<std::size_t>(to));
  const double scale = static_cast<double>(from) / to;
  for (int o = 0; o < to; ++o) {
    const std::size_t start = a.source.size();
    if (from == to) {
      a.source.push_back(o);
      a.weight.push_back(1.0f);
    } else if (from > to) {
      // Area average: each source pixel by how much of it the output pixel covers.
      const double lo = o * scale;
      // From 5 to 2 pixels the scale is 2.5: output 0 covers 0 to 2.5 and takes sources 0, 1, 2
      // with weights 0.4, 0.4, 0.2.
      const double hi = (o + 1) * scale;
      for (int s = static_cast<int>(lo); s < from && s < hi; ++s) {
        const double w = std::min(hi, s + 1.0) - std::max(lo, static_cast<double>(s));
        if (w <= 0) continue;
        a.source.push_back(s);
        a.weight.push_back(static_cast<float>(w / scale));
      }
    } else {
      // Pixel centres are aligned, not corners. From 2 to 4 pixels, output 0 lies at -0.25; floor
      // gives base -1 and t = 0.75, where a plain cast would give 0 and a negative t.
      const double x = (o + 0.5) * scale - 0.5;
      const int base = static_cast<int>(std::floor(x));
      const float t = static_cast<float>(x - base);
      float sum = 0;
      for (int k = -1; k <= 2; ++k) {
        const float w = Cubic(static_cast<float>(k) - t);
        // Taps beyond the picture repeat its edge pixel.
        a.source.push_back(std::clamp(base + k, 0, from - 1));
        a.weight.push_back(w);
        sum += w;
      }
      // Dividing by the sum removes rounding drift, so a flat colour stays flat.
      for (std::size_t k = start; k < a.weight.size(); ++k) a.weight[k] /= sum;
    }
    a.first[static_cast<std::size_t>(o)] = static_cast<int>(start);
    a.count[static_cast<std::size_t>(o)] = static_cast<int>(a.source.size() - start);
  }
  return a;
}

// A weighted colour sum; a is the share of the weight that fell on opaque pixels, and r, g, b are
// still multiplied by it.
struct Premultiplied {
  float r, g, b, a;
};

// Works in two passes: each source row is resampled to the new width into rows, then the columns
// of rows to the new height. rows is scratch space the caller can reuse between pictures.
void ResizePicture(const Rgba* src, int sw, int sh, const AxisWeights& ax, const AxisWeights& ay,
                   int dw, int dh, std::vector<Premultiplied>& rows, Rgba* dst) {
  // Transparent pixels weigh nothing: their colour (black) must not bleed into the edges.
  rows.resize(static_cast<std::size_t>(dw) * static_cast<std::size_t>(sh));
  for (int y = 0; y < sh; ++y) {
    const Rgba* in = src + static_cast<std::size_t>(y) * static_cast<std::size_t>(sw);
    Premultiplied* out = rows.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(dw);
    for (int x = 0; x < dw; ++x) {
      Premultiplied acc{0, 0, 0, 0};
      const int f = ax.first[static_cast<std::size_t>(x)];
      for (int k = 0; k < ax.count[static_cast<std::size_t>(x)]; ++k) {
        const Rgba c = in[ax.source[static_cast<std::size_t>(f + k)]];
        if (!RgbaAlpha(c)) continue;
        const float w = ax.weight[static_cast<std::size_t>(f + k)];
        acc.r += w * static_cast<float>(RgbaRed(c));
        acc.g += w * static_cast<float>(RgbaGreen(c));
        acc.b += w * static_cast<float>(RgbaBlue(c));
        acc.a += w;
      }
      out[x] = acc;
    }
  }
  for (int y = 0; y < dh; ++y) {
    const int f = ay.first[static_cast<std::size_t>(y)];
    const int count = ay.count[static_cast<std::size_t>(y)];
    Rgba* out = dst + static_cast<std::size_t>(y) * static_cast<std::size_t>(dw);
    for (int x = 0; x < dw; ++x) {
      Premultiplied acc{0, 0, 0, 0};
      for (int k = 0; k < count; ++k) {
        const Premultiplied& p =
            rows[static_cast<std::size_t>(ay.source[static_cast<std::size_t>(f + k)]) *
                     static_cast<std::size_t>(dw) +
                 static_cast<std::size_t>(x)];
        const float w = ay.weight[static_cast<std::size_t>(f + k)];
        acc.r += w * p.r;
        acc.g += w * p.g;
        acc.b += w * p.b;
        acc.a += w * p.a;
      }
      // A pixel is either shown or transparent, so less than half coverage becomes transparent.
      // This also keeps the division below away from zero.
      if (acc.a < 0.5f) {
        out[x] = 0;
        continue;
      }
      // Dividing by the coverage restores the colour: red 200 over 0.6 of the weight sums to 120,
      // and 120 / 0.6 is 200 again. The clamp is needed because negative cubic weights can push a
      // channel outside 0 to 255.
      auto channel = [&](float v) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(v / acc.a), 0L, 255L));
      };
      out[x] = MakeRgba(channel(acc.r), channel(acc.g), channel(acc.b));
    }
  }
}

}  // namespace

// Estimates the pixel memory at the given size, with one buffer to spare. Only neighbours are
// compared, so a picture that returns later, as after YoYoTimeline, is counted again.
std::uint64_t TimelineMemoryBytes(const Timeline& t, int width, int height) {
  std::size_t pictures = 0;
  for (std::size_t i = 0; i < t.frames.size(); ++i)
    if (i == 0 || t.frames[i].picture != t.frames[i - 1].picture) ++pictures;
  return SaturatingMul(
      SaturatingMul(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height)),
      sizeof(Rgba) * (pictures + 1));
}

// The frames are touched only after all pictures are done, so a stop or a lack of memory leaves
// the timeline as it was. An unchanged size succeeds without marking it as resampled.
bool ResizeTimeline(Timeline* t, int width, int height, std::stop_token stop) {
  if (width <= 0 || height <= 0 || width > kMaxTimelineSide || height > kMaxTimelineSide)
    return false;
  if (width == t->width && height == t->height) return true;
  try {
    // Every distinct picture once, however many frames show it.
    std::vector<const std::vector<Rgba>*> sources;
    std::map<const std::vector<Rgba>*, std::size_t> slot;
    for (const TimelineFrame& f : t->frames)
      if (slot.emplace(f.picture.get(), sources.size()).second) sources.push_back(f.picture.get());
    const AxisWeights ax = MakeAxisWeights(t->width, width);
    const AxisWeights ay = MakeAxisWeights(t->height, height);
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<std::shared_ptr<std::vector<Rgba>>> results(sources.size());
    // Each job writes to its own buffer, made beforehand, and only reads the sources and weights
    // it shares with the others.
    for (auto& r : results) r = std::make_shared<std::vector<Rgba>>(pixels);
    const int sw = t->width;
    const int sh = t->height;
    const bool done = RunOrdered(
        sources.size(), sources.size(),
        [&](std::size_t i) {
          thread_local std::vector<Premultiplied> rows;
          ResizePicture(sources[i]->data(), sw, sh, ax, ay, width, height, rows,
                        results[i]->data());
        },
        [](std::size_t) { return true; }, stop);
    if (!done) return false;
    // Frames that shared a picture share the resized one too.
    for (TimelineFrame& f : t->frames) f.picture = results[slot[f.picture.get()]];
    t->width = width;
    t->height = height;
    // Makes TimelineToGifBytes go straight to one reduced table.
    t->resampled = true;
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// The result refers to t for its pictures and to the blocks that from points to, so both must
// outlive it.
OptimizeInput TimelineToInput(const Timeline& t, const OptimizeInput& from) {
  OptimizeInput in;
  in.width = t.width;
  in.height = t.height;
  in.loopCount = from.loopCount;
  in.aspect = from.aspect;
  in.trailing = from.trailing;
  for (const TimelineFrame& f : t.frames) {
    in.delays.push_back(f.delay);
    // A frame without a matching source entry gets no extensions; this also covers an input whose
    // extension list is empty.
    const bool kept = f.source >= 0 && f.source < static_cast<int>(from.extensions.size());
    in.extensions.push_back(kept ? from.extensions[static_cast<std::size_t>(f.source)] : nullptr);
  }
  in.draw = [&t](int i, CFrameComposer& composer) {
    if (i < 0 || i >= static_cast<int>(t.frames.size())) return false;
    const std::vector<Rgba>& p = *t.frames[static_cast<std::size_t>(i)].picture;
    // The copy writes as many pixels as t's pictures hold, so the composer must have the same
    // size.
    if (composer.Width() != t.width || composer.Height() != t.height) return false;
    std::copy(p.begin(), p.end(), composer.MutablePixels());
    return true;
  };
  return in;
}

bool TimelineToGifBytes(const Timeline& t, const OptimizeInput& from,
                        const QUANTIZEOPTIONS* colours, std::vector<std::uint8_t>* out,
                        bool* reduced, const WorkProgress& progress, std::stop_token stop) {
  out->clear();
  if (reduced) *reduced = false;
  if (t.frames.empty()) return false;
  OptimizeOptions options;
  options.foldUnchanged = false;
  // Colours, frames and the check each draw every picture once.
  const std::int64_t total = 3 * static_cast<std::int64_t>(t.frames.size());
  std::int64_t drawn = 0;
  // Each try needs a fresh input, because reducing the colours replaces draw.
  auto input = [&] {
    OptimizeInput in = TimelineToInput(t, from);
    if (progress || stop.stop_possible())
      in.draw = [draw = std::move(in.draw), &progress, &drawn, total, stop](int i,
                                                                            CFrameComposer& c) {
        // A failed draw is how a stop request gets out of the optimiser.
        if (stop.stop_requested()) return false;
        // The reducing draw asks for each picture twice and a second try starts over, so the count
        // can pass the total and is held there.
        if (progress) progress(std::min(++drawn, total), total);
        return draw(i, c);
      };
    return in;
  };
  OptimizeInput in = input();
  const bool reduce = colours && !colours->IsOctreeDefault();
  if (reduce && !ReduceOptimizeInputColours(&in, *colours)) return false;
  // Resampled pictures go to one chosen table at once: trying the frames' own tables first
  // would only find out late that they do not fit.
  if (!reduce && t.resampled && !ReduceOptimizeInputColours(&in, QUANTIZEOPTIONS{})) return false;
  if (reduced) *reduced = reduce || t.resampled;
  if (OptimizeToBytes(in, options, nullptr, out) == OptimizeOutcome::kOptimized) return true;
  // A retry helps only if the first try used the full colours; after a reduction it would repeat
  // the same work.
  if (reduce || t.resampled || stop.stop_requested()) return false;
  // Too many colours for the frames' tables: the same pictures on one chosen table.
  in = input();
  if (!ReduceOptimizeInputColours(&in, QUANTIZEOPTIONS{})) return false;
  if (reduced) *reduced = true;
  return OptimizeToBytes(in, options, nullptr, out) == OptimizeOutcome::kOptimized &&
         !stop.stop_requested();
}
