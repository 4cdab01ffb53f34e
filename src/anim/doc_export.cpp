// SPDX-License-Identifier: GPL-3.0-or-later
#include "anim/doc_export.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "anim/doc_frames.h"
#include "platform/file/file.h"

namespace {
FormatResult WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  CSafeFileWriter file;
  if (!file.Create(path)) return FormatFailure(FormatStatus::kCannotOpen, std::strerror(errno));
  if (!file.Write(bytes.data(), bytes.size()) || !file.Commit())
    return FormatFailure(FormatStatus::kCannotOpen, std::strerror(errno ? errno : EIO));
  return {};
}

FormatResult MakeFolder(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {};
    return FormatFailure(FormatStatus::kCannotOpen, "not a folder");
  }
  if (mkdir(path.c_str(), 0777) != 0)
    return FormatFailure(FormatStatus::kCannotOpen, std::strerror(errno));
  return {};
}

const std::uint8_t* Bytes(const Rgba* pixels) {
  return reinterpret_cast<const std::uint8_t*>(pixels);
}
}  // namespace

bool ParseExportFormat(const std::string& name, ExportFormat* format) {
  static const struct {
    const char* name;
    ExportFormat format;
  } kNames[] = {{"png", ExportFormat::kPng},
                {"apng", ExportFormat::kApng},
                {"webp", ExportFormat::kWebp},
                {"mp4", ExportFormat::kMp4}};
  for (const auto& n : kNames)
    if (name == n.name) {
      *format = n.format;
      return true;
    }
  return false;
}

FormatResult ExportDocument(const CGifViewerDoc& doc, const std::string& path,
                            const ExportOptions& options, const PictureProgress& progress) {
  if (doc.GetFrameCount() == 0 || doc.m_nScreenWidth <= 0 || doc.m_nScreenHeight <= 0)
    return FormatFailure(FormatStatus::kUnsupported, "no frames to export");
  AnimationFormat format;
  format.width = doc.m_nScreenWidth;
  format.height = doc.m_nScreenHeight;
  format.frameCount = doc.GetFrameCount();
  format.loopCount = LoopValueFromSettings(doc.GetLoopSettings());
  format.quality = options.quality;

  std::unique_ptr<CAnimationWriter> writer;
  switch (options.format) {
    case ExportFormat::kPng:
      if (FormatResult r = MakeFolder(path); !r) return r;
      break;
    case ExportFormat::kApng:
      writer = MakeApngWriter(format);
      break;
    case ExportFormat::kWebp:
      writer = MakeWebpWriter(format);
      break;
    case ExportFormat::kMp4:
      writer = MakeMp4Writer(format);
      break;
  }

  FormatResult failure;
  std::vector<std::uint8_t> png;
  // Transparent where files are: by index, over a transparent canvas, as browsers show them.
  const bool composed =
      ComposeDocumentFrames(doc, 0, TransparencyRule::kByIndex, [&](const ShownPicture& p) {
        if (writer) {
          failure = writer->Add(Bytes(p.pixels), p.delay);
        } else {
          char name[32];
          std::snprintf(name, sizeof name, "/frame%04d.png", p.index + 1);
          failure = EncodePng(Bytes(p.pixels), p.width, p.height, &png);
          if (failure) failure = WriteBytes(path + name, png);
        }
        if (!failure) return false;
        if (progress && !progress(p.index + 1, format.frameCount)) {
          failure = FormatFailure(FormatStatus::kCancelled, "cancelled");
          return false;
        }
        return true;
      });
  if (!failure) return failure;
  if (!composed) return FormatFailure(FormatStatus::kTooLarge, "cannot compose the frames");
  if (!writer) return {};
  std::vector<std::uint8_t> bytes;
  if (FormatResult r = writer->Finish(&bytes); !r) return r;
  return WriteBytes(path, bytes);
}

FormatResult WriteFramePng(const CGifFrame& frame, const std::string& path) {
  if (frame.m_nWidth <= 0 || frame.m_nHeight <= 0)
    return FormatFailure(FormatStatus::kUnsupported, "empty frame");
  CFrameComposer composer;
  if (!composer.Reset(frame.m_nWidth, frame.m_nHeight, 0))
    return FormatFailure(FormatStatus::kTooLarge, "out of memory");
  // The drawer places a frame at its offset; here the frame is the whole picture.
  auto& placed = const_cast<CGifFrame&>(frame);
  const LONG left = placed.m_nLeft, top = placed.m_nTop;
  placed.m_nLeft = placed.m_nTop = 0;
  CDocFrameDrawer(TransparencyRule::kByIndex).Draw(composer, placed);
  placed.m_nLeft = left;
  placed.m_nTop = top;
  std::vector<std::uint8_t> png;
  if (FormatResult r = EncodePng(Bytes(composer.Pixels()), frame.m_nWidth, frame.m_nHeight, &png);
      !r)
    return r;
  return WriteBytes(path, png);
}
