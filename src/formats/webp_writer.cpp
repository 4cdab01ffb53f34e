// SPDX-License-Identifier: GPL-3.0-or-later
// Animated WebP through libwebp's animation encoder: lossless unless a quality is given, every
// picture kept as a frame (no merging of equal ones), delays and looping as given.

#include <webp/encode.h>
#include <webp/mux.h>

#include "formats/format_limits.h"
#include "formats/picture_writers.h"

namespace {
constexpr int kLosslessMethod = 4;
constexpr int kMsPerCs = 10;

class CWebpWriter : public CAnimationWriter {
 public:
  explicit CWebpWriter(const AnimationFormat& f) : m_format(f) {}
  ~CWebpWriter() override {
    WebPPictureFree(&m_picture);
    WebPAnimEncoderDelete(m_encoder);
  }
  FormatResult Add(const std::uint8_t* rgba, int delayCs) override;
  FormatResult Finish(std::vector<std::uint8_t>* bytes) override;

 private:
  FormatResult Start();

  AnimationFormat m_format;
  WebPAnimEncoder* m_encoder = nullptr;
  WebPConfig m_config{};
  WebPPicture m_picture{};
  bool m_started = false;
  int m_timestampMs = 0;
};

FormatResult CWebpWriter::Start() {
  WebPAnimEncoderOptions options;
  if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&m_config) ||
      !WebPPictureInit(&m_picture))
    return FormatFailure(FormatStatus::kUnsupported, "libwebp version mismatch");
  options.anim_params.loop_count = static_cast<int>(PlaysFromLoopCount(m_format.loopCount));
  // Every picture a key frame candidate is not needed; keeping frames apart is: no merging.
  options.allow_mixed = 0;
  options.minimize_size = 0;
  const bool lossless = m_format.quality < 0;
  m_config.lossless = lossless ? 1 : 0;
  m_config.quality = lossless ? 75.0f : static_cast<float>(m_format.quality);
  m_config.method = kLosslessMethod;
  // Keeps the colour under transparent pixels, so a lossless round trip is exact.
  m_config.exact = 1;
  if (!WebPValidateConfig(&m_config))
    return FormatFailure(FormatStatus::kUnsupported, "bad WebP settings");
  m_encoder = WebPAnimEncoderNew(m_format.width, m_format.height, &options);
  if (!m_encoder) return FormatFailure(FormatStatus::kTooLarge, "cannot start the WebP encoder");
  m_picture.width = m_format.width;
  m_picture.height = m_format.height;
  m_picture.use_argb = 1;
  m_started = true;
  return {};
}

FormatResult CWebpWriter::Add(const std::uint8_t* rgba, int delayCs) {
  if (!m_started)
    if (FormatResult r = Start(); !r) return r;
  if (!WebPPictureImportRGBA(&m_picture, rgba, m_format.width * 4))
    return FormatFailure(FormatStatus::kTooLarge, "out of memory");
  if (!WebPAnimEncoderAdd(m_encoder, &m_picture, m_timestampMs, &m_config))
    return FormatFailure(FormatStatus::kUnsupported, WebPAnimEncoderGetError(m_encoder));
  m_timestampMs += std::max(delayCs, 0) * kMsPerCs;
  return {};
}

FormatResult CWebpWriter::Finish(std::vector<std::uint8_t>* bytes) {
  if (!m_started) return FormatFailure(FormatStatus::kUnsupported, "no pictures");
  // The closing call gives the last frame its duration.
  if (!WebPAnimEncoderAdd(m_encoder, nullptr, m_timestampMs, nullptr))
    return FormatFailure(FormatStatus::kUnsupported, WebPAnimEncoderGetError(m_encoder));
  WebPData data;
  WebPDataInit(&data);
  if (!WebPAnimEncoderAssemble(m_encoder, &data))
    return FormatFailure(FormatStatus::kUnsupported, WebPAnimEncoderGetError(m_encoder));
  bytes->assign(data.bytes, data.bytes + data.size);
  WebPDataClear(&data);
  return {};
}
}  // namespace

std::unique_ptr<CAnimationWriter> MakeWebpWriter(const AnimationFormat& format) {
  return std::make_unique<CWebpWriter>(format);
}
