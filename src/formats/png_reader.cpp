// SPDX-License-Identifier: GPL-3.0-or-later
// PNG and APNG. libpng reads PNGs of every kind; Debian's libpng knows nothing of APNG,
// so each animation frame is cut out of the chunk stream into a small PNG of its own (the
// file's IHDR with the frame's size, the chunks before the image data, the frame's data as one
// IDAT) and decoded by libpng like any other.

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "formats/format_limits.h"
#include "formats/picture_stream.h"
#include "formats/png_chunks.h"
#include "formats/rgba_canvas.h"
#include "platform/memory/memory_budget.h"

namespace {
// Reads still and animated PNGs from memory and hands full RGBA canvases to a sink.
// ReadPngPictures picks the path: a still image is measured, checked against the memory budget and
// decoded in one go, while an animation goes through CApngReader. That class walks the chunks,
// gathers each frame's compressed data, wraps it as a PNG for DecodePng, draws the result on a
// canvas kept between frames and passes the canvas on. libpng reports errors by longjmp, which the
// two functions that call it turn into ordinary failures.
constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kChunkOverhead = 12;  // length, type, CRC
constexpr std::size_t kIhdrBytes = 13;
constexpr std::size_t kActlBytes = 8;
constexpr std::size_t kFctlBytes = 26;
// Both fcTL and fdAT begin with a sequence number, which is skipped to reach their content.
constexpr std::size_t kSequenceBytes = 4;
constexpr std::uint8_t kDisposeNone = 0, kDisposeBackground = 1, kDisposePrevious = 2;
constexpr std::uint8_t kBlendOver = 1;

// Points into the file's bytes and owns nothing. The length field sits in the 4 bytes before
// `type` and the CRC in the 4 bytes after the data, which lets Run copy a chunk whole.
struct Chunk {
  const std::uint8_t* type;
  const std::uint8_t* data;
  std::uint32_t length;
  bool Is(const char* t) const { return !std::memcmp(type, t, 4); }
};

// The fields of an fcTL after its sequence number: the frame's rectangle on the canvas, its delay
// as a fraction of a second, and how it is blended and disposed of.
struct FrameControl {
  std::uint32_t width, height, x, y;
  std::uint16_t delayNum, delayDen;
  std::uint8_t dispose, blend;
};

struct MemoryReader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at;
};

// libpng allocates an ancillary chunk (a text, say) at the length the file claims, before it
// reads it: a 265-byte file asked for 1.7 GB. A chunk longer than what is left of the file is
// damage, refused before libpng sees it.
bool ChunksFit(const std::uint8_t* data, std::size_t size, std::string* reason) {
  constexpr std::size_t kSignature = 8, kFraming = 12;  // length, type, CRC
  std::size_t at = kSignature;
  // Fewer than 12 bytes left cannot hold a chunk, so the walk ends there and a missing end is left
  // for libpng to judge.
  while (at + kFraming <= size) {
    const std::size_t length = (std::size_t{data[at]} << 24) | (std::size_t{data[at + 1]} << 16) |
                               (std::size_t{data[at + 2]} << 8) | data[at + 3];
    // `at + kFraming` is at most `size` here, so the subtraction cannot wrap, and `at` stays
    // within the file after each step.
    if (length > size - at - kFraming) {
      *reason = "a chunk is longer than the rest of the file";
      return false;
    }
    // Bytes after IEND are not part of the image and are not checked.
    if (std::memcmp(data + at + 4, "IEND", 4) == 0) break;
    at += kFraming + length;
  }
  return true;
}

void ReadFromMemory(png_structp png, png_bytep out, png_size_t n) {
  auto* in = static_cast<MemoryReader*>(png_get_io_ptr(png));
  // Compares with what is left instead of adding to `at`. png_error does not return, so the copy
  // below runs only when all n bytes are there.
  if (n > in->size - in->at) png_error(png, "file ends early");
  std::memcpy(out, in->data + in->at, n);
  in->at += n;
}

// Owns libpng's two structures and frees them on every return, including the one reached by
// longjmp. Its address is given to libpng as the error pointer, so it must stay in place while
// decoding runs.
struct ReadState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  char message[128] = "damaged PNG";
  ~ReadState() { png_destroy_read_struct(&png, &info, nullptr); }
};

