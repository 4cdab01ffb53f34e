// SPDX-License-Identifier: GPL-3.0-or-later
// Video through libavformat and libavcodec, sampled at a fixed rate: each decoded frame is held
// from its time stamp to the next frame's, and shown once for every sampling tick in that span.
// Only frames that some tick shows are converted and scaled.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "formats/av_reason.h"
#include "formats/format_limits.h"
#include "formats/picture_stream.h"

namespace {
// Opens a clip from a path or from memory, decodes its best video stream and hands a sink RGBA
// pictures at a constant rate. Both ways in fill a Session and go through OpenAndSample to
// CVideoSampler::Run, which reads packets and receives frames. A frame waits in held until the
// next one's time is known, since only then is it clear how many ticks it covers. The Session
// outlives the sampler and frees the libav objects when the call ends.
constexpr std::size_t kSwscaleSlack = 256;
constexpr int kIoBufferBytes = 64 * 1024;
// Delays are whole hundredths of a second, so at 100 each picture lasts 1. At a higher rate some
// delays would round to 0.
constexpr double kMaxFps = 100;

// Borrows the bytes, which must stay valid while libavformat reads. Both callbacks keep at between
// 0 and size.
struct MemoryInput {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
};

int ReadMemory(void* opaque, std::uint8_t* buf, int n) {
  auto* in = static_cast<MemoryInput*>(opaque);
  const std::size_t left = in->size - in->at;
  // The end has to be reported as AVERROR_EOF; libavformat does not take a count of 0 for it.
  if (left == 0) return AVERROR_EOF;
  const std::size_t take = std::min<std::size_t>(left, static_cast<std::size_t>(n));
  std::memcpy(buf, in->data + in->at, take);
  in->at += take;
  return static_cast<int>(take);
}

std::int64_t SeekMemory(void* opaque, std::int64_t offset, int whence) {
  auto* in = static_cast<MemoryInput*>(opaque);
  // A question about the total size, which must not move the position.
  if (whence == AVSEEK_SIZE) return static_cast<std::int64_t>(in->size);
  std::int64_t base = 0;
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
      base = 0;
      break;
    case SEEK_CUR:
      base = static_cast<std::int64_t>(in->at);
      break;
    case SEEK_END:
      base = static_cast<std::int64_t>(in->size);
      break;
    default:
      return -1;
  }
  // Refuses targets outside the data, without forming the sum first. With size 100 and position
  // 30, SEEK_CUR accepts offsets from -30 to 70; landing on 100 is allowed, and the next read
  // reports the end.
  if (offset > static_cast<std::int64_t>(in->size) - base || offset < -base) return -1;
  in->at = static_cast<std::size_t>(base + offset);
  return static_cast<std::int64_t>(in->at);
}

// Everything libav hands out, released in the right order on every path.
struct Session {
  AVFormatContext* fmt = nullptr;
  AVIOContext* io = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* sws = nullptr;
  AVFrame* frame = nullptr;
  AVFrame* held = nullptr;
  AVPacket* packet = nullptr;
  // The members may still be null after an early return, which the free functions accept. The
  // format context goes before the I/O it reads through. The buffer is freed through io because
  // libavformat may have replaced the one first given, and avio_context_free does not free it.
  ~Session() {
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_frame_free(&held);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&fmt);
    if (io) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
  }
};

class CVideoSampler {
 public:
  CVideoSampler(Session& s, const VideoOptions& o, CPictureSink& sink, AVStream* stream)
      : m_s(s), m_options(o), m_sink(sink), m_stream(stream) {}

  FormatResult Run();

 private:
  FormatResult Take(AVFrame* decoded);
  FormatResult EmitHeldUntil(double until);
  FormatResult Convert();
  // Times count from the clip's own start, which some containers put far from zero.
  double Seconds(std::int64_t ts) const {
    return static_cast<double>(ts) * av_q2d(m_stream->time_base) - m_origin;
  }
  // Worked out from the count rather than by adding up steps, so no error builds up: start 2 at 25
  // fps with 50 pictures emitted gives 4 seconds.
  double TickTime() const {
    return m_options.startSeconds + static_cast<double>(m_emitted) / m_options.fps;
  }

  Session& m_s;
  const VideoOptions& m_options;
  CPictureSink& m_sink;
  AVStream* m_stream;
  int m_width = 0, m_height = 0;
  double m_end = std::numeric_limits<double>::infinity();
  // m_heldConverted says that m_rgba shows the held frame. Once m_done is set, nothing more is
  // emitted and Run's loops end.
  bool m_haveHeld = false, m_heldConverted = false, m_done = false;
  double m_heldStart = 0, m_heldDuration = 0, m_origin = 0, m_clipEnd = 0;
  std::int64_t m_emitted = 0;
  std::vector<std::uint8_t> m_rgba;
};

