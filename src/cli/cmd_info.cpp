// SPDX-License-Identifier: GPL-3.0-or-later
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/cli_io.h"
#include "cli/commands.h"
#include "formats/picture_stream.h"
#include "gif/gif_hash.h"
#include "gif/gif_reader.h"
#include "platform/file/file.h"
#include "platform/wintypes.h"

namespace {
// Describes an image file as text or as one JSON object. RunInfo picks the path: BMP files go to
// PrintBmpInfo, other recognised pictures and videos to PrintPictureInfo, and what remains is read
// as a GIF. A GIF is decoded whole, hashed on request, then given to PrintJson or PrintText, for
// which a null hash array means no hashes. The JSON is printed piece by piece straight to standard
// output, so each helper has to close what it opens.
void PrintJsonString(const std::vector<std::uint8_t>& bytes) {
  std::putchar('"');
  for (std::uint8_t c : bytes) {
    if (c == '"' || c == '\\')
      std::printf("\\%c", c);
    else if (c < 0x20 || c == 0x7F)
      std::printf("\\u%04x", c);
    else
      std::putchar(c);  // bytes from 0x80 on pass as they are (UTF-8 text stays readable)
  }
  std::putchar('"');
}

// Prints a complete array, "[]" for an empty list, so callers can place it right after a key.
void PrintJsonExtensions(const GIFEXTENSIONLIST& list) {
  std::printf("[");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const GIFEXTENSION& ext = list[i];
    const std::vector<std::uint8_t> payload = GifExtensionPayload(ext);
    // The comma goes before every element but the first, which leaves none dangling at the end.
    // The object stays open here because the label may add one more key.
    std::printf("%s{\"kind\":\"%s\",\"label\":%d,\"size\":%zu", i ? "," : "", GifExtensionKind(ext),
                ext.nLabel, payload.size());
    // Only application and comment blocks show content; any other is told by kind, label and
    // payload size alone.
    if (ext.nLabel == kGifLabelApplication) {
      const std::string id = GifApplicationId(ext);
      std::printf(",\"application\":");
      // The identifier is copied into a byte vector so that it passes through the same escaping as
      // comment text.
      PrintJsonString(std::vector<std::uint8_t>(id.begin(), id.end()));
    } else if (ext.nLabel == kGifLabelComment) {
      std::printf(",\"text\":");
      PrintJsonString(payload);
    }
    std::printf("}");
  }
  std::printf("]");
}

// hashes is null or holds one entry for each image, in the same order.
void PrintJson(const GIFREADRESULT& gif, const GIFIMAGEHASH* hashes) {
  std::printf("{\"width\":%d,\"height\":%d,\"loop\":%d,\"aspect\":%d,\"frames\":[",
              gif.nScreenWidth, gif.nScreenHeight, gif.nLoopCount, gif.nAspect);
  for (std::size_t i = 0; i < gif.images.size(); ++i) {
    const GIFREADIMAGE& im = gif.images[i];
    // bi points into the memory this lock holds, so it may be used only until the lock ends with
    // this pass of the loop.
    CGlobalLock lock(im.hDIB);
    const auto* bi = lock.as<BITMAPINFOHEADER>();
    std::printf(
        "%s{\"width\":%d,\"height\":%d,\"left\":%d,\"top\":%d,\"delay\":%d,"
        "\"disposal\":%d,\"transparent\":%d",
        i ? "," : "", static_cast<int>(bi->biWidth), static_cast<int>(bi->biHeight), im.nLeft,
        im.nTop, im.nDelay, im.nDisposal, im.nTransIndex);
    std::printf(",\"interlaced\":%s,\"extensions\":", im.bInterlaced ? "true" : "false");
    PrintJsonExtensions(im.extensions);
    // Written as quoted strings of 16 hex digits, padded with zeros: many JSON readers keep
    // numbers as doubles, which are exact only up to 2^53 and would lose digits of a 64-bit hash.
    if (hashes)
      std::printf(",\"pixels\":\"%016" PRIx64 "\",\"palette\":\"%016" PRIx64 "\"",
                  hashes[i].nPixels, hashes[i].nPalette);
    std::printf("}");
  }
  std::printf("],\"trailing\":");
  PrintJsonExtensions(gif.trailing);
  std::printf("}\n");
}

void PrintText(const std::string& path, const GIFREADRESULT& gif, const GIFIMAGEHASH* hashes) {
  std::printf("%s: %d x %d, %zu image%s, loop ", path.c_str(), gif.nScreenWidth, gif.nScreenHeight,
              gif.images.size(), gif.images.size() == 1 ? "" : "s");
  // Negative is no looping and 0 is endless; the JSON form prints the same number without the
  // words.
  if (gif.nLoopCount < 0)
    std::printf("none (play once)\n");
  else if (gif.nLoopCount == 0)
    std::printf("0 (forever)\n");
  else
    std::printf("%d\n", gif.nLoopCount);
  for (std::size_t i = 0; i < gif.images.size(); ++i) {
    const GIFREADIMAGE& im = gif.images[i];
    CGlobalLock lock(im.hDIB);
    const auto* bi = lock.as<BITMAPINFOHEADER>();
    // Images are numbered from 1 here, while hashes and the JSON array count from 0.
    std::printf("  image %zu: %d x %d at (%d, %d), delay %d, disposal %d, transparent %d", i + 1,
                static_cast<int>(bi->biWidth), static_cast<int>(bi->biHeight), im.nLeft, im.nTop,
                im.nDelay, im.nDisposal, im.nTransIndex);
    if (hashes)
      std::printf(", pixels %016" PRIx64 ", palette %016" PRIx64, hashes[i].nPixels,
                  hashes[i].nPalette);
    std::printf("\n");
  }
}

