// SPDX-License-Identifier: GPL-3.0-or-later
#include "anim/doc_export.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "anim/doc_frames.h"
#include "platform/file/file.h"

namespace {
// errno gives the reason for a failure; when it is 0, EIO is reported so that the message still
// names an error.
FormatResult WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  CSafeFileWriter file;
  if (!file.Create(path)) return FormatFailure(FormatStatus::kCannotOpen, std::strerror(errno));
  if (!file.Write(bytes.data(), bytes.size()) || !file.Commit())
    return FormatFailure(FormatStatus::kCannotOpen, std::strerror(errno ? errno : EIO));
  // A default FormatResult means success; callers test !r for failure.
  return {};
}

// A folder of PNGs appears whole or not at all: the pictures are written into a hidden folder
// inside it and moved into place once every one is there. A folder made for them goes again
// when the export fails or is cancelled.
class CFrameFolder {
 public:
  // Runs on every way out of the export. The staging folder must go first, since it lies inside
  // m_path and a folder is removed only when empty. If Open was never called, as for the
  // single-file formats, nothing happens. The error_code overloads keep failures here from
  // throwing.
  ~CFrameFolder() {
    std::error_code ec;
    if (!m_staging.empty()) std::filesystem::remove_all(m_staging, ec);
    if (m_made && !m_committed) std::filesystem::remove(m_path, ec);  // only when empty
  }

  FormatResult Open(const std::string& path) {
    m_path = path;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return FormatFailure(FormatStatus::kCannotOpen, "not a folder");
    } else {
      // Makes one level only, so the parent must exist. A folder that was already there leaves
      // m_made false and is never removed.
      if (mkdir(path.c_str(), 0777) != 0)
        return FormatFailure(FormatStatus::kCannotOpen, std::strerror(errno));
      m_made = true;
    }
    std::string pattern = path + "/.export-XXXXXX";
    // mkdtemp replaces the six X's in place, so pattern then holds the real name. Being inside the
    // target, the folder is normally on the same file system, which rename needs.
    if (!mkdtemp(pattern.data()))
      return FormatFailure(FormatStatus::kCannotOpen, std::strerror(errno));
    // Set only once the folder exists, so the destructor never deletes one that was not made here.
    m_staging = pattern;
    return {};
  }

  FormatResult Add(int index, const std::vector<std::uint8_t>& png) {
    char name[32];
    // Names count from 1: index 0 gives frame0001.png. Four digits are a minimum, so index 9999
    // gives frame10000.png.
    std::snprintf(name, sizeof name, "frame%04d.png", index + 1);
    const std::string staged = m_staging + "/" + name;
    FilePtr file{std::fopen(staged.c_str(), "wb")};
    if (!file) return FormatFailure(FormatStatus::kCannotOpen, std::strerror(errno));
    errno = 0;
    // fclose is checked because buffered data may fail only when flushed. release() keeps the
    // FilePtr from closing twice; after a short write it is not reached, and the FilePtr closes
    // the file.
    if (std::fwrite(png.data(), 1, png.size(), file.get()) != png.size() ||
        std::fclose(file.release()) != 0)
      return FormatFailure(FormatStatus::kCannotOpen, std::strerror(errno ? errno : EIO));
    m_names.emplace_back(name);
    return {};
  }

  FormatResult Commit() {
    // rename replaces a file of the same name in the target; other files there are left alone.
    for (const std::string& name : m_names)
      if (std::rename((m_staging + "/" + name).c_str(), (m_path + "/" + name).c_str()) != 0)
        return FormatFailure(FormatStatus::kCannotOpen, std::strerror(errno));
    m_committed = true;
    return {};
  }

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const {
      if (f) std::fclose(f);
    }
  };
  using FilePtr = std::unique_ptr<std::FILE, FileCloser>;
  std::string m_path, m_staging;
  std::vector<std::string> m_names;
  bool m_made = false;
  bool m_committed = false;
};

// Relies on Rgba holding R, G, B, A in memory order, so the canvas goes to the encoders without a
// copy.
const std::uint8_t* Bytes(const Rgba* pixels) {
  return reinterpret_cast<const std::uint8_t*>(pixels);
}
}  // namespace

// The match is exact, case included: "PNG" is not found. On false, *format is left untouched.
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

// For kPng, path names a folder and each picture is a file in it; for the others it names one
// file.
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

  // Stays null for kPng only; the code below tests it to tell folder output from a single file.
  std::unique_ptr<CAnimationWriter> writer;
  CFrameFolder folder;
  switch (options.format) {
    case ExportFormat::kPng:
      if (FormatResult r = folder.Open(path); !r) return r;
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

  // The callback can only answer go on or stop, so the reason for stopping is kept here.
  FormatResult failure;
  std::vector<std::uint8_t> png;
  // Transparent where files are: by index, over a transparent canvas, as browsers show them.
  const bool composed =
      ComposeDocumentFrames(doc, 0, TransparencyRule::kByIndex, [&](const ShownPicture& p) {
        if (writer) {
          failure = writer->Add(Bytes(p.pixels), p.delay);
        } else {
          failure = EncodePng(Bytes(p.pixels), p.width, p.height, &png);
          if (failure) failure = folder.Add(p.index, png);
        }
        if (!failure) return false;
        // Reported after the picture is stored, as a count from 1. An empty progress function is
        // allowed; returning false cancels.
        if (progress && !progress(p.index + 1, format.frameCount)) {
          failure = FormatFailure(FormatStatus::kCancelled, "cancelled");
          return false;
        }
        return true;
      });
  // Tested before composed, so an encoder error or a cancel keeps its own reason instead of being
  // reported as a composing failure.
  if (!failure) return failure;
  if (!composed) return FormatFailure(FormatStatus::kTooLarge, "cannot compose the frames");
  if (!writer) return folder.Commit();
  std::vector<std::uint8_t> bytes;
  // The animation is gathered in memory, so path is not touched until encoding has succeeded.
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
  // On a canvas of the frame's own size an offset would clip it: a 20 × 10 frame at (30, 40) would
  // fall wholly outside.
  placed.m_nLeft = placed.m_nTop = 0;
  CDocFrameDrawer(TransparencyRule::kByIndex).Draw(composer, placed);
  // Put back before encoding, so the returns below leave the caller's frame as it was.
  placed.m_nLeft = left;
  placed.m_nTop = top;
  std::vector<std::uint8_t> png;
  if (FormatResult r = EncodePng(Bytes(composer.Pixels()), frame.m_nWidth, frame.m_nHeight, &png);
      !r)
    return r;
  return WriteBytes(path, png);
}
