// SPDX-License-Identifier: GPL-3.0-or-later
// H.264 in MP4 through libavcodec's libx264 encoder and libavformat's muxer, written into
// memory (the muxer seeks back to finish its index) so the caller saves the file atomically.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <map>

#include "formats/av_reason.h"
#include "formats/picture_writers.h"

namespace {
// Encodes shown pictures as H.264 and muxes them into an MP4 held in memory. The first Add runs
// Start, which sets up the muxer, encoder, frame and colour converter; each Add then pads a
// picture to even size, flattens it onto black, converts it to YUV and sends it to the encoder.
// Drain moves whatever packets are ready into the muxer, whose writes and seeks land in
// MemoryOutput through the two callbacks. Finish flushes the encoder, writes the trailer and hands
// the bytes over, so it comes once, after the last Add.
constexpr std::size_t kSwscaleSlack = 256;
constexpr int kIoBufferBytes = 64 * 1024;
// A picture shown for 0 or 1 hundredths is shown for 10 by browsers; video follows them.
constexpr int kShortestDelayCs = 2, kBrowserDelayCs = 10;
constexpr AVRational kCentiseconds = {1, 100};
// A fixed thread count keeps the output the same on every machine.
constexpr int kEncoderThreads = 4;

// A growable file in memory: `at` is the file position, which a seek can move back into bytes
// already written.
struct MemoryOutput {
  std::vector<std::uint8_t> bytes;
  std::size_t at = 0;
};

// libavformat 59 declares the buffer non-const.
int WriteMemory(void* opaque, std::uint8_t* buf, int n) {
  auto* out = static_cast<MemoryOutput*>(opaque);
  // Overwrites in place and grows only past the end: with 100 bytes held and `at` 40, writing 8
  // replaces bytes 40 to 47 and the size stays 100.
  const std::size_t end = out->at + static_cast<std::size_t>(n);
  if (end > out->bytes.size()) out->bytes.resize(end);
  std::memcpy(out->bytes.data() + out->at, buf, static_cast<std::size_t>(n));
  out->at = end;
  return n;
}

// Moves the write position for libavformat and returns the new one, or -1 for an unknown origin or
// a target before the start.
std::int64_t SeekOutput(void* opaque, std::int64_t offset, int whence) {
  auto* out = static_cast<MemoryOutput*>(opaque);
  // A size query must leave the position alone, so it is answered before any seeking.
  if (whence == AVSEEK_SIZE) return static_cast<std::int64_t>(out->bytes.size());
  std::int64_t base = 0;
  // AVSEEK_FORCE is a flag that may be combined with the origin; it is masked off so that the
  // cases match.
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
      break;
    case SEEK_CUR:
      base = static_cast<std::int64_t>(out->at);
      break;
    case SEEK_END:
      base = static_cast<std::int64_t>(out->bytes.size());
      break;
    default:
      return -1;
  }
  // A target past the end is accepted; the next write's resize fills the gap with zeros.
  if (base + offset < 0) return -1;
  out->at = static_cast<std::size_t>(base + offset);
  return static_cast<std::int64_t>(out->at);
}

class CMp4Writer : public CAnimationWriter {
 public:
  explicit CMp4Writer(const AnimationFormat& f) : m_format(f) {}
  ~CMp4Writer() override;
  FormatResult Add(const std::uint8_t* rgba, int delayCs) override;
  FormatResult Finish(std::vector<std::uint8_t>* bytes) override;

 private:
  FormatResult Start();
  FormatResult Drain();

  AnimationFormat m_format;
  // libavformat holds a pointer to this member, so the writer must stay at one address once Start
  // has run.
  MemoryOutput m_output;
  AVFormatContext* m_fmt = nullptr;
  AVIOContext* m_io = nullptr;
  AVCodecContext* m_codec = nullptr;
  AVStream* m_stream = nullptr;
  SwsContext* m_sws = nullptr;
  AVFrame* m_frame = nullptr;
  AVPacket* m_packet = nullptr;
  std::vector<std::uint8_t> m_padded;
  std::map<std::int64_t, std::int64_t> m_durations;  // by pts, for the packets to come back
  // Start time of the next picture in centiseconds, the sum of the delays so far.
  std::int64_t m_pts = 0;
  bool m_started = false;
};

