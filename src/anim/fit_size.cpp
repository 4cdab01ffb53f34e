// SPDX-License-Identifier: GPL-3.0-or-later
#include "anim/fit_size.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>

#include "anim/optimize_colours.h"
#include "gif/gif_reader.h"
#include "platform/thread/thread_pool.h"

namespace {

// Searches for the file with the highest PSNR within a byte limit, and converts size texts both
// ways. FitToSize lists colour counts and runs one CLevelSearch for each in parallel; a search
// encodes through EncodeAt, bisects the lossy level and scores its pick with GifPicturesPsnr. The
// calling thread then merges the results, may try one more count between two steps, and may encode
// the winner again at a higher level. The searches share the request, the step counter and the
// stop token, so each needs inputs of its own.
constexpr int kColourSteps[] = {256, 128, 64, 32, 16};
// Lossy levels bisected per colour count to within this step: 0, 200 and 5 more encodes.
constexpr int kLossyStep = 7;
// Halving 200 goes 100, 50, 25, 13, 7 at the widest, which is five probes after the two ends. The
// number only sizes the progress total; a count that fits without loss needs one.
constexpr int kLossyProbes = 7;

// One optimised, verified file of the input's pictures and the pictures each frame stands for.
bool EncodeAt(const OptimizeInput& input, int level, int lossy, std::vector<std::uint8_t>* bytes,
              std::vector<int>* sourceFrames) {
  OptimizeOptions options;
  options.level = level;
  options.lossy = lossy;
  OptimizedGif gif;
  if (OptimizeAnimation(input, options, &gif) != OptimizeResult::kOk) return false;
  *bytes = OptimizedGifBytes(gif);
  if (!VerifyOptimizedGif(*bytes, input, gif, lossy)) return false;
  sourceFrames->clear();
  // A file frame can stand for several input pictures in a row, and scoring needs to know how
  // many.
  for (const OptimizedFrame& f : gif.frames) sourceFrames->push_back(f.sourceFrames);
  return true;
}

bool ReduceTo(OptimizeInput* input, int colours, EDither dither) {
  if (colours >= 256) return true;
  QUANTIZEOPTIONS q;
  q.nColors = colours;
  q.dither = dither;
  return ReduceOptimizeInputColours(input, q);
}

// One colour count: the least lossy level that fits, and the smallest file seen.
struct LevelResult {
  bool any = false;  // something was built
  bool fits = false;
  FitSizeChoice best;
  std::vector<std::uint8_t> bytes;
  FitSizeChoice smallest;
};

// Finds the least lossy fitting level for one colour count. It keeps references to the request and
// the step callback, so both must outlive it. Run reduces m_input in place, so an object is good
// for one run.
class CLevelSearch {
 public:
  CLevelSearch(OptimizeInput input, OptimizeInput reference, const FitSizeRequest& request,
               int colours, const std::function<void()>& step, std::stop_token stop)
      : m_input(std::move(input)),
        m_reference(std::move(reference)),
        m_request(request),
        m_colours(colours),
        m_step(step),
        m_stop(stop) {}

  LevelResult Run() {
    LevelResult r;
    if (!ReduceTo(&m_input, m_colours, m_request.dither)) return r;
    // Exact first: when that fits, no loss is needed at this count.
    std::vector<std::uint8_t> bytes;
    if (!Encode(0, &bytes, &r)) return r;
    if (bytes.size() <= m_request.limit) {
      Take(0, std::move(bytes), &r);
      return r;
    }
    // Even the strongest loss is too big: this count is out, but r still carries the smallest size
    // seen.
    if (!Encode(kMaxLossy, &bytes, &r) || bytes.size() > m_request.limit) return r;
    // Size falls with the level, nearly always: bisect for the least level that fits, keeping
    // the best fitting one seen in case a step goes the other way.
    int lo = 0, hi = kMaxLossy;  // lo does not fit, hi does
    std::vector<std::uint8_t> fitting = std::move(bytes);
    std::vector<int> fittingFrames = m_sourceFrames;
    int fittingLevel = kMaxLossy;
    // If 68 and up fit and lower levels do not, the probes are 100, 50, 75, 62 and 68; that leaves
    // lo at 62 and hi at 68, close enough to stop.
    while (hi - lo > kLossyStep && !m_stop.stop_requested()) {
      const int mid = (lo + hi) / 2;
      if (!Encode(mid, &bytes, &r)) return r;
      if (bytes.size() <= m_request.limit) {
        hi = mid;
        fitting = std::move(bytes);
        fittingFrames = m_sourceFrames;
        fittingLevel = mid;
      } else {
        lo = mid;
      }
    }
    // The last probe may have been one that did not fit, so the frame counts belonging to the kept
    // file are put back before Take scores with them.
    m_sourceFrames = std::move(fittingFrames);
    Take(fittingLevel, std::move(fitting), &r);
    return r;
  }