// What info tells of another format: the picture size, how many pictures and how long they
// show. A video is not decoded: its count is the estimate at the default sampling.
struct PictureSummary : CPictureSink {
  // Has to be set before the reading starts, because Begin decides by it.
  bool video = false;
  PictureStreamInfo info;
  int pictures = 0;
  long long durationCs = 0;
  bool Begin(const PictureStreamInfo& i) override {
    info = i;
    // Returning false for a video stops the reader once the stream's details are known, before any
    // picture is delivered.
    return !video;
  }
  bool Picture(const std::uint8_t*, int delayCs) override {
    ++pictures;
    // A negative delay counts as 0, so it cannot shorten the total.
    durationCs += delayCs < 0 ? 0 : delayCs;
    return true;
  }
};

int PrintPictureInfo(const CliArgs& args, const CliInput& in, ImageFormat format, bool json) {
  PictureSummary summary;
  summary.video = format == ImageFormat::kVideo;
  // The same object goes to the reader and supplies the rate printed below, so the estimated count
  // and the rate belong together.
  const VideoOptions sampling;
  const FormatResult r = ReadPictures(in.Path(), format, sampling, summary);
  // Begin's own stop comes back as kCancelled, which is the expected end for a video; any other
  // failure, or a cancelled read of a still format, is an error.
  if (!r && !(summary.video && r.status == FormatStatus::kCancelled))
    return CliFail(args, in.Name(), r.reason);
  // No picture of a video was delivered, so the counter is still 0 and the stream's own figure is
  // used.
  const int count = summary.video ? summary.info.frameCount : summary.pictures;
  if (json) {
    std::printf("{\"format\":\"%s\",\"width\":%d,\"height\":%d,\"pictures\":%d",
                ImageFormatName(format), summary.info.width, summary.info.height, count);
    // A video reports its sampling rate in place of the loop count and duration, neither of which
    // was gathered for it.
    if (summary.video)
      std::printf(",\"estimated\":true,\"fps\":%g}\n", sampling.fps);
    else
      std::printf(",\"loop\":%d,\"duration\":%lld}\n", summary.info.loopCount, summary.durationCs);
    return 0;
  }
  std::printf("%s: %s, %d x %d, ", in.Name().c_str(), ImageFormatName(format), summary.info.width,
              summary.info.height);
  if (summary.video) {
    std::printf("about %d pictures at %g a second (convert --fps)\n", count, sampling.fps);
  } else if (count == 1 && summary.durationCs == 0) {
    std::printf("1 picture\n");
  } else {
    // Reached for several pictures, or for a single one with a delay; a still picture has no time
    // or loop worth telling.
    std::printf("%d picture%s, %lld cs, loop ", count, count == 1 ? "" : "s", summary.durationCs);
    if (summary.info.loopCount < 0)
      std::printf("none (play once)\n");
    else if (summary.info.loopCount == 0)
      std::printf("0 (forever)\n");
    else
      std::printf("%d\n", summary.info.loopCount);
  }
  return 0;
}

int RunInfo(const CliArgs& args) {
  CliInput in(args);
  if (const int status = in.Open(args.Operands()[0])) return status;
  const bool json = args.Has("--json"), hash = args.Has("--hash");
  if (in.Kind() == CliFileKind::kBmp) return PrintBmpInfo(in, json);
  if (in.Kind() != CliFileKind::kGif) {
    // A name without a GIF or BMP extension may still turn out to be either. Those two and unknown
    // data fall through to the GIF reader, whose refusal then supplies the message.
    const ImageFormat format = DetectImageFormat(in.Path());
    if (format != ImageFormat::kGif && format != ImageFormat::kBmp &&
        format != ImageFormat::kUnknown) {
      if (hash) return args.UsageError("--hash is for GIF files");
      return PrintPictureInfo(args, in, format, json);
    }
  }
  GIFREADRESULT gif;
  if (!ReadGifFile(in.Path(), &gif)) return in.ReadFailed("GIF or BMP");
  // Comes before anything is printed, so under --strict a repaired file gives no description at
  // all.
  if (const int status = in.CheckRepairs()) return status;
  std::vector<GIFIMAGEHASH> hashes;
  if (hash) {
    // Sized to the image count up front, so hashes[i] always belongs to images[i], as both
    // printers expect.
    hashes.resize(gif.images.size());
    for (std::size_t i = 0; i < gif.images.size(); ++i)
      HashGifImage(gif.images[i].hDIB, &hashes[i]);
  }
  if (json)
    PrintJson(gif, hash ? hashes.data() : nullptr);
  else
    PrintText(in.Name(), gif, hash ? hashes.data() : nullptr);
  return 0;
}

const CliOption kInfoOptions[] = {
    {"--json", nullptr, nullptr, "print one JSON object instead of text"},
    {"--hash", nullptr, nullptr, "add each image's pixel and palette hashes"},
};
}  // namespace

const CliCommand kInfoCommand = {
    "info",
    "FILE",
    "screen size, loop count and every image's size, position, delay, disposal and transparency",
    "For a BMP file: its size, bits per pixel, compression and colours used. For PNG, APNG, "
    "JPEG, WebP and video: the format, the picture size, how many pictures and how long they show "
    "(a video's count is estimated for convert's default --fps 10).",
    kInfoOptions,
    1,
    1,
    RunInfo,
    "*.@(gif|GIF|bmp|BMP|png|PNG|apng|jpg|JPG|jpeg|webp|mp4|webm|mkv|mov|avi)",
};
