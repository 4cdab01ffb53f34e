// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/picture_stream.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/memory/memory_budget.h"

namespace {
// Tells a file's format from its first bytes, falling back on its extension and then on
// libavformat's probe, and routes the file to the matching reader. DetectImageFormat reads only
// the head of the file, while ReadPictures loads still and animated images whole, within the
// memory budget, and passes the bytes on. Video goes to its reader by path and is not loaded here.
// Failures travel back as a FormatResult made by FormatFailure.
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kPngChunkHeader = 8;

// The null at the end is the only mark of length for callers of ReadableExtensions, so it must
// stay last.
const char* const kReadable[] = {"gif",  "bmp", "png", "apng", "jpg", "jpeg", "jpe",  "jfif",
                                 "webp", "mp4", "m4v", "webm", "mkv", "mov",  "avi",  "mpg",
                                 "mpeg", "ogv", "flv", "wmv",  "ts",  "3gp",  nullptr};
// These entries also stand in kReadable; a new container extension belongs in both lists.
const char* const kVideo[] = {"mp4",  "m4v", "webm", "mkv", "mov", "avi", "mpg",
                              "mpeg", "ogv", "flv",  "wmv", "ts",  "3gp"};

std::uint32_t Be32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// An acTL before the first IDAT makes a PNG animated.
bool PngHasAnimationControl(const std::uint8_t* data, std::size_t size) {
  // The caller must have matched the whole signature: with fewer than 8 bytes, `size - at` would
  // wrap around.
  std::size_t at = sizeof kPngSignature;
  while (size - at >= kPngChunkHeader) {
    const std::uint32_t length = Be32(data + at);
    const std::uint8_t* type = data + at + 4;
    if (!std::memcmp(type, "acTL", 4)) return true;
    if (!std::memcmp(type, "IDAT", 4) || !std::memcmp(type, "IEND", 4)) return false;
    // The data and its 4-byte CRC must both fit in what is left. Subtracting from the remainder,
    // in this order, keeps a huge claimed length from overflowing a sum.
    if (length > size - at - kPngChunkHeader || size - at - kPngChunkHeader - length < 4)
      return false;
    // A 13-byte IHDR at offset 8 puts the next chunk at 8 + 8 + 13 + 4 = 33.
    at += kPngChunkHeader + length + 4;
  }
  return false;
}

// Returns the text after the last dot in lower case, so "clip.tar.MP4" gives "mp4". A dot before
// the last slash belongs to a directory: "a.b/c" gives an empty string.
std::string LowerExtension(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot + 1);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char above 127 may be.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The whole file, within the memory budget; kOk or why not.
FormatResult ReadWholeFile(const std::string& path, std::vector<std::uint8_t>* bytes) {
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) return FormatFailure(FormatStatus::kCannotOpen, std::strerror(errno));
  if (std::fseek(file.get(), 0, SEEK_END) != 0)
    return FormatFailure(FormatStatus::kCannotOpen, std::strerror(errno));
  const long length = std::ftell(file.get());
  if (length < 0) return FormatFailure(FormatStatus::kCannotOpen, std::strerror(errno));
  // Checked before the resize, so an oversized file is refused without allocating for it.
  if (!FitsMemoryBudget(static_cast<std::uint64_t>(length)))
    return FormatFailure(FormatStatus::kTooLarge, "file larger than the memory budget");
  std::rewind(file.get());
  bytes->resize(static_cast<std::size_t>(length));
  // An empty file skips the read and succeeds with no bytes; rejecting it is left to the format's
  // reader.
  if (length > 0 && std::fread(bytes->data(), 1, bytes->size(), file.get()) != bytes->size())
    return FormatFailure(FormatStatus::kCannotOpen, "read error");
  return {};
}
}  // namespace

FormatResult FormatFailure(FormatStatus status, std::string reason) {
  FormatResult r;
  r.status = status;
  r.reason = std::move(reason);
  return r;
}