 private:
  bool Encode(int lossy, std::vector<std::uint8_t>* bytes, LevelResult* r) {
    if (m_stop.stop_requested()) return false;
    // Disposal trials (level 3) triple the time for a few per cent: the search probes without
    // them and the chosen point is encoded once more at the level asked for.
    const bool built =
        EncodeAt(m_input, std::min(m_request.level, 2), lossy, bytes, &m_sourceFrames);
    // Counted for failed builds too, as the time was spent either way.
    m_step();
    if (!built) return false;
    // Files over the limit count here as well, so there is a nearest size to report when nothing
    // fits. The PSNR is left at 0 because only the chosen file is scored.
    if (!r->any || bytes->size() < r->smallest.size) {
      r->smallest = {m_colours, lossy, bytes->size(), 0};
    }
    r->any = true;
    return true;
  }
  void Take(int lossy, std::vector<std::uint8_t>&& bytes, LevelResult* r) {
    r->fits = true;
    // Must come before the move, which empties bytes. m_reference was never reduced, so the score
    // includes what the smaller colour count lost.
    r->best = {m_colours, lossy, bytes.size(), GifPicturesPsnr(bytes, m_sourceFrames, m_reference)};
    r->bytes = std::move(bytes);
  }
  OptimizeInput m_input;
  OptimizeInput m_reference;        // the pictures asked for, to score against
  std::vector<int> m_sourceFrames;  // of the last file built: pictures per frame
  const FitSizeRequest& m_request;
  int m_colours;
  const std::function<void()>& m_step;
  std::stop_token m_stop;
};

}  // namespace

// Draws the file and the input side by side and sums the squared channel differences. -1 cannot be
// mistaken for a score: the worst possible error, 255 on every sample, gives 0 dB.
double GifPicturesPsnr(const std::vector<std::uint8_t>& bytes, const std::vector<int>& sourceFrames,
                       const OptimizeInput& input) {
  GIFREADRESULT gif;
  if (!ReadGifMemory(bytes.data(), bytes.size(), &gif) || gif.nScreenWidth != input.width ||
      gif.nScreenHeight != input.height || gif.images.size() != sourceFrames.size())
    return -1;
  const OptimizeInput back = OptimizeInputFromGif(gif);
  const int w = std::max(input.width, 1), h = std::max(input.height, 1);
  const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  CFrameComposer want, got;
  if (!want.Reset(w, h, 0) || !got.Reset(w, h, 0)) return -1;
  want.Restart();
  got.Restart();
  double squared = 0;
  std::size_t samples = 0;
  int picture = 0;
  for (std::size_t j = 0; j < sourceFrames.size(); ++j) {
    if (!back.draw(static_cast<int>(j), got)) return -1;
    // With sourceFrames {1, 3}, file frame 0 is compared with picture 0 and frame 1 with pictures
    // 1, 2 and 3. The input is still drawn for each picture, as its canvas builds up.
    for (int k = 0; k < sourceFrames[j]; ++k, ++picture) {
      if (picture >= static_cast<int>(input.delays.size()) || !input.draw(picture, want)) return -1;
      const Rgba* a = want.Pixels();
      const Rgba* b = got.Pixels();
      for (std::size_t p = 0; p < n; ++p) {
        // A pixel transparent on one side only is a mismatch, not an error to be averaged in.
        if ((a[p] == 0) != (b[p] == 0)) return -1;
        const int dr = RgbaRed(a[p]) - RgbaRed(b[p]), dg = RgbaGreen(a[p]) - RgbaGreen(b[p]),
                  db = RgbaBlue(a[p]) - RgbaBlue(b[p]);
        squared += dr * dr + dg * dg + db * db;
      }
      samples += 3 * n;
    }
  }
  // The counts must add up to the input's pictures, or some were never compared.
  if (picture != static_cast<int>(input.delays.size())) return -1;
  if (squared == 0) return std::numeric_limits<double>::infinity();
  // When every sample is off by 1 the mean square is 1, which gives about 48.13 dB.
  return 10 * std::log10(255.0 * 255.0 * static_cast<double>(samples) / squared);
}

