// SPDX-License-Identifier: GPL-3.0-or-later
#include "anim/doc_optimize.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "anim/doc_frames.h"
#include "gif/gif_writer.h"
#include "platform/file/file.h"

// Feeds a document to the optimiser and writes the result to a file. OptimizeInputFromDocument
// presents the document as sizes, delays, block pointers and a draw callback; OptimizeDocument
// wraps that callback to count draws and notice a stop; SaveDocumentOptimized stores the bytes or
// falls back to the plain save. Copies of one input share a single drawer and its buffers, so they
// must not draw at the same time.
OptimizeInput OptimizeInputFromDocument(const CGifViewerDoc& doc) {
  OptimizeInput in;
  in.width = doc.m_nScreenWidth;
  in.height = doc.m_nScreenHeight;
  in.loopCount = LoopValueFromSettings(doc.GetLoopSettings());
  in.aspect = doc.m_nAspect;
  in.trailing = &doc.m_trailingExtensions;
  for (const CGifFrame* f : doc.m_frameList) {
    in.delays.push_back(f->m_nDelay);
    in.extensions.push_back(&f->m_extensions);
  }
  // A file means its transparent index, whatever colour that entry has.
  auto drawer = std::make_shared<CDocFrameDrawer>(TransparencyRule::kByIndex);
  in.draw = [&doc, drawer](int i, CFrameComposer& composer) {
    const CGifFrame* f = doc.GetFrame(i);
    if (!f) return false;
    drawer->Draw(composer, *f);
    return true;
  };
  return in;
}

OptimizeOutcome OptimizeDocument(const CGifViewerDoc& doc, const OptimizeOptions& options,
                                 std::vector<std::uint8_t>* bytes, const WorkProgress& progress,
                                 std::stop_token stop) {
  OptimizeInput in = OptimizeInputFromDocument(doc);
  // The optimiser draws every frame once per pass: colours, frames, the check.
  constexpr std::int64_t kPasses = 3;
  const std::int64_t total = kPasses * doc.GetFrameCount();
  auto drawn = std::make_shared<std::atomic<std::int64_t>>(0);
  // Failing the draw is how a stop request reaches the optimiser. Copies of the callback share one
  // counter through the pointer. With 10 frames the total is 30, and min holds any further draws
  // at 30.
  in.draw = [draw = std::move(in.draw), progress, stop, total, drawn](int i, CFrameComposer& c) {
    if (stop.stop_requested()) return false;
    if (progress) progress(std::min(drawn->fetch_add(1) + 1, total), total);
    return draw(i, c);
  };
  const OptimizeOutcome outcome = OptimizeToBytes(in, options, nullptr, bytes);
  // A file finished just as the stop came is still reported as failed.
  return stop.stop_requested() ? OptimizeOutcome::kFailed : outcome;
}

bool SaveDocumentOptimized(CGifViewerDoc& doc, const std::string& path,
                           const OptimizeOptions& options) {
  if (doc.GetFrameCount() == 0 || doc.m_nScreenWidth <= 0 || doc.m_nScreenHeight <= 0) return false;
  std::vector<std::uint8_t> bytes;
  if (OptimizeDocument(doc, options, &bytes) != OptimizeOutcome::kOptimized) {
    // Never a picture that differs: the plain save keeps every frame as it is.
    return doc.OnSaveDocument(path.c_str());
  }
  CSafeFileWriter file;
  // Each step runs only if the one before it succeeded, so a failed write is not committed.
  return file.Create(path) && file.Write(bytes.data(), bytes.size()) && file.Commit();
}
