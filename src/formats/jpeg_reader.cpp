// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG through libjpeg-turbo: baseline and progressive, grey, YCbCr and CMYK/YCCK, with the
// EXIF orientation applied so the picture stands as the camera's viewer shows it.

#include <csetjmp>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <cstring>
#include <vector>

#include "formats/format_limits.h"
#include "formats/picture_stream.h"

namespace {
// Decodes a JPEG held in memory to a single RGBA picture and hands it to a sink. ReadJpegPictures
// checks the header's dimensions against the memory budget before making the pixel buffer, then
// decodes row by row, converts CMYK itself and turns the picture upright before the sink learns
// its size. Fatal libjpeg errors arrive in ErrorExit, which jumps back to the setjmp in
// ReadJpegPictures, so that point must be set before the first libjpeg call that can fail.
constexpr int kExifMarker = JPEG_APP0 + 1;
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;
// libjpeg's own buffers for a progressive file: one coefficient block plane per component.
constexpr std::uint64_t kProgressiveBytesPerPixel = 2 * 4;

struct ErrorManager {
  // Has to stay the first member: libjpeg holds a pointer to pub, and ErrorExit casts it back to
  // the whole ErrorManager.
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that this handler not return. The message is formatted before the jump, while
// the error's details are still at hand.
void ErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Replaces the default output to stderr; decoding goes on after a warning.
void SilentMessage(j_common_ptr, int) {}

std::uint16_t Read16(const std::uint8_t* p, bool little) {
  return little ? static_cast<std::uint16_t>(p[0] | p[1] << 8) : ReadBe16(p);
}
std::uint32_t Read32(const std::uint8_t* p, bool little) {
  return little ? (std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                   std::uint32_t{p[3]} << 24)
                : ReadBe32(p);
}

// The EXIF orientation (1..8) of an APP1 payload, 1 when absent or unreadable.
int ExifOrientation(const std::uint8_t* p, std::size_t n) {
  constexpr std::size_t kExifHeader = 6;  // "Exif\0\0"
  // The 8 bytes past the prefix are the TIFF header, which also ensures that size - 2 below can't
  // wrap.
  if (n < kExifHeader + 8 || std::memcmp(p, "Exif\0\0", kExifHeader)) return 1;
  const std::uint8_t* tiff = p + kExifHeader;
  const std::size_t size = n - kExifHeader;
  bool little;
  if (!std::memcmp(tiff, "II", 2))
    little = true;
  else if (!std::memcmp(tiff, "MM", 2))
    little = false;
  else
    return 1;
  const std::uint32_t ifd = Read32(tiff + 4, little);
  if (ifd > size - 2) return 1;
  const std::uint16_t entries = Read16(tiff + ifd, little);
  constexpr std::size_t kEntryBytes = 12;
  for (std::size_t i = 0; i < entries; ++i) {
    const std::size_t at = ifd + 2 + i * kEntryBytes;
    // The entry count comes from the file, so each entry must fit whole before it is read.
    if (at + kEntryBytes > size) break;
    if (Read16(tiff + at, little) != kOrientationTag) continue;
    if (Read16(tiff + at + 2, little) != kShortType) return 1;
    // An entry is tag, type, count and value, at offsets 0, 2, 4 and 8; a short sits in the first
    // two bytes of the value in either byte order.
    const std::uint16_t v = Read16(tiff + at + 8, little);
    return v >= 1 && v <= 8 ? v : 1;
  }
  return 1;
}

// Orientations 5..8 swap width and height.
void Orient(const std::vector<std::uint8_t>& src, int w, int h, int orientation,
            std::vector<std::uint8_t>* dst, int* outW, int* outH) {
  const bool swap = orientation >= 5;
  *outW = swap ? h : w;
  *outH = swap ? w : h;
  dst->resize(src.size());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int dx = x, dy = y;
      // Gives each source pixel its place in the output. For orientation 6 and a 3 x 2 source,
      // pixel (0, 0) goes to (1, 0), the top right corner of the 2 x 3 result.
      switch (orientation) {
        case 2:
          dx = w - 1 - x;
          break;
        case 3:
          dx = w - 1 - x;
          dy = h - 1 - y;
          break;
        case 4:
          dy = h - 1 - y;
          break;
        case 5:
          dx = y;
          dy = x;
          break;
        case 6:
          dx = h - 1 - y;
          dy = x;
          break;
        case 7:
          dx = h - 1 - y;
          dy = w - 1 - x;
          break;
        case 8:
          dx = y;
          dy = w - 1 - x;
          break;
        default:
          break;
      }
      std::memcpy(dst->data() + (static_cast<std::size_t>(dy) * *outW + dx) * 4,
                  src.data() + (static_cast<std::size_t>(y) * w + x) * 4, 4);
    }
  }
}

