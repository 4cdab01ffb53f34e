// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The optimiser over the document: what 文件 → 优化另存为… writes.

#include <string>

#include "anim/optimize.h"
#include "model/gif_viewer_doc.h"

// The document's shown pictures, delays, loop and kept blocks as optimiser input; it refers to
// the document, which must not change while the input is used.
OptimizeInput OptimizeInputFromDocument(const CGifViewerDoc& doc);

// Writes the document's animation, optimised and checked, to path (replaced only when the
// whole file was written). When the optimised frames would not show the same pictures, the
// animation is written as the plain save writes it. False when nothing could be written.
bool SaveDocumentOptimized(CGifViewerDoc& doc, const std::string& path,
                           const OptimizeOptions& options);
