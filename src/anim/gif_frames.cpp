// SPDX-License-Identifier: GPL-3.0-or-later
#include "anim/gif_frames.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "platform/memory/memory_budget.h"
#include "platform/thread/thread_pool.h"

namespace {
// Decodes a scanned GIF's images into a small ring of slots and draws them in turn on one canvas,
// giving each resulting picture to a sink. Frame i uses slot i % nSlots: the first callback fills
// it, the second reads it. With 4 slots, frame 5 takes over slot 1, so frame 1 must be drawn
// before frame 5 is decoded. The colour lookup and the composer are shared by all frames, so only
// the second callback, which runs in frame order, may touch them.
struct Slot {
  CGifFrameDecoder decoder;
  const std::uint8_t* pixels = nullptr;
  const std::uint8_t* rgb = nullptr;
  int entries = 0;
  bool repaired = false;
  GIFREPAIR repair{};
};

// Enough slots to keep every thread busy while composition catches up, few enough that
// memory does not grow with the thread count beyond a frame or two each.
std::size_t SlotCount(int threads) {
  // Zero or negative counts also give 1, so i % nSlots never divides by zero; 8 threads give 10
  // slots.
  return threads <= 1 ? 1 : static_cast<std::size_t>(threads) + 2;
}

int Threads(const GifComposeOptions& o) {
  return o.threads > 0 ? o.threads : GetThreadCount();
}

std::uint64_t LargestCompressed(const GifScan& scan) {
  std::uint64_t most = 0;
  for (const GifScanFrame& f : scan.frames) most = std::max(most, f.dataEnd - f.dataOffset);
  return most;
}
}  // namespace

std::uint64_t GifComposeMemoryBytes(const GifScan& scan, int threads) {
  const int w = std::max(scan.screenWidth, 1), h = std::max(scan.screenHeight, 1);
  // The largest area and the largest compressed size may come from different frames; taking both
  // bounds a slot whichever frame lands in it.
  const std::uint64_t slot =
      CGifFrameDecoder::MemoryBytes(scan.largestArea, LargestCompressed(scan)) + sizeof(Slot);
  return CFrameComposer::MemoryBytes(w, h) +
         SaturatingMul(slot, SlotCount(threads > 0 ? threads : GetThreadCount()));
}

GifComposeResult ComposeGifFrames(const CGifBytes& bytes, const GifScan& scan,
                                  const GifComposeOptions& options, const ShownPictureSink& sink,
                                  std::vector<GIFREPAIR>* repairs) {
  if (repairs) repairs->clear();
  const int threads = Threads(options);
  const std::size_t nSlots = SlotCount(threads);
  CFrameComposer composer;
  if (!composer.Reset(std::max(scan.screenWidth, 1), std::max(scan.screenHeight, 1),
                      options.background))
    return GifComposeResult::kNoMemory;
  std::vector<std::unique_ptr<Slot>> slots;
  for (std::size_t i = 0; i < nSlots; ++i) slots.push_back(std::make_unique<Slot>());

  GifComposeResult result = GifComposeResult::kOk;
  ColorLut lut;
  const bool complete = RunOrdered(
      SharedThreadPool(), threads, scan.frames.size(), nSlots,
      [&](std::size_t i) {
        Slot& s = *slots[i % nSlots];
        s.pixels = s.decoder.Decode(bytes, scan, scan.frames[i], &s.rgb, &s.entries);
        // Assigned on each decode, so a reused slot cannot pass on an earlier frame's repair.
        // Frame numbers here start at 1.
        s.repaired =
            s.pixels && s.decoder.Repaired(scan.frames[i], static_cast<int>(i) + 1, &s.repair);
      },
      [&](std::size_t i) {
        const Slot& s = *slots[i % nSlots];
        const GifScanFrame& f = scan.frames[i];
        if (!s.pixels) {
          result = GetRefusedMemory() ? GifComposeResult::kNoMemory : GifComposeResult::kReadFailed;
          return false;
        }
        // Noted before the sink runs, so a frame at which the sink stops still has its repair
        // listed.
        if (repairs && s.repaired) repairs->push_back(s.repair);
        BuildColorLut(s.rgb, s.entries, f.transIndex, options.rule, &lut);
        IndexedFrame frame{s.pixels, f.width, f.left, f.top, f.width, f.height, &lut, f.disposal};
        composer.Draw(frame);
        const ShownPicture shown{static_cast<int>(i), composer.Pixels(), composer.Width(),
                                 composer.Height(), f.delay};
        if (!sink(shown)) {
          result = GifComposeResult::kStopped;
          return false;
        }
        return true;
      },
      options.stop);
  // An incomplete run with no reason recorded counts as stopped; a failure set by the callback is
  // kept.
  if (!complete && result == GifComposeResult::kOk) result = GifComposeResult::kStopped;
  if (repairs) {
    repairs->insert(repairs->end(), scan.repairs.begin(), scan.repairs.end());
    // Runs after a failure or stop too. Being stable, it leaves frame repairs ahead of the scan's
    // at equal offsets.
    std::stable_sort(repairs->begin(), repairs->end(),
                     [](const GIFREPAIR& a, const GIFREPAIR& b) { return a.nByte < b.nByte; });
  }
  return result;
}
