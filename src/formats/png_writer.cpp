// SPDX-License-Identifier: GPL-3.0-or-later
// PNG through libpng's simplified writer, and APNG on top of it: each frame is the rectangle
// that changed since the picture before, written by libpng as a PNG of its own, whose image
// data is then moved into the animation's fdAT chunks. Every frame replaces its rectangle
// (blend "source", dispose "none"), so each decoded picture is exactly the one given.

#include <png.h>
#include <zlib.h>

#include <cstring>

#include "formats/format_limits.h"
#include "formats/picture_writers.h"
#include "formats/png_chunks.h"

namespace {
// Turns RGBA pictures into PNG or APNG bytes in memory. EncodeRgba compresses for both: a still
// picture passes straight through it, while the animation writer encodes the changed part of each
// picture, walks the chunks of that small PNG and copies what it needs into its own output. That
// output grows with each successful Add, which also keeps the picture for the next comparison, and
// Finish closes it.
constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kChunkOverhead = 12;

// The stride counts pixels, not bytes, so a caller can point at a rectangle inside a wider picture
// and have it encoded without cutting it out first. libpng runs twice, once to learn the size and
// once to write.
FormatResult EncodeRgba(const std::uint8_t* rgba, int width, int height, std::ptrdiff_t stride,
                        bool alpha, std::vector<std::uint8_t>* bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgb;
  const void* rows = rgba;
  png_int_32 rowStride = static_cast<png_int_32>(stride * 4);
  if (!alpha) {
    // libpng writes what it is given: drop the channel first so the file has none.
    image.format = PNG_FORMAT_RGB;
    rgb.resize(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        std::memcpy(&rgb[(static_cast<std::size_t>(y) * width + x) * 3],
                    rgba + (y * stride + x) * 4, 3);
    rows = rgb.data();
    rowStride = width * 3;
  }
  png_alloc_size_t size = 0;
  if (!png_image_write_get_memory_size(image, size, 0, rows, rowStride, nullptr)) {
    FormatResult r = FormatFailure(FormatStatus::kUnsupported, image.message);
    png_image_free(&image);
    return r;
  }
  bytes->resize(size);
  if (!png_image_write_to_memory(&image, bytes->data(), &size, 0, rows, rowStride, nullptr)) {
    FormatResult r = FormatFailure(FormatStatus::kUnsupported, image.message);
    png_image_free(&image);
    return r;
  }
  bytes->resize(size);
  return {};
}

bool AnyTransparent(const std::uint8_t* rgba, std::size_t pixels) {
  for (std::size_t i = 0; i < pixels; ++i)
    if (rgba[4 * i + 3] != 255) return true;
  return false;
}

class CApngWriter : public CAnimationWriter {
 public:
  explicit CApngWriter(const AnimationFormat& f) : m_format(f) {}
  FormatResult Add(const std::uint8_t* rgba, int delayCs) override;
  FormatResult Finish(std::vector<std::uint8_t>* bytes) override;

 private:
  void ChangedRect(const std::uint8_t* rgba, int* x, int* y, int* w, int* h) const;

  AnimationFormat m_format;
  std::vector<std::uint8_t> m_out, m_previous, m_frame;
  // One count shared by fcTL and fdAT, as APNG requires. With one IDAT per frame, the first fcTL
  // takes 0, the second frame's fcTL and fdAT take 1 and 2, the third's 3 and 4.
  std::uint32_t m_sequence = 0;
  int m_added = 0;
};

// Needs a full earlier picture in m_previous, so Add calls it from the second picture on. Rows are
// compared whole, and only differing ones are searched from both ends: changes spanning columns 3
// to 6 in rows 2 and 5 give x 3, y 2, w 4, h 4.
void CApngWriter::ChangedRect(const std::uint8_t* rgba, int* x, int* y, int* w, int* h) const {
  const int W = m_format.width, H = m_format.height;
  int left = W, right = -1, top = H, bottom = -1;
  for (int row = 0; row < H; ++row) {
    const std::uint8_t* a = rgba + static_cast<std::size_t>(row) * W * 4;
    const std::uint8_t* b = m_previous.data() + static_cast<std::size_t>(row) * W * 4;
    if (!std::memcmp(a, b, static_cast<std::size_t>(W) * 4)) continue;
    top = std::min(top, row);
    bottom = row;
    // The row is known to differ somewhere, so both searches below stop inside it without a bounds
    // check.
    int l = 0, r = W - 1;
    while (!std::memcmp(a + l * 4, b + l * 4, 4)) ++l;
    while (!std::memcmp(a + r * 4, b + r * 4, 4)) --r;
    left = std::min(left, l);
    right = std::max(right, r);
  }
  if (bottom < 0) {  // unchanged: the smallest frame there is, drawn with what is there
    *x = *y = 0;
    *w = *h = 1;
    return;
  }
  *x = left;
  *y = top;
  *w = right - left + 1;
  *h = bottom - top + 1;
}

FormatResult CApngWriter::Add(const std::uint8_t* rgba, int delayCs) {
  const int W = m_format.width, H = m_format.height;
  int x = 0, y = 0, w = W, h = H;
  // The first picture keeps the full rectangle: its IHDR sets the canvas size of the whole file,
  // and there is nothing yet to compare with.
  if (m_added > 0) ChangedRect(rgba, &x, &y, &w, &h);
  const std::uint8_t* origin = rgba + (static_cast<std::size_t>(y) * W + x) * 4;
  // Alpha is kept even for opaque pictures, because all frames share the one IHDR and its colour
  // type. A failure returns before m_out, m_sequence or m_previous change.
  if (FormatResult r = EncodeRgba(origin, w, h, W, true, &m_frame); !r) return r;

  if (m_added == 0) {
    m_out.assign(kSignature, kSignature + sizeof kSignature);
    // IHDR and whatever libpng put before the image data, then the animation's control.
    std::size_t at = sizeof kSignature;
    while (at + kChunkOverhead <= m_frame.size()) {
      const std::uint32_t len = ReadBe32(&m_frame[at]);
      if (!std::memcmp(&m_frame[at + 4], "IDAT", 4)) break;
      m_out.insert(m_out.end(), m_frame.begin() + static_cast<std::ptrdiff_t>(at),
                   m_frame.begin() + static_cast<std::ptrdiff_t>(at + kChunkOverhead + len));
      at += kChunkOverhead + len;
      // Holds once, right after IHDR: 8 signature bytes, 12 of chunk overhead and 13 of data make
      // 33. So acTL lands ahead of the image data, as APNG demands.
      if (at == sizeof kSignature + kChunkOverhead + 13) {
        std::vector<std::uint8_t> actl;
        PutBe32(actl, static_cast<std::uint32_t>(m_format.frameCount));
        PutBe32(actl, PlaysFromLoopCount(m_format.loopCount));
        PutChunk(m_out, "acTL", actl.data(), actl.size());
      }
    }
  }
  std::vector<std::uint8_t> fctl;
  PutBe32(fctl, m_sequence++);
  PutBe32(fctl, static_cast<std::uint32_t>(w));
  PutBe32(fctl, static_cast<std::uint32_t>(h));
  PutBe32(fctl, static_cast<std::uint32_t>(x));
  PutBe32(fctl, static_cast<std::uint32_t>(y));
  PutBe16(fctl, static_cast<std::uint16_t>(std::max(delayCs, 0)));
  PutBe16(fctl, 100);
  fctl.push_back(0);  // dispose none
  fctl.push_back(0);  // blend source
  PutChunk(m_out, "fcTL", fctl.data(), fctl.size());

  std::size_t at = sizeof kSignature;
  while (at + kChunkOverhead <= m_frame.size()) {
    const std::uint32_t len = ReadBe32(&m_frame[at]);
    const std::uint8_t* data = &m_frame[at + 8];
    // The first picture stays in IDAT, so readers that know only plain PNG can show it. Later ones
    // become fdAT, whose data begins with a sequence number, one for each chunk moved.
    if (!std::memcmp(&m_frame[at + 4], "IDAT", 4)) {
      if (m_added == 0) {
        PutChunk(m_out, "IDAT", data, len);
      } else {
        std::vector<std::uint8_t> fdat;
        PutBe32(fdat, m_sequence++);
        fdat.insert(fdat.end(), data, data + len);
        PutChunk(m_out, "fdAT", fdat.data(), fdat.size());
      }
    }
    at += kChunkOverhead + len;
  }
  // The whole picture is kept, not just the rectangle: after this frame it is exactly what a
  // decoder shows, and the next one is compared with that.
  m_previous.assign(rgba, rgba + static_cast<std::size_t>(W) * H * 4);
  ++m_added;
  return {};
}

FormatResult CApngWriter::Finish(std::vector<std::uint8_t>* bytes) {
  // The first Add already wrote the announced count into acTL, so any other number of pictures
  // would contradict the file's own header.
  if (m_added == 0 || m_added != m_format.frameCount)
    return FormatFailure(FormatStatus::kUnsupported, "frame count differs from the one announced");
  PutChunk(m_out, "IEND", nullptr, 0);
  *bytes = std::move(m_out);
  return {};
}
}  // namespace

FormatResult EncodePng(const std::uint8_t* rgba, int width, int height,
                       std::vector<std::uint8_t>* bytes) {
  const bool alpha = AnyTransparent(rgba, static_cast<std::size_t>(width) * height);
  return EncodeRgba(rgba, width, height, width, alpha, bytes);
}

std::unique_ptr<CAnimationWriter> MakeApngWriter(const AnimationFormat& format) {
  return std::make_unique<CApngWriter>(format);
}