bool FitToSize(const std::function<OptimizeInput()>& newInput, const FitSizeRequest& request,
               FitSizeResult* result, const std::function<void(int, int)>& progress,
               std::stop_token stop) {
  *result = FitSizeResult{};
  // A maximum of 256 gives 256, 128, 64, 32, 16; 100 gives 100, 64, 32, 16; 10 gives 10 alone. The
  // list always descends, which the step in between relies on.
  std::vector<int> counts;
  for (int c : kColourSteps)
    if (c <= request.maxColours) counts.push_back(c);
  if (counts.empty() || counts.front() != request.maxColours)
    counts.insert(counts.begin(), request.maxColours);
  // One more count between the best one and the next larger, where the steps leave room.
  const int total = (static_cast<int>(counts.size()) + 1) * kLossyProbes;
  // Atomic because the searches raise it from pool threads while the calling thread reads it.
  std::atomic<int> done{0};
  const std::function<void()> step = [&done] { ++done; };
  bool any = false;
  auto search = [&](const std::vector<int>& which) {
    std::vector<LevelResult> levels(which.size());
    // Each colour count on its own thread; results are the same for any thread count.
    const bool complete = RunOrdered(
        which.size(), which.size(),
        [&](std::size_t i) {
          // newInput runs on pool threads here, so it must bear concurrent calls. The first input
          // gets reduced, the second stays whole for scoring.
          CLevelSearch level(newInput(), newInput(), request, which[i], step, stop);
          levels[i] = level.Run();
        },
        [&](std::size_t) {
          if (progress) progress(done.load(), total);
          return true;
        },
        stop);
    if (!complete || stop.stop_requested()) return false;
    for (LevelResult& l : levels) {
      if (!l.any) continue;
      // any guards the first comparison, as smallest starts at 0 and no file would be below it.
      if (!any || l.smallest.size < result->smallest) {
        result->smallest = l.smallest.size;
        result->smallestChoice = l.smallest;
      }
      any = true;
      // Strictly greater, so on equal scores the earlier and larger colour count is kept.
      if (l.fits && (!result->fits || l.best.psnr > result->chosen.psnr)) {
        result->fits = true;
        result->chosen = l.best;
        result->bytes = std::move(l.bytes);
      }
    }
    return true;
  };
  if (!search(counts)) return false;
  // An infinite PSNR means equal pictures, which no other count can beat.
  if (result->fits && !std::isinf(result->chosen.psnr)) {
    const auto at = std::find(counts.begin(), counts.end(), result->chosen.colours);
    if (at != counts.begin() && at != counts.end()) {
      // If 64 won over 128, 96 is tried. Neighbours such as 17 and 16 give 16 again, which is
      // skipped.
      const int between = (*at + *(at - 1)) / 2;
      if (between != *at && !search({between})) return false;
    }
  }
  // The searches encode at level 2 at most, so a higher level is applied to the winner alone. The
  // new file is taken only when smaller, which keeps it within the limit.
  if (result->fits && request.level > 2 && !stop.stop_requested()) {
    OptimizeInput input = newInput();
    std::vector<std::uint8_t> bytes;
    std::vector<int> frames;
    if (ReduceTo(&input, result->chosen.colours, request.dither) &&
        EncodeAt(input, request.level, result->chosen.lossy, &bytes, &frames) &&
        bytes.size() < result->bytes.size()) {
      result->chosen.size = bytes.size();
      // Frames may be grouped differently at this level, so the file is scored afresh with its own
      // counts.
      result->chosen.psnr = GifPicturesPsnr(bytes, frames, newInput());
      result->bytes = std::move(bytes);
    }
  }
  if (progress) progress(total, total);
  // True with fits false means files were built but none was small enough.
  return !stop.stop_requested() && any;
}

// The number is read first and the rest must be a known unit in either case: "1.5MB" gives 1500000
// and "500K" gives 512000. A space before the unit is refused.
bool ParseByteSize(const std::string& text, std::size_t* bytes) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // Written as a negation so that NaN is refused too.
  if (end == text.c_str() || !(value > 0)) return false;
  std::string unit(end);
  for (char& c : unit) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  double scale = 0;
  if (unit.empty() || unit == "B")
    scale = 1;
  else if (unit == "K" || unit == "KIB")
    scale = 1024;
  else if (unit == "KB")
    scale = 1000;
  else if (unit == "M" || unit == "MIB")
    scale = 1024.0 * 1024;
  else if (unit == "MB")
    scale = 1e6;
  else if (unit == "G" || unit == "GIB")
    scale = 1024.0 * 1024 * 1024;
  else if (unit == "GB")
    scale = 1e9;
  else
    return false;
  const double b = std::floor(value * scale);
  // Checked while still a double, since converting an infinite or too large value would be
  // undefined. "0.5" rounds down to 0 and is refused.
  if (b < 1 || b > 1e15) return false;
  *bytes = static_cast<std::size_t>(b);
  return true;
}

// 1023 gives "1023 bytes", 1536 gives "1.5 KiB" and 1048576 gives "1.00 MiB".
std::string ByteSizeText(std::size_t bytes) {
  char text[32];
  if (bytes < 1024)
    std::snprintf(text, sizeof text, "%zu bytes", bytes);
  else if (bytes < 1024 * 1024)
    std::snprintf(text, sizeof text, "%.1f KiB", static_cast<double>(bytes) / 1024);
  else
    std::snprintf(text, sizeof text, "%.2f MiB", static_cast<double>(bytes) / (1024.0 * 1024));
  return text;
}