// libpng requires that an error handler never return. This one keeps the text, cut to 127
// characters, and jumps back to the setjmp of the function that is decoding.
void OnError(png_structp png, png_const_charp text) {
  auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
  std::snprintf(state->message, sizeof state->message, "%s", text);
  png_longjmp(png, 1);
}
// An empty handler keeps libpng from printing its warnings to stderr.
void OnWarning(png_structp, png_const_charp) {}

// The PNG's header: its size, or false when it cannot be read.
bool PngSize(const std::uint8_t* data, std::size_t size, std::uint32_t* w, std::uint32_t* h,
             std::string* reason);

// Decodes one complete PNG held in memory to RGBA of exactly width x height. The samples are
// taken as they are stored (16 bits scaled to 8 with rounding, low depths and palettes
// expanded, tRNS as alpha), the way viewers show a file without colour management.
FormatResult DecodePng(const std::uint8_t* data, std::size_t size, std::uint32_t width,
                       std::uint32_t height, std::vector<std::uint8_t>* rgba) {
  if (std::string why; !ChunksFit(data, size, &why))
    return FormatFailure(FormatStatus::kDamaged, why);
  ReadState s;
  MemoryReader in{data, size, 0};
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, OnError, OnWarning);
  if (!s.png) return FormatFailure(FormatStatus::kTooLarge, "out of memory");
  s.info = png_create_info_struct(s.png);
  if (!s.info) return FormatFailure(FormatStatus::kTooLarge, "out of memory");
  // Declared before setjmp so that a jump back does not leave its scope and skip its destructor.
  std::vector<png_bytep> rows;
  // Returns 0 when the jump point is set; an error in any libpng call below comes back here with a
  // nonzero value and the message in `s`.
  if (setjmp(png_jmpbuf(s.png))) return FormatFailure(FormatStatus::kDamaged, s.message);
  png_set_read_fn(s.png, &in, ReadFromMemory);
  // The size was checked against the budget before; libpng's own cap must not be lower.
  png_set_user_limits(s.png, 0x7FFFFFFF, 0x7FFFFFFF);
  png_read_info(s.png, s.info);
  // The output buffer and row pointers are sized from the arguments, so the PNG's own header must
  // agree before any row is written.
  if (png_get_image_width(s.png, s.info) != width || png_get_image_height(s.png, s.info) != height)
    return FormatFailure(FormatStatus::kDamaged, "frame size differs from its header");
  const int colorType = png_get_color_type(s.png, s.info);
  // Expands palettes to RGB, low grey depths to 8 bits and tRNS to an alpha channel. This and the
  // other transformations must be requested before png_read_update_info, which works out the
  // resulting row layout.
  png_set_expand(s.png);
  png_set_scale_16(s.png);
  if (!(colorType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(s.png);
  // An opaque alpha is added only when the image has neither an alpha channel nor a tRNS chunk,
  // which png_set_expand already turns into one.
  if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(s.png, s.info, PNG_INFO_tRNS))
    png_set_add_alpha(s.png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(s.png);
  png_read_update_info(s.png, s.info);
  // Confirms that the transformations gave 4 bytes a pixel, 20 for a row of 5, since the row
  // pointers below are spaced on that assumption.
  if (png_get_rowbytes(s.png, s.info) != std::size_t{width} * 4)
    return FormatFailure(FormatStatus::kUnsupported, "unexpected pixel layout");
  rgba->resize(std::size_t{width} * height * 4);
  rows.resize(height);
  for (std::uint32_t y = 0; y < height; ++y) rows[y] = rgba->data() + std::size_t{y} * width * 4;
  png_read_image(s.png, rows.data());
  // Reads on to IEND, so an error libpng raises in the chunks after the pixels also fails the
  // decode.
  png_read_end(s.png, nullptr);
  return {};
}

// Reads only the chunks ahead of the image data, so the caller can check the size against the
// budget before it allocates any pixels.
bool PngSize(const std::uint8_t* data, std::size_t size, std::uint32_t* w, std::uint32_t* h,
             std::string* reason) {
  if (!ChunksFit(data, size, reason)) return false;
  ReadState s;
  MemoryReader in{data, size, 0};
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, OnError, OnWarning);
  if (!s.png) return false;
  s.info = png_create_info_struct(s.png);
  if (!s.info) return false;
  if (setjmp(png_jmpbuf(s.png))) {
    *reason = s.message;
    return false;
  }
  png_set_read_fn(s.png, &in, ReadFromMemory);
  png_set_user_limits(s.png, 0x7FFFFFFF, 0x7FFFFFFF);
  png_read_info(s.png, s.info);
  *w = png_get_image_width(s.png, s.info);
  *h = png_get_image_height(s.png, s.info);
  return true;
}