const char* ImageFormatName(ImageFormat format) {
  switch (format) {
    case ImageFormat::kGif:
      return "gif";
    case ImageFormat::kBmp:
      return "bmp";
    case ImageFormat::kPng:
      return "png";
    case ImageFormat::kApng:
      return "apng";
    case ImageFormat::kJpeg:
      return "jpeg";
    case ImageFormat::kWebp:
      return "webp";
    case ImageFormat::kVideo:
      return "video";
    case ImageFormat::kUnknown:
      break;
  }
  return "unknown";
}

const char* const* ReadableExtensions() {
  return kReadable;
}

bool IsVideoExtension(const std::string& lowerExtension) {
  return std::any_of(std::begin(kVideo), std::end(kVideo),
                     [&](const char* e) { return lowerExtension == e; });
}

// Each test checks the size before it touches the bytes, so short or empty input ends as kUnknown.
ImageFormat DetectImageFormatFromBytes(const std::uint8_t* data, std::size_t size) {
  if (size >= 6 && (!std::memcmp(data, "GIF87a", 6) || !std::memcmp(data, "GIF89a", 6)))
    return ImageFormat::kGif;
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') return ImageFormat::kBmp;
  if (size >= sizeof kPngSignature && !std::memcmp(data, kPngSignature, sizeof kPngSignature))
    return PngHasAnimationControl(data, size) ? ImageFormat::kApng : ImageFormat::kPng;
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return ImageFormat::kJpeg;
  if (size >= 12 && !std::memcmp(data, "RIFF", 4) && !std::memcmp(data + 8, "WEBP", 4))
    return ImageFormat::kWebp;
  return ImageFormat::kUnknown;
}

ImageFormat DetectImageFormat(const std::string& path) {
  // Enough for a PNG's chunks up to its first IDAT in any file seen in practice.
  std::uint8_t head[64 * 1024];
  std::size_t got = 0;
  // A file that cannot be opened is kUnknown, even when its extension is a known one.
  if (FilePtr file{std::fopen(path.c_str(), "rb")})
    got = std::fread(head, 1, sizeof head, file.get());
  else
    return ImageFormat::kUnknown;
  const ImageFormat byBytes = DetectImageFormatFromBytes(head, got);
  // A signature wins over the name: a PNG called "a.mp4" is still read as a PNG.
  if (byBytes != ImageFormat::kUnknown) return byBytes;
  const std::string ext = LowerExtension(path);
  // A BMP without its file header has no signature: the extension is all there is.
  if (ext == "bmp") return ImageFormat::kBmp;
  // The extension is tried first, so libavformat probes the bytes only when the name does not
  // settle it.
  if (IsVideoExtension(ext) || LooksLikeVideo(head, got)) return ImageFormat::kVideo;
  return ImageFormat::kUnknown;
}

FormatResult ReadPictures(const std::string& path, ImageFormat format, const VideoOptions& video,
                          CPictureSink& sink) {
  if (format == ImageFormat::kVideo) return ReadVideoPictures(path, video, sink);
  std::vector<std::uint8_t> bytes;
  // Formats with no reader here, GIF and BMP among them, are turned away before the file is read.
  switch (format) {
    case ImageFormat::kPng:
    case ImageFormat::kApng:
    case ImageFormat::kJpeg:
    case ImageFormat::kWebp:
      break;
    default:
      return FormatFailure(FormatStatus::kUnsupported, "not a supported format");
  }
  if (FormatResult r = ReadWholeFile(path, &bytes); !r) return r;
  if (format == ImageFormat::kJpeg) return ReadJpegPictures(bytes.data(), bytes.size(), sink);
  if (format == ImageFormat::kWebp) return ReadWebpPictures(bytes.data(), bytes.size(), sink);
  // Still and animated PNGs share this call; the reader looks for acTL again in the whole file, so
  // its choice does not hang on which of the two was passed.
  return ReadPngPictures(bytes.data(), bytes.size(), sink);
}