FormatResult CVideoSampler::Convert() {
  AVFrame* f = m_s.held;
  // The context is reused while size and format stay the same and rebuilt when the stream changes
  // them, so the output keeps the size announced to the sink.
  m_s.sws = sws_getCachedContext(m_s.sws, f->width, f->height,
                                 static_cast<AVPixelFormat>(f->format), m_width, m_height,
                                 AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr, nullptr, nullptr);
  if (!m_s.sws) return FormatFailure(FormatStatus::kUnsupported, "cannot convert the pixel format");
  std::uint8_t* dst[4] = {m_rgba.data(), nullptr, nullptr, nullptr};
  int stride[4] = {m_width * 4, 0, 0, 0};
  if (sws_scale(m_s.sws, f->data, f->linesize, 0, f->height, dst, stride) != m_height)
    return FormatFailure(FormatStatus::kDamaged, "cannot convert a frame");
  // Video has no transparency; a format with alpha keeps it, others come out opaque.
  m_heldConverted = true;
  return {};
}

// Emits the held frame for each tick before the given time. At 10 fps from 0, a frame held until
// 0.25 is shown at 0, 0.1 and 0.2; one that ends before the next tick is never converted. A frame
// that starts after the current tick still fills it, so a late first frame leaves no gap.
FormatResult CVideoSampler::EmitHeldUntil(double until) {
  while (!m_done && TickTime() < until) {
    if (TickTime() >= m_end) {
      m_done = true;
      break;
    }
    if (!m_heldConverted)
      if (FormatResult r = Convert(); !r) return r;
    // Checked again for each picture, because the estimate made in Run may be unknown or too low.
    if (!PicturesFitBudget(m_width, m_height, m_emitted + 1))
      return FormatFailure(FormatStatus::kTooLarge, "clip too long for the memory budget");
    // Delays from rounded tick times, so they add up to the clip's length.
    const auto at = [this](std::int64_t k) {
      // At 30 fps the ticks round to 0, 3, 7 and 10, so the delays are 3, 4 and 3.
      return static_cast<std::int64_t>(std::llround(static_cast<double>(k) * 100 / m_options.fps));
    };
    const int delay = static_cast<int>(at(m_emitted + 1) - at(m_emitted));
    if (!m_sink.Picture(m_rgba.data(), delay))
      return FormatFailure(FormatStatus::kCancelled, "cancelled");
    ++m_emitted;
  }
  return {};
}

FormatResult CVideoSampler::Take(AVFrame* decoded) {
  std::int64_t ts = decoded->best_effort_timestamp;
  // A frame without a time stamp is taken to start where the held one ends.
  double start = ts == AV_NOPTS_VALUE ? m_heldStart + m_heldDuration : Seconds(ts);
  if (m_haveHeld) {
    if (FormatResult r = EmitHeldUntil(start); !r) return r;
  }
  // The old frame is emitted before this point, as its pixels go here. av_frame_move_ref does not
  // release what its target holds, so without the unref that would leak; it leaves the decoded
  // frame empty for the next receive.
  av_frame_unref(m_s.held);
  av_frame_move_ref(m_s.held, decoded);
  m_haveHeld = true;
  m_heldConverted = false;
  m_heldStart = start;
  m_heldDuration = m_s.held->pkt_duration > 0 ? Seconds(m_s.held->pkt_duration) : 0;
  if (m_heldDuration <= 0) {
    // One period of the average rate, so 25/1 gives 0.04 seconds; the same 0.04 stands in when the
    // rate is unknown.
    const AVRational rate = m_stream->avg_frame_rate;
    m_heldDuration = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 0.04;
  }
  return {};
}