// Decodes one animation; an object serves a single Run. A frame opens at its fcTL, collects data
// chunks, and is closed by FinishFrame at the next fcTL or at IEND.
class CApngReader {
 public:
  CApngReader(const std::uint8_t* data, std::size_t size, CPictureSink& sink)
      : m_data(data), m_size(size), m_sink(sink) {}

  FormatResult Run();

 private:
  FormatResult NextChunk(Chunk* chunk);
  FormatResult ReadFrameControl(const Chunk& c, FrameControl* fc) const;
  FormatResult FinishFrame();

  const std::uint8_t* m_data;
  std::size_t m_size;
  // Offset of the next chunk. It starts past the signature, which ReadPngPictures has matched
  // already, and never passes m_size.
  std::size_t m_at = sizeof kSignature;
  CPictureSink& m_sink;

  std::uint8_t m_ihdr[kIhdrBytes]{};
  std::uint32_t m_width = 0, m_height = 0;
  std::vector<std::uint8_t> m_header;  // the chunks every frame's PNG repeats, after IHDR
  // True from a frame's fcTL until FinishFrame takes it; m_fc describes the open frame only during
  // that time.
  bool m_haveFrame = false;
  FrameControl m_fc{};
  // The open frame's compressed data, joined from all its IDAT or fdAT chunks.
  std::vector<std::uint8_t> m_frameData;
  int m_framesDone = 0;
  // Members rather than locals, so their memory is reused from frame to frame.
  std::vector<std::uint8_t> m_png, m_pixels;
  CRgbaCanvas m_canvas;
};

// Gives the chunk at m_at and steps past it. The claimed length is checked against the rest of the
// file before the CRC is looked up, as the CRC's place depends on it.
FormatResult CApngReader::NextChunk(Chunk* chunk) {
  if (m_size - m_at < kChunkOverhead)
    return FormatFailure(FormatStatus::kDamaged, "file ends inside a chunk");
  const std::uint32_t length = ReadBe32(m_data + m_at);
  if (length > m_size - m_at - kChunkOverhead)
    return FormatFailure(FormatStatus::kDamaged, "file ends inside a chunk");
  const std::uint8_t* type = m_data + m_at + 4;
  const std::uint32_t stored = ReadBe32(type + 4 + length);
  // The CRC covers the type and the data but not the length field.
  if (crc32(0, type, 4 + length) != stored)
    return FormatFailure(FormatStatus::kDamaged, "CRC error in a chunk");
  *chunk = Chunk{type, type + 4, length};
  // From offset 8, a 13-byte IHDR moves m_at to 8 + 12 + 13 = 33.
  m_at += kChunkOverhead + length;
  return {};
}

FormatResult CApngReader::ReadFrameControl(const Chunk& c, FrameControl* fc) const {
  if (c.length != kFctlBytes) return FormatFailure(FormatStatus::kDamaged, "bad fcTL chunk");
  const std::uint8_t* p = c.data + kSequenceBytes;
  *fc = FrameControl{ReadBe32(p),      ReadBe32(p + 4),  ReadBe32(p + 8), ReadBe32(p + 12),
                     ReadBe16(p + 16), ReadBe16(p + 18), p[20],           p[21]};
  // x and y are tested first so that the subtractions cannot wrap. On a canvas 100 wide, a frame
  // at x = 90 with width 20 fails because 20 > 10; a sum x + width could overflow 32 bits.
  if (fc->width == 0 || fc->height == 0 || fc->x > m_width || fc->y > m_height ||
      fc->width > m_width - fc->x || fc->height > m_height - fc->y || fc->dispose > 2 ||
      fc->blend > 1)
    return FormatFailure(FormatStatus::kDamaged, "fcTL frame outside the canvas");
  return {};
}

