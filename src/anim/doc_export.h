// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The document's shown pictures written to other formats: a folder of PNGs, an APNG, an
// animated WebP or an MP4. Also a single frame's own image as a PNG.

#include <string>

#include "formats/picture_stream.h"
#include "formats/picture_writers.h"
#include "model/gif_viewer_doc.h"

enum class ExportFormat { kPng, kApng, kWebp, kMp4 };

// "png", "apng", "webp", "mp4"; false for anything else.
bool ParseExportFormat(const std::string& name, ExportFormat* format);

struct ExportOptions {
  ExportFormat format = ExportFormat::kApng;
  int quality = -1;  // WebP: -1 lossless, 0..100 lossy
};

// For kPng, `path` is a folder (made when missing) that receives frame0001.png, frame0002.png,
// ...; otherwise the file, replaced only once it is complete. Progress counts shown pictures.
FormatResult ExportDocument(const CGifViewerDoc& doc, const std::string& path,
                            const ExportOptions& options, const PictureProgress& progress = {});

// The frame's image alone (its size, not the canvas), transparent where the frame is.
FormatResult WriteFramePng(const CGifFrame& frame, const std::string& path);