FormatResult CVideoSampler::Run() {
  const AVCodecParameters* par = m_stream->codecpar;
  if (m_s.fmt->start_time != AV_NOPTS_VALUE)
    m_origin = static_cast<double>(m_s.fmt->start_time) / AV_TIME_BASE;
  if (par->width <= 0 || par->height <= 0)
    return FormatFailure(FormatStatus::kDamaged, "video without a picture size");
  m_width = m_options.width > 0 ? m_options.width : par->width;
  // Keeps the coded proportions: 1920x1080 at width 640 gives 360. The half rounds to nearest, and
  // the limits are applied before the cast so that it cannot overflow.
  const double scaledH = static_cast<double>(par->height) * m_width / par->width;
  m_height = static_cast<int>(std::max(1.0, std::min(scaledH + 0.5, 65535.0)));
  if (m_width > 65535) return FormatFailure(FormatStatus::kTooLarge, "picture too large");
  if (m_options.durationSeconds > 0) m_end = m_options.startSeconds + m_options.durationSeconds;

  double length = m_options.durationSeconds;
  if (m_s.fmt->duration > 0) m_clipEnd = static_cast<double>(m_s.fmt->duration) / AV_TIME_BASE;
  // The estimate uses the shorter of the asked length and what is left of the clip. A 10 second
  // clip from 8 with 5 asked leaves 2, which is 50 pictures at 25 fps. With neither length known
  // it becomes -1.
  if (m_s.fmt->duration > 0) {
    const double total =
        static_cast<double>(m_s.fmt->duration) / AV_TIME_BASE - m_options.startSeconds;
    if (length <= 0 || total < length) length = std::max(total, 0.0);
  }
  const std::int64_t estimate =
      length > 0 ? static_cast<std::int64_t>(std::ceil(length * m_options.fps)) : -1;
  if (!PicturesFitBudget(m_width, m_height, estimate))
    return FormatFailure(FormatStatus::kTooLarge,
                         "clip too long or too large for the memory budget");
  // libswscale's vector loops read and write a little past the last row's end.
  m_rgba.resize(static_cast<std::size_t>(m_width) * m_height * 4 + kSwscaleSlack);

  PictureStreamInfo info;
  info.width = m_width;
  info.height = m_height;
  info.frameCount = estimate > 0 && estimate < 0x7FFFFFFF ? static_cast<int>(estimate) : -1;
  info.loopCount = 0;
  if (!m_sink.Begin(info)) return FormatFailure(FormatStatus::kCancelled, "cancelled");

  // The target is in AV_TIME_BASE units on the container's own clock, so the origin is added back.
  // It is also the upper limit, so the seek lands at or before the start and the frame covering
  // the first tick is not missed.
  if (m_options.startSeconds > 0) {
    const auto target =
        static_cast<std::int64_t>((m_options.startSeconds + m_origin) * AV_TIME_BASE);
    // A file that cannot seek is read from its beginning; the held-frame rule skips the rest.
    avformat_seek_file(m_s.fmt, -1, std::numeric_limits<std::int64_t>::min(), target, target, 0);
  }

  bool draining = false;
  while (!m_done) {
    if (!draining) {
      int rc = av_read_frame(m_s.fmt, m_s.packet);
      if (rc == AVERROR_EOF) {
        draining = true;
        // A null packet starts draining: the decoder gives out the frames it still holds back,
        // then reports AVERROR_EOF.
        avcodec_send_packet(m_s.codec, nullptr);
      } else if (rc < 0) {
        return FormatFailure(FormatStatus::kDamaged, AvReason(rc));
      } else {
        if (m_s.packet->stream_index != m_stream->index) {
          av_packet_unref(m_s.packet);
          continue;
        }
        rc = avcodec_send_packet(m_s.codec, m_s.packet);
        av_packet_unref(m_s.packet);
        // A packet the decoder finds invalid is skipped, so one broken spot does not end the whole
        // clip.
        if (rc < 0 && rc != AVERROR(EAGAIN) && rc != AVERROR_INVALIDDATA)
          return FormatFailure(FormatStatus::kDamaged, AvReason(rc));
      }
    }
    // Takes out all ready frames before the next packet is sent, since a decoder with a full
    // output refuses new input.
    for (;;) {
      int rc = avcodec_receive_frame(m_s.codec, m_s.frame);
      if (rc == AVERROR(EAGAIN)) break;
      if (rc == AVERROR_EOF) {
        // The last frame lasts until the clip's end where the container says it; its own
        // duration is often a guess.
        if (m_haveHeld)
          if (FormatResult r = EmitHeldUntil(std::max(m_heldStart + m_heldDuration, m_clipEnd)); !r)
            return r;
        m_done = true;
        break;
      }
      if (rc < 0) return FormatFailure(FormatStatus::kDamaged, AvReason(rc));
      if (FormatResult r = Take(m_s.frame); !r) return r;
      if (m_done) break;
    }
  }
  // Happens, for example, when the chosen start lies past the end of the clip.
  if (m_emitted == 0)
    return FormatFailure(FormatStatus::kDamaged, "no pictures in the chosen part of the clip");
  return {};
}