struct Decompressor {
  // Zeroed so that jpeg_destroy_decompress finds no memory manager and does nothing if creation
  // never got that far.
  jpeg_decompress_struct cinfo{};
  ~Decompressor() { jpeg_destroy_decompress(&cinfo); }
};
}  // namespace

FormatResult ReadJpegPictures(const std::uint8_t* data, std::size_t size, CPictureSink& sink) {
  if (size == 0) return FormatFailure(FormatStatus::kDamaged, "empty file");
  Decompressor d;
  ErrorManager err{};
  d.cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = ErrorExit;
  err.pub.emit_message = SilentMessage;
  // Everything below that libjpeg may leave through longjmp holds no object with a destructor
  // that matters, and the vectors are declared outside the jump's reach.
  std::vector<std::uint8_t> rgba, oriented;
  if (setjmp(err.jump)) return FormatFailure(FormatStatus::kDamaged, err.message);
  jpeg_create_decompress(&d.cinfo);
  jpeg_mem_src(&d.cinfo, data, static_cast<unsigned long>(size));
  // Must precede jpeg_read_header, which otherwise skips the marker without keeping it.
  jpeg_save_markers(&d.cinfo, kExifMarker, 0xFFFF);
  jpeg_read_header(&d.cinfo, TRUE);

  const int w = static_cast<int>(d.cinfo.image_width), h = static_cast<int>(d.cinfo.image_height);
  if (!PicturesFitBudget(w, h, 1)) return FormatFailure(FormatStatus::kTooLarge, "image too large");
  // Progressive files are checked again with 9 bytes a pixel in place of 1, on top of the reader's
  // canvases.
  if (d.cinfo.progressive_mode &&
      !PicturesFitBudget(w, h, 1 + static_cast<std::int64_t>(kProgressiveBytesPerPixel)))
    return FormatFailure(FormatStatus::kTooLarge, "image too large");
  int orientation = 1;
  for (jpeg_saved_marker_ptr m = d.cinfo.marker_list; m; m = m->next)
    if (m->marker == kExifMarker) orientation = ExifOrientation(m->data, m->data_length);

  // libjpeg turns YCCK into CMYK but not CMYK into RGB, so both are taken as CMYK and converted
  // below.
  const bool cmyk = d.cinfo.jpeg_color_space == JCS_CMYK || d.cinfo.jpeg_color_space == JCS_YCCK;
  d.cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(&d.cinfo);
  // Both output spaces use 4 bytes a pixel, which lets the CMYK conversion work in place.
  rgba.resize(static_cast<std::size_t>(w) * h * 4);
  while (d.cinfo.output_scanline < d.cinfo.output_height) {
    JSAMPROW row = rgba.data() + static_cast<std::size_t>(d.cinfo.output_scanline) * w * 4;
    jpeg_read_scanlines(&d.cinfo, &row, 1);
  }
  if (cmyk) {
    // Adobe's writers store CMYK inverted (0 is full ink); others store it plainly.
    const bool inverted = d.cinfo.saw_Adobe_marker;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
      unsigned c = rgba[i], m = rgba[i + 1], y = rgba[i + 2], k = rgba[i + 3];
      if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
      // By now 255 means no ink, so a colour is its channel dimmed by black: c 200 and k 128 give
      // 25727 / 255 = 100.
      rgba[i] = static_cast<std::uint8_t>((c * k + 127) / 255);
      rgba[i + 1] = static_cast<std::uint8_t>((m * k + 127) / 255);
      rgba[i + 2] = static_cast<std::uint8_t>((y * k + 127) / 255);
      rgba[i + 3] = 255;
    }
  }
  jpeg_finish_decompress(&d.cinfo);

  PictureStreamInfo info;
  info.frameCount = 1;
  info.width = w;
  info.height = h;
  const std::uint8_t* picture = rgba.data();
  if (orientation != 1) {
    // Also replaces the width and height in info, so it has to run before Begin.
    Orient(rgba, w, h, orientation, &oriented, &info.width, &info.height);
    picture = oriented.data();
  }
  if (!sink.Begin(info) || !sink.Picture(picture, -1))
    return FormatFailure(FormatStatus::kCancelled, "cancelled");
  return {};
}
