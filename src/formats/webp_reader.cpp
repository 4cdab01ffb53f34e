// SPDX-License-Identifier: GPL-3.0-or-later
// WebP, still and animated, through libwebp's animation decoder, which composes frames with
// their blending and disposal and also takes a still file as one frame.

#include <webp/decode.h>
#include <webp/demux.h>

#include "formats/format_limits.h"
#include "formats/picture_stream.h"

namespace {
// Decodes a WebP file held in memory and passes each composed picture to a sink with its delay in
// hundredths of a second. The header is checked first, then the container is opened briefly for
// its size and frame count, and only a picture set within the memory budget reaches the decoder.
// The guard struct deletes the decoder on each way out, including when the sink cancels.
struct AnimDecoder {
  WebPAnimDecoder* dec = nullptr;
  ~AnimDecoder() { WebPAnimDecoderDelete(dec); }
};

const char* VP8StatusText(VP8StatusCode code) {
  switch (code) {
    case VP8_STATUS_OUT_OF_MEMORY:
      return "out of memory";
    case VP8_STATUS_INVALID_PARAM:
      return "invalid parameter";
    case VP8_STATUS_BITSTREAM_ERROR:
      return "bitstream error";
    case VP8_STATUS_UNSUPPORTED_FEATURE:
      return "unsupported feature";
    case VP8_STATUS_NOT_ENOUGH_DATA:
      return "not enough data (truncated file)";
    default:
      return "cannot decode";
  }
}
}  // namespace

FormatResult ReadWebpPictures(const std::uint8_t* data, std::size_t size, CPictureSink& sink) {
  WebPBitstreamFeatures features;
  if (VP8StatusCode status = WebPGetFeatures(data, size, &features); status != VP8_STATUS_OK)
    return FormatFailure(FormatStatus::kDamaged, VP8StatusText(status));

  // Only points at the caller's bytes, and the decoder goes on reading from them, so they must
  // stay valid until the last frame.
  WebPData webp{data, size};
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options))
    return FormatFailure(FormatStatus::kUnsupported, "libwebp version mismatch");
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;
  // The demuxer under the decoder checks the container and every frame's place on the canvas.
  WebPDemuxer* demux = WebPDemux(&webp);
  if (!demux) return FormatFailure(FormatStatus::kDamaged, "damaged or truncated WebP container");
  const int canvasW = static_cast<int>(WebPDemuxGetI(demux, WEBP_FF_CANVAS_WIDTH));
  const int canvasH = static_cast<int>(WebPDemuxGetI(demux, WEBP_FF_CANVAS_HEIGHT));
  const std::uint32_t frames = WebPDemuxGetI(demux, WEBP_FF_FRAME_COUNT);
  WebPDemuxDelete(demux);
  // Comes before the decoder is made, because creating it allocates whole canvases of the size the
  // file claims.
  if (!PicturesFitBudget(canvasW, canvasH, frames))
    return FormatFailure(FormatStatus::kTooLarge, "image too large");

  AnimDecoder d;
  d.dec = WebPAnimDecoderNew(&webp, &options);
  if (!d.dec) return FormatFailure(FormatStatus::kDamaged, "cannot decode WebP");
  WebPAnimInfo anim;
  if (!WebPAnimDecoderGetInfo(d.dec, &anim))
    return FormatFailure(FormatStatus::kDamaged, "cannot decode WebP");
  PictureStreamInfo info;
  info.width = static_cast<int>(anim.canvas_width);
  info.height = static_cast<int>(anim.canvas_height);
  info.frameCount = static_cast<int>(anim.frame_count);
  info.loopCount = LoopCountFromPlays(anim.loop_count);
  if (!sink.Begin(info)) return FormatFailure(FormatStatus::kCancelled, "cancelled");
  const bool still = !features.has_animation;
  int shownCs = 0, count = 0;
  while (WebPAnimDecoderHasMoreFrames(d.dec)) {
    std::uint8_t* buf = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(d.dec, &buf, &timestamp))
      return FormatFailure(FormatStatus::kDamaged, "damaged or truncated WebP frame");
    // Delays follow the end times, so rounding never adds up over a long animation.
    const int endCs = (timestamp + 5) / 10;
    // Time stamps of 33, 67 and 100 ms round to 3, 7 and 10, so the delays are 3, 4 and 3 and
    // their sum stays right. A still picture has no duration and gets -1.
    const int delay = still ? -1 : endCs - shownCs;
    shownCs = endCs;
    // The buffer belongs to the decoder, which reuses it for the next frame, so the sink may read
    // it only during this call.
    if (!sink.Picture(buf, delay)) return FormatFailure(FormatStatus::kCancelled, "cancelled");
    ++count;
  }
  // The loop can end without a single picture, and that is reported as damage even though Begin
  // has already been called.
  if (count == 0) return FormatFailure(FormatStatus::kDamaged, "no frames");
  return {};
}