FormatResult OpenAndSample(Session& s, const VideoOptions& options, CPictureSink& sink) {
  // Written as a negated range so that a NaN rate fails too, as its comparisons are all false.
  if (!(options.fps > 0 && options.fps <= kMaxFps) || options.startSeconds < 0 ||
      options.durationSeconds < 0 || options.width < 0)
    return FormatFailure(FormatStatus::kUnsupported, "bad sampling options");
  if (int rc = avformat_find_stream_info(s.fmt, nullptr); rc < 0)
    return FormatFailure(FormatStatus::kDamaged, AvReason(rc));
  const AVCodec* decoder = nullptr;
  const int index = av_find_best_stream(s.fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (index == AVERROR_STREAM_NOT_FOUND)
    return FormatFailure(FormatStatus::kUnsupported, "no video stream");
  if (index < 0) return FormatFailure(FormatStatus::kUnsupported, AvReason(index));
  AVStream* stream = s.fmt->streams[index];
  s.codec = avcodec_alloc_context3(decoder);
  s.frame = av_frame_alloc();
  s.held = av_frame_alloc();
  s.packet = av_packet_alloc();
  // One check is enough for the four allocations, because the Session frees those that succeeded.
  if (!s.codec || !s.frame || !s.held || !s.packet)
    return FormatFailure(FormatStatus::kTooLarge, "out of memory");
  // The decoder needs the stream's size and extra data before it is opened.
  if (int rc = avcodec_parameters_to_context(s.codec, stream->codecpar); rc < 0)
    return FormatFailure(FormatStatus::kUnsupported, AvReason(rc));
  // Frame threads make decoding faster and leave its output as it is.
  s.codec->thread_count = 0;
  if (int rc = avcodec_open2(s.codec, decoder, nullptr); rc < 0)
    return FormatFailure(FormatStatus::kUnsupported, AvReason(rc));
  return CVideoSampler(s, options, sink, stream).Run();
}

void QuietLibav() {
  // The log level is global to the process; a static initialiser sets it once, even when several
  // threads arrive together.
  static const bool once = [] {
    av_log_set_level(AV_LOG_QUIET);
    return true;
  }();
  (void)once;
}
}  // namespace

bool LooksLikeVideo(const std::uint8_t* data, std::size_t size) {
  // The probe takes its size as an int, and the half leaves ample room for the padding.
  if (size == 0 || size > static_cast<std::size_t>(std::numeric_limits<int>::max()) / 2)
    return false;
  QuietLibav();
  // The probes read a little past the end: libavformat asks for zeroed padding there.
  std::vector<std::uint8_t> padded(size + AVPROBE_PADDING_SIZE, 0);
  std::memcpy(padded.data(), data, size);
  AVProbeData probe{};
  probe.filename = "";
  probe.buf = padded.data();
  probe.buf_size = static_cast<int>(size);
  int score = 0;
  const AVInputFormat* format = av_probe_input_format3(&probe, 1, &score);
  // The score must beat what a matching file extension alone would earn, so weak guesses are
  // refused.
  if (!format || score <= AVPROBE_SCORE_EXTENSION) return false;
  const std::string name = format->name;
  // Formats named like png_pipe are libavformat's still image readers, not video. The length test
  // comes first because size() - 5 would wrap around for a short name such as avi.
  return name.size() < 5 || name.compare(name.size() - 5, 5, "_pipe") != 0;
}

FormatResult ReadVideoPictures(const std::string& path, const VideoOptions& options,
                               CPictureSink& sink) {
  QuietLibav();
  Session s;
  if (int rc = avformat_open_input(&s.fmt, path.c_str(), nullptr, nullptr); rc < 0)
    return FormatFailure(FormatStatus::kCannotOpen, AvReason(rc));
  return OpenAndSample(s, options, sink);
}

FormatResult ReadVideoPicturesFromMemory(const std::uint8_t* data, std::size_t size,
                                         const VideoOptions& options, CPictureSink& sink) {
  QuietLibav();
  Session s;
  MemoryInput input{data, size};
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferBytes));
  if (!buffer) return FormatFailure(FormatStatus::kTooLarge, "out of memory");
  s.io = avio_alloc_context(buffer, kIoBufferBytes, 0, &input, ReadMemory, nullptr, SeekMemory);
  // Without a context nobody else owns the buffer yet. Once it exists, the Session frees both.
  if (!s.io) {
    av_free(buffer);
    return FormatFailure(FormatStatus::kTooLarge, "out of memory");
  }
  s.fmt = avformat_alloc_context();
  if (!s.fmt) return FormatFailure(FormatStatus::kTooLarge, "out of memory");
  // Must be set before the open call, which otherwise would try to open a file by name.
  s.fmt->pb = s.io;
  s.fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
  // On failure avformat_open_input frees the context but leaves the custom I/O to us.
  if (int rc = avformat_open_input(&s.fmt, nullptr, nullptr, nullptr); rc < 0)
    return FormatFailure(FormatStatus::kCannotOpen, AvReason(rc));
  return OpenAndSample(s, options, sink);
}
