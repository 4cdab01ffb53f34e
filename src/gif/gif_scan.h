// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A first pass over a GIF that decodes nothing: it walks the blocks and the sub-block lengths and
// keeps, per image, where its compressed data and colour table stand and the graphic control
// settings that apply to it (a few dozen bytes a frame, whatever the file's length). Any image
// can then be decoded on its own, on any thread, from its bytes alone: LZW starts afresh at
// every image. The structural rules are the reader's: a file that the reader refuses (not a
// GIF, cut short before its trailer, a minimum code size past 11, no image) is refused here.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gif/gif_lzw.h"
#include "gif/gif_reader.h"

// Bytes that can be read at any offset from several threads at once.
class CGifBytes {
 public:
  virtual ~CGifBytes() = default;
  // False unless every byte was read.
  virtual bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const = 0;
  virtual std::uint64_t Size() const = 0;
};
// A regular file read with pread, or null when it cannot be opened or is no regular file.
std::unique_ptr<CGifBytes> OpenGifBytes(const std::string& path);
// Bytes already in memory; they must outlive the object.
std::unique_ptr<CGifBytes> GifBytesFromMemory(const void* data, std::size_t size);
// Reads a descriptor to its end into memory (standard input); null when reading fails.
std::unique_ptr<CGifBytes> GifBytesFromDescriptor(int fd);

struct GifScanFrame {
  std::uint64_t dataOffset = 0;   // the minimum code size byte
  std::uint64_t dataEnd = 0;      // past the terminator sub-block
  std::uint64_t tableOffset = 0;  // the local colour table, 0 for none
  std::uint16_t tableEntries = 0;
  std::uint16_t left = 0, top = 0, width = 0, height = 0;
  std::uint16_t delay = 0;
  std::int16_t transIndex = -1;
  std::uint8_t disposal = 0;
  bool interlaced = false;
};

struct GifScan {
  int screenWidth = 0;
  int screenHeight = 0;
  int loopCount = -1;  // as the reader reports it
  bool haveGlobal = false;
  int globalEntries = 0;
  std::uint8_t global[256 * 3] = {};
  std::vector<GifScanFrame> frames;
  std::uint64_t largestArea = 0;  // width × height of the largest image
  // Stray bytes between blocks that were skipped, as the reader notes them; the repairs of
  // image data show only when the images are decoded.
  std::vector<GIFREPAIR> repairs;
};

enum class GifScanError { kNone, kRead, kNotGif, kTruncated, kBadCodeSize, kNoImage };

GifScanError ScanGif(const CGifBytes& bytes, GifScan* scan);

// Decodes one scanned image into width × height indices, rows top first (de-interlaced); pixels
// the data does not reach are 0, as the reader leaves them. One decoder per thread; its buffers
// are kept from image to image.
class CGifFrameDecoder {
 public:
  CGifFrameDecoder();
  ~CGifFrameDecoder();
  CGifFrameDecoder(const CGifFrameDecoder&) = delete;
  CGifFrameDecoder& operator=(const CGifFrameDecoder&) = delete;

  // The indices (valid until the next call), or null when the bytes cannot be read or the memory
  // cannot be had. *rgb receives the image's colour table (local, global, or the reader's grey
  // ramp when the file has neither) and *entries its length.
  const std::uint8_t* Decode(const CGifBytes& bytes, const GifScan& scan, const GifScanFrame& frame,
                             const std::uint8_t** rgb, int* entries);
  // Bytes a decoder holds at most for an image of that many pixels.
  static std::uint64_t MemoryBytes(std::uint64_t area, std::uint64_t compressed);
  // After a Decode that returned pixels: whether its data stopped before the image's last pixel,
  // and then the repair as the reader notes it (frameNumber is 1-based).
  bool Repaired(const GifScanFrame& frame, int frameNumber, GIFREPAIR* repair) const;

 private:
  class CSpanSource;
  std::unique_ptr<CSpanSource> m_pSource;
  std::unique_ptr<CGifLzwDecoder> m_pLzw;
  std::vector<std::uint8_t> m_data;
  std::vector<std::uint8_t> m_rows;  // de-interlaced
  std::uint8_t m_table[256 * 3];
};