// Also runs after a Start that failed halfway, so any pointer here may still be null. The muxer
// does not own a custom I/O context, and freeing that context does not free its buffer, hence the
// two steps at the end.
CMp4Writer::~CMp4Writer() {
  sws_freeContext(m_sws);
  av_frame_free(&m_frame);
  av_packet_free(&m_packet);
  avcodec_free_context(&m_codec);
  avformat_free_context(m_fmt);
  if (m_io) {
    // Freed through the context because libavformat may have replaced the buffer that Start
    // allocated.
    av_freep(&m_io->buffer);
    avio_context_free(&m_io);
  }
}

FormatResult CMp4Writer::Start() {
  // This level is global to the process, not to this writer.
  av_log_set_level(AV_LOG_QUIET);
  // Rounds up to even: 5 becomes 6, and 6 stays 6.
  const int w = (m_format.width + 1) & ~1, h = (m_format.height + 1) & ~1;
  const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
  if (!encoder) return FormatFailure(FormatStatus::kUnsupported, "libavcodec has no libx264");
  if (int rc = avformat_alloc_output_context2(&m_fmt, nullptr, "mp4", nullptr); rc < 0)
    return FormatFailure(FormatStatus::kUnsupported, AvReason(rc));
  m_codec = avcodec_alloc_context3(encoder);
  m_frame = av_frame_alloc();
  m_packet = av_packet_alloc();
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferBytes));
  if (!m_codec || !m_frame || !m_packet || !buffer) {
    // Until avio_alloc_context succeeds, nothing else owns the buffer, so each early return must
    // free it.
    av_free(buffer);
    return FormatFailure(FormatStatus::kTooLarge, "out of memory");
  }
  m_io = avio_alloc_context(buffer, kIoBufferBytes, 1, &m_output, nullptr, WriteMemory, SeekOutput);
  if (!m_io) {
    av_free(buffer);
    return FormatFailure(FormatStatus::kTooLarge, "out of memory");
  }
  m_fmt->pb = m_io;
  m_fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
  m_codec->width = w;
  m_codec->height = h;
  m_codec->time_base = kCentiseconds;
  m_codec->framerate = {100, 1};
  m_codec->pix_fmt = AV_PIX_FMT_YUV420P;
  m_codec->thread_count = kEncoderThreads;
  // MP4 keeps the H.264 parameter sets in the file's header, not in the packets; the flag must be
  // set before the encoder is opened.
  if (m_fmt->oformat->flags & AVFMT_GLOBALHEADER) m_codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  av_opt_set(m_codec->priv_data, "preset", "medium", 0);
  av_opt_set(m_codec->priv_data, "crf", "20", 0);
  if (int rc = avcodec_open2(m_codec, encoder, nullptr); rc < 0)
    return FormatFailure(FormatStatus::kUnsupported, AvReason(rc));
  m_stream = avformat_new_stream(m_fmt, nullptr);
  if (!m_stream) return FormatFailure(FormatStatus::kTooLarge, "out of memory");
  m_stream->time_base = kCentiseconds;
  // Copied after avcodec_open2, since opening is what fills in the extradata the header needs.
  if (int rc = avcodec_parameters_from_context(m_stream->codecpar, m_codec); rc < 0)
    return FormatFailure(FormatStatus::kUnsupported, AvReason(rc));
  if (int rc = avformat_write_header(m_fmt, nullptr); rc < 0)
    return FormatFailure(FormatStatus::kUnsupported, AvReason(rc));
  m_frame->format = AV_PIX_FMT_YUV420P;
  m_frame->width = w;
  m_frame->height = h;
  if (int rc = av_frame_get_buffer(m_frame, 0); rc < 0)
    return FormatFailure(FormatStatus::kTooLarge, AvReason(rc));
  // Source and target sizes are equal, so this converts only the pixel format.
  m_sws = sws_getContext(w, h, AV_PIX_FMT_RGBA, w, h, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr,
                         nullptr, nullptr);
  if (!m_sws) return FormatFailure(FormatStatus::kUnsupported, "cannot convert to YUV");
  // libswscale's vector loops read and write a little past the last row's end.
  m_padded.resize(static_cast<std::size_t>(w) * h * 4 + kSwscaleSlack);
  m_started = true;
  return {};
}

