// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Readers of other formats than GIF and BMP. Each turns a file into a stream of shown pictures:
// full-canvas RGBA (straight alpha, rows top-down, 4 bytes a pixel, no padding), each with the
// time it is shown. Nothing is kept by the reader once a picture has been handed on, so memory
// stays at a few canvases whatever the length of the animation or clip.

#include <cstdint>
#include <string>

enum class ImageFormat { kUnknown, kGif, kBmp, kPng, kApng, kJpeg, kWebp, kVideo };

// "gif", "bmp", "png", "apng", "jpeg", "webp", "video" (or "unknown").
const char* ImageFormatName(ImageFormat format);

// The format by the file's first bytes; a file no image signature matches is a video when its
// extension is one of the container formats or libavformat recognises a container in its first
// bytes (a clip piped in has no name), otherwise unknown. An APNG is told apart from a still PNG
// by its acTL chunk.
ImageFormat DetectImageFormat(const std::string& path);
ImageFormat DetectImageFormatFromBytes(const std::uint8_t* data, std::size_t size);
// Extensions the readers take, for file dialogs: "png", "jpg", ..., lower case.
const char* const* ReadableExtensions();
bool IsVideoExtension(const std::string& lowerExtension);
// Whether libavformat is sure these first bytes of a file begin a media container. Single
// pictures (its image demuxers) do not count.
bool LooksLikeVideo(const std::uint8_t* data, std::size_t size);

struct PictureStreamInfo {
  int width = 0;
  int height = 0;
  int frameCount = -1;  // pictures to come; an estimate for video, -1 when unknown
  // As a GIF's looping block counts: -1 play once, 0 forever, n repeats after the first play.
  int loopCount = -1;
};

// Where the pictures go. Returning false from either call stops the reader, which then
// reports kCancelled.
class CPictureSink {
 public:
  virtual ~CPictureSink() = default;
  virtual bool Begin(const PictureStreamInfo& info) = 0;
  // `rgba` holds info.width x info.height pixels and is valid only during the call. A still
  // image has no timing of its own: its delay is -1.
  virtual bool Picture(const std::uint8_t* rgba, int delayCs) = 0;
};

struct VideoOptions {
  double fps = 10;             // pictures sampled a second
  double startSeconds = 0;     // where the cut begins
  double durationSeconds = 0;  // 0: to the end
  int width = 0;               // 0: the clip's width; the height keeps the aspect ratio
};

enum class FormatStatus { kOk, kCannotOpen, kUnsupported, kDamaged, kTooLarge, kCancelled };

struct FormatResult {
  FormatStatus status = FormatStatus::kOk;
  std::string reason;  // the library's words where it gave any
  explicit operator bool() const { return status == FormatStatus::kOk; }
};

FormatResult FormatFailure(FormatStatus status, std::string reason);

// Reads any format of the list above except GIF and BMP, which the image core reads.
FormatResult ReadPictures(const std::string& path, ImageFormat format, const VideoOptions& video,
                          CPictureSink& sink);

// One reader each; `data` stays the caller's.
FormatResult ReadPngPictures(const std::uint8_t* data, std::size_t size, CPictureSink& sink);
FormatResult ReadJpegPictures(const std::uint8_t* data, std::size_t size, CPictureSink& sink);
FormatResult ReadWebpPictures(const std::uint8_t* data, std::size_t size, CPictureSink& sink);
FormatResult ReadVideoPictures(const std::string& path, const VideoOptions& options,
                               CPictureSink& sink);
// Video from memory (the fuzzer's way in): the bytes go through a custom I/O context.
FormatResult ReadVideoPicturesFromMemory(const std::uint8_t* data, std::size_t size,
                                         const VideoOptions& options, CPictureSink& sink);