// Decodes, draws and shows the open frame, then disposes of it. With no frame open it does
// nothing, which is the case at the first fcTL.
FormatResult CApngReader::FinishFrame() {
  if (!m_haveFrame) return {};
  m_haveFrame = false;
  // Catches an fcTL followed directly by another or by IEND. Data being present also proves that
  // Run has already set up the canvas and called Begin.
  if (m_frameData.empty()) return FormatFailure(FormatStatus::kDamaged, "frame without image data");
  m_png.assign(kSignature, kSignature + sizeof kSignature);
  std::uint8_t ihdr[kIhdrBytes];
  std::memcpy(ihdr, m_ihdr, sizeof ihdr);
  // Writes the frame's size over the canvas size, high byte first: a width of 300 becomes 0, 0, 1,
  // 44. The remaining IHDR bytes, such as bit depth and colour type, are shared by all frames.
  for (int i = 0; i < 4; ++i) {
    ihdr[i] = static_cast<std::uint8_t>(m_fc.width >> (24 - 8 * i));
    ihdr[4 + i] = static_cast<std::uint8_t>(m_fc.height >> (24 - 8 * i));
  }
  PutChunk(m_png, "IHDR", ihdr, sizeof ihdr);
  // The palette and transparency chunks must stand before IDAT for libpng to apply them.
  m_png.insert(m_png.end(), m_header.begin(), m_header.end());
  PutChunk(m_png, "IDAT", m_frameData.data(), m_frameData.size());
  PutChunk(m_png, "IEND", nullptr, 0);
  m_frameData.clear();
  if (FormatResult r = DecodePng(m_png.data(), m_png.size(), m_fc.width, m_fc.height, &m_pixels);
      !r)
    return r;

  // "Previous" on the first frame means "background": there is nothing earlier to go back to.
  const std::uint8_t dispose =
      m_framesDone == 0 && m_fc.dispose == kDisposePrevious ? kDisposeBackground : m_fc.dispose;
  // ReadFrameControl kept the rectangle inside the canvas, whose sides fit an int, so these casts
  // keep their values.
  const CanvasRect rect{static_cast<int>(m_fc.x), static_cast<int>(m_fc.y),
                        static_cast<int>(m_fc.width), static_cast<int>(m_fc.height)};
  // Must come before Draw, which overwrites the pixels that the restore below brings back.
  if (dispose == kDisposePrevious) m_canvas.SaveRect(rect);
  m_canvas.Draw(rect, m_pixels.data(), m_fc.blend == kBlendOver);
  // The sink sees the canvas after this frame is drawn and before it is disposed of; disposal only
  // prepares the ground for the next frame.
  if (!m_sink.Picture(m_canvas.Pixels(), DelayFromFraction(m_fc.delayNum, m_fc.delayDen)))
    return FormatFailure(FormatStatus::kCancelled, "cancelled");
  if (dispose == kDisposeBackground) m_canvas.ClearRect(rect);
  if (dispose == kDisposePrevious) m_canvas.RestoreRect(rect);
  (void)kDisposeNone;
  ++m_framesDone;
  return {};
}

