// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The optimiser over the document: what 文件 → 优化另存为… writes.

#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

#include "anim/optimize.h"
#include "model/gif_viewer_doc.h"
#include "platform/thread/long_work.h"

// The document's shown pictures, delays, loop and kept blocks as optimiser input; it refers to
// the document, which must not change while the input is used.
OptimizeInput OptimizeInputFromDocument(const CGifViewerDoc& doc);

// The document's optimised, verified stream in *bytes (kOptimized), as long work: it only reads
// the document. A stop request ends it with kFailed.
OptimizeOutcome OptimizeDocument(const CGifViewerDoc& doc, const OptimizeOptions& options,
                                 std::vector<std::uint8_t>* bytes,
                                 const WorkProgress& progress = {}, std::stop_token stop = {});

// Writes the document's animation, optimised and checked, to path (replaced only when the
// whole file was written). When the optimised frames would not show the same pictures, the
// animation is written as the plain save writes it. False when nothing could be written.
bool SaveDocumentOptimized(CGifViewerDoc& doc, const std::string& path,
                           const OptimizeOptions& options);