// Takes packets until the encoder wants another frame (EAGAIN) or has been flushed dry (EOF); both
// count as success.
FormatResult CMp4Writer::Drain() {
  for (;;) {
    int rc = avcodec_receive_packet(m_codec, m_packet);
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return {};
    if (rc < 0) return FormatFailure(FormatStatus::kUnsupported, AvReason(rc));
    // Without a duration the muxer's edit list cuts the last frame short.
    if (auto it = m_durations.find(m_packet->pts); it != m_durations.end()) {
      // Set before the rescale, because the stored delay is in centiseconds like the packet's
      // timestamps.
      m_packet->duration = it->second;
      m_durations.erase(it);
    }
    // Writing the header may have changed the stream's time base. At 1/12800, for example, a
    // duration of 10 centiseconds becomes 1280.
    av_packet_rescale_ts(m_packet, m_codec->time_base, m_stream->time_base);
    m_packet->stream_index = m_stream->index;
    rc = av_interleaved_write_frame(m_fmt, m_packet);
    if (rc < 0) return FormatFailure(FormatStatus::kUnsupported, AvReason(rc));
  }
}

FormatResult CMp4Writer::Add(const std::uint8_t* rgba, int delayCs) {
  if (!m_started)
    if (FormatResult r = Start(); !r) return r;
  const int w = m_codec->width, h = m_codec->height;
  const int W = m_format.width, H = m_format.height;
  // Transparent pixels show black; the padding repeats the last column and row.
  for (int y = 0; y < h; ++y) {
    // Clamping the source index makes the padding: with W = 5 and w = 6, column 5 reads column 4
    // again.
    const std::uint8_t* src = rgba + static_cast<std::size_t>(std::min(y, H - 1)) * W * 4;
    std::uint8_t* dst = m_padded.data() + static_cast<std::size_t>(y) * w * 4;
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* px = src + std::min(x, W - 1) * 4;
      // Blends over black with rounding: a sample of 200 at alpha 128 gives (25600 + 127) / 255 =
      // 100.
      const unsigned a = px[3];
      for (int c = 0; c < 3; ++c)
        dst[4 * x + c] = static_cast<std::uint8_t>((px[c] * a + 127) / 255);
      dst[4 * x + 3] = 255;
    }
  }
  // The encoder may still hold a reference to the last picture's buffer; this gives the frame its
  // own copy before sws_scale overwrites it.
  if (int rc = av_frame_make_writable(m_frame); rc < 0)
    return FormatFailure(FormatStatus::kTooLarge, AvReason(rc));
  const std::uint8_t* src[4] = {m_padded.data(), nullptr, nullptr, nullptr};
  const int stride[4] = {w * 4, 0, 0, 0};
  sws_scale(m_sws, src, stride, 0, h, m_frame->data, m_frame->linesize);
  const int delay = delayCs < kShortestDelayCs ? kBrowserDelayCs : delayCs;
  // Delays of 10, 0 and 5 give start times 0, 10 and 20, and leave m_pts at 25.
  m_frame->pts = m_pts;
  m_durations[m_pts] = delay;
  m_pts += delay;
  if (int rc = avcodec_send_frame(m_codec, m_frame); rc < 0)
    return FormatFailure(FormatStatus::kUnsupported, AvReason(rc));
  return Drain();
}

FormatResult CMp4Writer::Finish(std::vector<std::uint8_t>* bytes) {
  if (!m_started) return FormatFailure(FormatStatus::kUnsupported, "no pictures");
  // A null frame tells the encoder that no more input comes, so Drain gets the pictures it was
  // holding back.
  if (int rc = avcodec_send_frame(m_codec, nullptr); rc < 0)
    return FormatFailure(FormatStatus::kUnsupported, AvReason(rc));
  if (FormatResult r = Drain(); !r) return r;
  if (int rc = av_write_trailer(m_fmt); rc < 0)
    return FormatFailure(FormatStatus::kUnsupported, AvReason(rc));
  // Bytes still in the I/O buffer must reach m_output before its vector is moved out.
  avio_flush(m_io);
  *bytes = std::move(m_output.bytes);
  return {};
}
}  // namespace

// Nothing is opened here; a missing encoder shows up as a failure of the first Add.
std::unique_ptr<CAnimationWriter> MakeMp4Writer(const AnimationFormat& format) {
  return std::make_unique<CMp4Writer>(format);
}