// Walks the chunks from IHDR to IEND. Frames are decoded as soon as they are complete, so the sink
// may already have received pictures when later damage makes this fail.
FormatResult CApngReader::Run() {
  Chunk c{};
  if (FormatResult r = NextChunk(&c); !r) return r;
  if (!c.Is("IHDR") || c.length != kIhdrBytes)
    return FormatFailure(FormatStatus::kDamaged, "IHDR chunk missing");
  std::memcpy(m_ihdr, c.data, kIhdrBytes);
  m_width = ReadBe32(c.data);
  m_height = ReadBe32(c.data + 4);
  // PNG limits each side to 2^31 - 1, which also makes the later casts to int exact.
  if (m_width == 0 || m_height == 0 || m_width > 0x7FFFFFFF || m_height > 0x7FFFFFFF)
    return FormatFailure(FormatStatus::kDamaged, "bad image size");

  bool seenData = false, seenActl = false;
  std::uint32_t frameCount = 0, plays = 0;
  for (;;) {
    if (FormatResult r = NextChunk(&c); !r) return r;
    if (c.Is("IEND")) break;
    if (c.Is("acTL")) {
      // The frame count is needed at the first image data, so acTL must come before it, and only
      // once.
      if (c.length != kActlBytes || seenData || seenActl)
        return FormatFailure(FormatStatus::kDamaged, "bad acTL chunk");
      seenActl = true;
      frameCount = ReadBe32(c.data);
      plays = ReadBe32(c.data + 4);
      if (frameCount == 0) return FormatFailure(FormatStatus::kDamaged, "acTL with no frames");
    } else if (c.Is("fcTL")) {
      if (!seenActl) return FormatFailure(FormatStatus::kDamaged, "fcTL before acTL");
      // A new fcTL ends the frame before it, which must be drawn before m_fc is overwritten.
      if (FormatResult r = FinishFrame(); !r) return r;
      // Tested after the previous frame was counted: with a count of 2, the third fcTL fails here.
      // Fewer frames than announced are accepted, as long as there is at least one.
      if (static_cast<std::uint32_t>(m_framesDone) >= frameCount)
        return FormatFailure(FormatStatus::kDamaged, "more frames than acTL counts");
      if (FormatResult r = ReadFrameControl(c, &m_fc); !r) return r;
      m_haveFrame = true;
    } else if (c.Is("IDAT") || c.Is("fdAT")) {
      const bool fd = c.Is("fdAT");
      // The first image data closes the header part of the file: the budget is checked, the canvas
      // made and the sink started once, before any frame can be finished.
      if (!seenData) {
        seenData = true;
        if (!seenActl) return FormatFailure(FormatStatus::kDamaged, "no acTL");
        if (!PicturesFitBudget(static_cast<int>(m_width), static_cast<int>(m_height), frameCount))
          return FormatFailure(FormatStatus::kTooLarge, "image too large");
        if (!m_canvas.Reset(static_cast<int>(m_width), static_cast<int>(m_height)))
          return FormatFailure(FormatStatus::kTooLarge, "out of memory");
        PictureStreamInfo info;
        info.width = static_cast<int>(m_width);
        info.height = static_cast<int>(m_height);
        // Clamped because the chunk's count is unsigned 32-bit and the sink takes an int.
        info.frameCount = static_cast<int>(frameCount > 0x7FFFFFFF ? 0x7FFFFFFF : frameCount);
        info.loopCount = LoopCountFromPlays(plays);
        if (!m_sink.Begin(info)) return FormatFailure(FormatStatus::kCancelled, "cancelled");
      }
      // Checked before the sequence number is skipped, as a shorter chunk would put the start of
      // the data past its end.
      if (fd && c.length < kSequenceBytes)
        return FormatFailure(FormatStatus::kDamaged, "bad fdAT chunk");
      // An IDAT with no fcTL before it is the default image, shown only by viewers without
      // APNG; an fdAT outside a frame is damage.
      if (!m_haveFrame) {
        if (fd) return FormatFailure(FormatStatus::kDamaged, "fdAT outside a frame");
        continue;
      }
      // An fdAT is an IDAT with a sequence number in front; without those 4 bytes the pieces join
      // into one zlib stream.
      const std::size_t skip = fd ? kSequenceBytes : 0;
      m_frameData.insert(m_frameData.end(), c.data + skip, c.data + c.length);
    } else if (!seenData) {
      // Copies the raw chunk from its length field through its CRC, so it can go into each frame's
      // PNG unchanged. The animation chunks are handled above and never get here, and other chunks
      // after the first image data are dropped.
      m_header.insert(m_header.end(), c.type - 4, c.data + c.length + 4);
    }
  }
  // No fcTL follows the last frame, so it is closed here.
  if (FormatResult r = FinishFrame(); !r) return r;
  if (m_framesDone == 0) return FormatFailure(FormatStatus::kDamaged, "no frames");
  return {};
}
}  // namespace

// `data` must outlive the call only; pictures reach the sink before it returns.
FormatResult ReadPngPictures(const std::uint8_t* data, std::size_t size, CPictureSink& sink) {
  if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature))
    return FormatFailure(FormatStatus::kDamaged, "not a PNG file");
  // The same test that detection uses: only an acTL ahead of the first IDAT selects the animation
  // path, otherwise the file is read as a still image.
  if (DetectImageFormatFromBytes(data, size) == ImageFormat::kApng)
    return CApngReader(data, size, sink).Run();

  std::uint32_t w = 0, h = 0;
  std::string reason;
  if (!PngSize(data, size, &w, &h, &reason)) return FormatFailure(FormatStatus::kDamaged, reason);
  // The limit is tested first so that the casts to int in the budget check cannot change the
  // values.
  if (w > 0x7FFFFFFF || h > 0x7FFFFFFF ||
      !PicturesFitBudget(static_cast<int>(w), static_cast<int>(h), 1))
    return FormatFailure(FormatStatus::kTooLarge, "image too large");
  std::vector<std::uint8_t> rgba;
  if (FormatResult r = DecodePng(data, size, w, h, &rgba); !r) return r;
  PictureStreamInfo info;
  info.width = static_cast<int>(w);
  info.height = static_cast<int>(h);
  info.frameCount = 1;
  // Picture is called only if Begin accepted; the delay of -1 marks a still image.
  if (!sink.Begin(info) || !sink.Picture(rgba.data(), -1))
    return FormatFailure(FormatStatus::kCancelled, "cancelled");
  return {};
}
