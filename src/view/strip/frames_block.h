// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The private frames format that carries frames between views and between running programs,
// on the clipboard and in drags. All integers are signed 32-bit little-endian.
//
// Header (28 bytes): n, canvas height, canvas width, X, three reserved zero words.
// Then n records back to back, in ascending frame order: height, width, left, top, delay,
// disposal, transparent index, transparent flag, S, then the S bytes of the frame's image
// block (a packed DIB, possibly followed by slack).
// When X is not 0 it is the offset of the kept-blocks part, right after the last record: per
// record its interlace flag, E, then E bytes of the frame's kept extension blocks as a GIF
// stream holds them. X is 0, and the part left out, when no frame has any.
//
// The block may come from another process, so the reader trusts nothing in it: every size is
// checked against the bytes really there before anything is built.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/gif_viewer_doc.h"
#include "platform/memory/global_memory.h"

constexpr std::size_t kFramesHeaderSize = 28;
constexpr std::size_t kFrameRecordHeadSize = 36;

// A block for the frames at the given indices, the document's canvas in its header. Empty
// when memory cannot be had, an index names no frame, or a frame's image cannot be read
// (*pUnusable, when given, then names that frame; -1 otherwise).
std::vector<std::uint8_t> BuildFramesBlock(const CGifViewerDoc& doc, std::span<const int> indices,
                                           int* pUnusable = nullptr);

// An image as a frames block or another program takes it: the block itself when it is
// uncompressed, or an expanded copy of an RLE image (same pixel values and table) that lives
// as long as this object. get() is null when an RLE image cannot be expanded.
class CUncompressedImage {
 public:
  explicit CUncompressedImage(HDIB hDIB);
  ~CUncompressedImage();
  CUncompressedImage(CUncompressedImage&& other) noexcept;
  CUncompressedImage(const CUncompressedImage&) = delete;
  CUncompressedImage& operator=(const CUncompressedImage&) = delete;
  CUncompressedImage& operator=(CUncompressedImage&&) = delete;
  HDIB get() const { return m_hDIB; }

 private:
  HDIB m_hDIB;
  bool m_bOwned = false;
};

struct FRAMESBLOCKRECORD {
  LONG nHeight = 0;
  LONG nWidth = 0;
  LONG nLeft = 0;
  LONG nTop = 0;
  LONG nDelay = 0;
  LONG nDisposal = 0;
  LONG nTransIndex = -1;
  BOOL bTransparent = FALSE;
  BOOL bInterlaced = FALSE;
  GIFEXTENSIONLIST extensions;
  std::span<const std::uint8_t> image;  // the S bytes, inside the parsed block
};

// Gives a frame the values a saved record holds of it. Both a clipboard record and an undo
// snapshot name them alike, so one copy serves every way a frame is rebuilt.
template <class Record>
void SetFrameValues(CGifFrame& f, const Record& rec) {
  f.m_nLeft = rec.nLeft;
  f.m_nTop = rec.nTop;
  f.m_nWidth = rec.nWidth;
  f.m_nHeight = rec.nHeight;
  f.m_nDelay = rec.nDelay;
  f.m_nDisposal = rec.nDisposal;
  f.m_bTransparent = rec.bTransparent;
  f.m_nTransIndex = rec.nTransIndex;
  f.m_bInterlaced = rec.bInterlaced;
  f.m_extensions = rec.extensions;
}

struct FRAMESBLOCK {
  LONG nCanvasHeight = 0;
  LONG nCanvasWidth = 0;
  std::vector<FRAMESBLOCKRECORD> records;
};

// The image of a record as a packed DIB of 8 bits or fewer per pixel, uncompressed, whose
// header, colour table and rows all lie inside the bytes. Gives the DIB's sides.
bool IsPackedDibInside(std::span<const std::uint8_t> bytes, LONG* pWidth, LONG* pHeight);

// Reads a whole block, or refuses it (false, *pOut cleared): a header or record that runs
// past the end, a count, canvas or size that is not positive, an image that is not a sound
// packed DIB, or a record whose width and height are not the DIB's own. The records point
// into data, which must outlive them.
bool ParseFramesBlock(std::span<const std::uint8_t> data, FRAMESBLOCK* pOut);

// New frames of a parsed block, each with its own copy of the image (zero-filled slack kept)
// and a palette from it. Empty, with nothing left allocated, when memory runs out.
std::vector<std::unique_ptr<CGifFrame>> MakeFramesFromBlock(const FRAMESBLOCK& block);

// Inserts the frames in front of nPosition, in order, the document taking them over; the
// first into an empty document gives it the block's canvas. Returns how many went in.
int InsertBlockFrames(CGifViewerDoc& doc, int nPosition,
                      std::vector<std::unique_ptr<CGifFrame>>& frames, const FRAMESBLOCK& block);
