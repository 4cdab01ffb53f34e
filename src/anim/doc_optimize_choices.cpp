// SPDX-License-Identifier: GPL-3.0-or-later
#include "anim/doc_optimize_choices.h"

#include <cmath>

#include "anim/doc_optimize.h"
#include "anim/optimize_colours.h"

// Turns the chosen settings into one of three packing paths and fills the result. A target size
// goes to FitToSize, which reduces colours itself; full colours go straight to OptimizeDocument;
// fewer colours reduce the input first and then encode it. The return value tells only whether the
// work ran without a stop, so callers must read ok to learn whether bytes hold a file.
bool OptimizeDocumentWithChoices(const CGifViewerDoc& doc, const OptimizeChoices& choices,
                                 OptimizeChoicesResult* result, const WorkProgress& progress,
                                 std::stop_token stop) {
  *result = OptimizeChoicesResult{};
  const bool reduce = choices.colours < 256;
  if (choices.mode == OptimizeChoices::Mode::kTargetSize) {
    FitSizeRequest request;
    // 500 KiB gives a limit of 512000 bytes.
    request.limit = choices.targetKiB * 1024;
    request.level = choices.level;
    request.maxColours = choices.colours;
    request.dither = choices.dither;
    const bool built =
        FitToSize([&doc] { return OptimizeInputFromDocument(doc); }, request, &result->fit,
                  [&progress](int done, int total) {
                    if (progress) progress(done, total);
                  },
                  stop);
    if (stop.stop_requested()) return false;
    // When nothing fits, ok stays false though true is returned, and fit.smallest tells how near
    // it came.
    result->ok = built && result->fit.fits;
    if (result->ok) {
      result->bytes = result->fit.bytes;
      result->exact = std::isinf(result->fit.chosen.psnr) && choices.colours >= 256;
    }
    return true;
  }
  OptimizeOptions options;
  options.level = choices.level;
  options.lossy = choices.mode == OptimizeChoices::Mode::kLossy ? choices.lossy : 0;
  if (!reduce) {
    result->ok = OptimizeDocument(doc, options, &result->bytes, progress, stop) ==
                 OptimizeOutcome::kOptimized;
    if (stop.stop_requested()) return false;
    // Follows from the settings alone, so it has meaning only together with ok.
    result->exact = options.lossy == 0;
    return true;
  }
  OptimizeInput in = OptimizeInputFromDocument(doc);
  QUANTIZEOPTIONS q;
  q.nColors = choices.colours;
  q.dither = choices.dither;
  if (progress) progress(0, 0);
  if (!ReduceOptimizeInputColours(&in, q)) return !stop.stop_requested();
  if (stop.stop_requested()) return false;
  // The encoder gets no stop token here, so stop is checked before and after it.
  result->ok = OptimizeToBytes(in, options, nullptr, &result->bytes) == OptimizeOutcome::kOptimized;
  return !stop.stop_requested();
}
