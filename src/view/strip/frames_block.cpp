// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/strip/frames_block.h"

#include <cstring>
#include <limits>
#include <utility>

#include "image/dib.h"
#include "image/dib_transform.h"
#include "platform/memory/memory_budget.h"

namespace {

// Packs frames into one little-endian byte block and rebuilds frames from such a block. Building
// runs in two passes: the first expands and measures the images, the second writes into a buffer
// allocated once, so both must count the same bytes. Parsing checks the bytes and yields records
// whose images still point into the caller's data. That data must therefore stay alive until
// MakeFramesFromBlock has copied the images into global memory of their own. InsertBlockFrames
// then hands the finished frames to the document.
void PutLong(std::uint8_t* p, LONG v) {
  const auto u = static_cast<std::uint32_t>(v);
  p[0] = static_cast<std::uint8_t>(u);
  p[1] = static_cast<std::uint8_t>(u >> 8);
  p[2] = static_cast<std::uint8_t>(u >> 16);
  p[3] = static_cast<std::uint8_t>(u >> 24);
}

// Built from single bytes, so p needs no alignment; image sizes are arbitrary, and a record may
// start at any offset.
LONG GetLong(const std::uint8_t* p) {
  const std::uint32_t u = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                          std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
  return static_cast<LONG>(u);
}

std::uint32_t GetDword(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(GetLong(p));
}

std::uint16_t GetWord(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// The frames of the indices, or empty when one names no frame.
std::vector<const CGifFrame*> FramesAt(const CGifViewerDoc& doc, int nCount, const int* pIndices) {
  std::vector<const CGifFrame*> frames;
  for (int i = 0; i < nCount; ++i) {
    const CGifFrame* f = doc.GetFrame(pIndices[i]);
    // One bad index drops the whole list, so a caller gets either every requested frame in the
    // given order or none.
    if (!f) return {};
    frames.push_back(f);
  }
  return frames;
}

// An image the block's reader will take back, so that a copy never hands on what no paste can
// use.
bool IsReadableImage(HDIB hDIB) {
  CGlobalLock lock(hDIB);
  if (!lock) return false;
  LONG w = 0, h = 0;
  return IsPackedDibInside({lock.as<const std::uint8_t>(), GlobalSize(hDIB)}, &w, &h);
}

constexpr std::size_t kKeptHeadSize = 8;

// Frames with nothing kept travel without the kept-blocks part, in the plain format.
bool AnythingKept(const std::vector<const CGifFrame*>& frames) {
  for (const CGifFrame* f : frames)
    if (f->m_bInterlaced || !f->m_extensions.empty()) return true;
  return false;
}

// Must give exactly the number of bytes PutKeptPart writes, since the buffer is sized from it. One
// frame with something kept gives every frame a head: three frames, one of them with 20 bytes of
// extensions, take 3 * 8 + 20 = 44 bytes.
std::size_t KeptPartSize(const std::vector<const CGifFrame*>& frames) {
  std::size_t size = 0;
  if (AnythingKept(frames))
    for (const CGifFrame* f : frames) size += kKeptHeadSize + GifExtensionsSize(f->m_extensions);
  return size;
}

std::uint8_t* PutKeptPart(std::uint8_t* p, const std::vector<const CGifFrame*>& frames) {
  if (!AnythingKept(frames)) return p;
  std::vector<std::uint8_t> kept;
  for (const CGifFrame* f : frames) {
    // The buffer is reused, and its size is written as this frame's length, so the previous
    // frame's bytes must go first.
    kept.clear();
    AppendGifExtensions(f->m_extensions, &kept);
    PutLong(p, f->m_bInterlaced ? 1 : 0);
    PutLong(p + 4, static_cast<LONG>(kept.size()));
    p += kKeptHeadSize;
    if (!kept.empty()) std::memcpy(p, kept.data(), kept.size());
    p += kept.size();
  }
  return p;
}

// The kept-blocks part from at on; false when it does not fit the records or the bytes.
bool ParseKeptBlocks(std::span<const std::uint8_t> data, std::size_t at, FRAMESBLOCK& block) {
  for (FRAMESBLOCKRECORD& rec : block.records) {
    // at never passes data.size(), so the unsigned subtraction cannot wrap.
    if (data.size() - at < kKeptHeadSize) return false;
    rec.bInterlaced = GetLong(data.data() + at) != 0;
    const LONG e = GetLong(data.data() + at + 4);
    at += kKeptHeadSize;
    // The length is compared with what is left instead of being added to at, so no sum can
    // overflow.
    if (e < 0 || static_cast<std::size_t>(e) > data.size() - at) return false;
    if (!ParseGifExtensions(data.subspan(at, static_cast<std::size_t>(e)), &rec.extensions))
      return false;
    at += static_cast<std::size_t>(e);
  }
  return true;
}

}  // namespace

// Borrows the caller's handle unless the header names a compression. A null, unlockable or too
// short block is kept as it is, and judging it is left to IsReadableImage.
CUncompressedImage::CUncompressedImage(HDIB hDIB) : m_hDIB(hDIB) {
  bool compressed = false;
  // The lock lives only as long as this if statement, so the block is unlocked again before it is
  // copied.
  if (CGlobalLock lock(hDIB); lock && GlobalSize(hDIB) >= sizeof(BITMAPINFOHEADER))
    compressed = lock.as<BITMAPINFOHEADER>()->biCompression != BI_RGB;
  if (!compressed) return;
  m_hDIB = CopyDIBUncompressed(hDIB);
  // A failed expansion leaves a null handle that is not owned, so the destructor frees nothing.
  m_bOwned = m_hDIB != nullptr;
}

CUncompressedImage::~CUncompressedImage() {
  if (m_bOwned) GlobalFree(m_hDIB);
}

// The source gives up both handle and ownership, so an expanded copy is freed once even when a
// vector moves its elements.
CUncompressedImage::CUncompressedImage(CUncompressedImage&& other) noexcept
    : m_hDIB(std::exchange(other.m_hDIB, nullptr)),
      m_bOwned(std::exchange(other.m_bOwned, false)) {}

std::vector<std::uint8_t> BuildFramesBlock(const CGifViewerDoc& doc, std::span<const int> indices,
                                           int* pUnusable) {
  // Set before any exit, so -1 after a failure means that no particular image was the cause.
  if (pUnusable) *pUnusable = -1;
  const int n = static_cast<int>(indices.size());
  const std::vector<const CGifFrame*> frames = FramesAt(doc, n, indices.data());
  if (n <= 0 || frames.empty()) return {};
  // Readers take plain rows only, so an RLE image travels expanded; one that cannot be
  // expanded fails the whole block rather than travel as something no paste accepts.
  std::vector<CUncompressedImage> images;
  images.reserve(frames.size());
  std::size_t size = kFramesHeaderSize;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    images.emplace_back(frames[i]->m_hDIB);
    if (!IsReadableImage(images.back().get())) {
      if (pUnusable) *pUnusable = indices[i];
      return {};
    }
    // The whole global block is counted, slack included, because the second pass copies GlobalSize
    // bytes too.
    size += kFrameRecordHeadSize + GlobalSize(images.back().get());
  }
  // The kept part starts where the records end; this offset goes into the fourth header word.
  const std::size_t recordsEnd = size;
  size += KeptPartSize(frames);
  if (!FitsMemoryBudget(size)) return {};
  std::vector<std::uint8_t> bytes(size);
  std::uint8_t* p = bytes.data();
  PutLong(p, n);
  PutLong(p + 4, doc.m_nScreenHeight);
  PutLong(p + 8, doc.m_nScreenWidth);
  // The vector starts zeroed, so skipping this write leaves the offset 0, which tells the reader
  // there is no kept part. The reserved words stay 0 the same way.
  if (AnythingKept(frames)) PutLong(p + 12, static_cast<LONG>(recordsEnd));
  p += kFramesHeaderSize;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const CGifFrame* f = frames[i];
    const HDIB image = images[i].get();
    const std::size_t s = GlobalSize(image);
    // The order is the format, height before width, and ParseFramesBlock reads it back by fixed
    // offsets. Nine fields of 4 bytes make up the 36 of kFrameRecordHeadSize.
    const LONG fields[] = {f->m_nHeight,     f->m_nWidth,       f->m_nLeft,
                           f->m_nTop,        f->m_nDelay,       f->m_nDisposal,
                           f->m_nTransIndex, f->m_bTransparent, static_cast<LONG>(s)};
    for (std::size_t k = 0; k < std::size(fields); ++k) PutLong(p + 4 * k, fields[k]);
    p += kFrameRecordHeadSize;
    CGlobalLock lock(image);
    if (s != 0 && lock) std::memcpy(p, lock.get(), s);
    p += s;
  }
  PutKeptPart(p, frames);
  return bytes;
}

// Reads the header by byte offsets, since the span may start at an unaligned address. The outputs
// are written only on success.
bool IsPackedDibInside(std::span<const std::uint8_t> bytes, LONG* pWidth, LONG* pHeight) {
  constexpr std::size_t kHeader = sizeof(BITMAPINFOHEADER);
  if (bytes.size() < kHeader) return false;
  const std::uint8_t* p = bytes.data();
  const std::uint32_t headerSize = GetDword(p);
  const LONG width = GetLong(p + 4);
  const LONG height = GetLong(p + 8);
  const std::uint16_t planes = GetWord(p + 12);
  const std::uint16_t bitCount = GetWord(p + 14);
  const std::uint32_t compression = GetDword(p + 16);
  const std::uint32_t clrUsed = GetDword(p + 32);
  if (headerSize != kHeader || planes != 1 || compression != BI_RGB) return false;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8) return false;
  // Refusing negative heights excludes top-down DIBs and keeps the unsigned conversions below
  // exact.
  if (width <= 0 || height <= 0) return false;
  const auto w = static_cast<std::uint64_t>(width), h = static_cast<std::uint64_t>(height);
  const std::uint64_t maxColors = std::uint64_t{1} << bitCount;
  if (clrUsed > maxColors) return false;
  // A count of 0 stands for a full table, 256 entries at 8 bits.
  const std::uint64_t colors = clrUsed != 0 ? clrUsed : maxColors;
  const std::uint64_t stride = DibRowBytes(w, bitCount);
  // Computed in 64 bits so that huge sides cannot wrap to a small size. A 10 × 5 image at 8 bits
  // with a full table needs 40 + 1024 + 12 * 5 = 1124 bytes.
  const std::uint64_t need = kHeader + colors * sizeof(RGBQUAD) + stride * h;
  // The image must be all there, and within the one memory budget every image follows.
  if (need > bytes.size() || !FitsMemoryBudget(need)) return false;
  *pWidth = width;
  *pHeight = height;
  return true;
}

// Everything is gathered in a local block and moved out at the very end, so a refusal at any point
// leaves *pOut cleared.
bool ParseFramesBlock(std::span<const std::uint8_t> data, FRAMESBLOCK* pOut) {
  *pOut = FRAMESBLOCK{};
  if (data.size() < kFramesHeaderSize) return false;
  const std::uint8_t* p = data.data();
  const LONG n = GetLong(p);
  FRAMESBLOCK block;
  block.nCanvasHeight = GetLong(p + 4);
  block.nCanvasWidth = GetLong(p + 8);
  if (n <= 0 || block.nCanvasHeight <= 0 || block.nCanvasWidth <= 0) return false;
  // Each record takes at least its fixed part: a lying n is caught before any reservation.
  const std::size_t rest = data.size() - kFramesHeaderSize;
  // With 100 bytes of data, 72 follow the header and 72 / 36 = 2, so a count of 3 is refused here.
  if (static_cast<std::uint64_t>(n) > rest / kFrameRecordHeadSize) return false;
  block.records.reserve(static_cast<std::size_t>(n));

  std::size_t at = kFramesHeaderSize;
  for (LONG i = 0; i < n; ++i) {
    if (data.size() - at < kFrameRecordHeadSize) return false;
    const std::uint8_t* r = p + at;
    FRAMESBLOCKRECORD rec;
    rec.nHeight = GetLong(r);
    rec.nWidth = GetLong(r + 4);
    rec.nLeft = GetLong(r + 8);
    rec.nTop = GetLong(r + 12);
    rec.nDelay = GetLong(r + 16);
    rec.nDisposal = GetLong(r + 20);
    rec.nTransIndex = GetLong(r + 24);
    rec.bTransparent = GetLong(r + 28);
    const LONG s = GetLong(r + 32);
    at += kFrameRecordHeadSize;
    if (s <= 0 || static_cast<std::size_t>(s) > data.size() - at) return false;
    rec.image = data.subspan(at, static_cast<std::size_t>(s));
    at += static_cast<std::size_t>(s);
    LONG dibWidth = 0, dibHeight = 0;
    if (!IsPackedDibInside(rec.image, &dibWidth, &dibHeight)) return false;
    // The frame takes its sides from the record but its pixels from the DIB, so the two must
    // agree.
    if (rec.nWidth != dibWidth || rec.nHeight != dibHeight) return false;
    // The index picks a colour-table entry when drawing.
    if (rec.nTransIndex < -1 || rec.nTransIndex > 255) return false;
    block.records.push_back(rec);
  }
  const auto kept = static_cast<std::uint32_t>(GetLong(p + 12));
  // The offset must be exactly where the records ended, so the kept part can neither overlap them
  // nor leave a gap.
  if (kept != 0 && (kept != at || !ParseKeptBlocks(data, at, block))) return false;
  *pOut = std::move(block);
  return true;
}

std::vector<std::unique_ptr<CGifFrame>> MakeFramesFromBlock(const FRAMESBLOCK& block) {
  std::vector<std::unique_ptr<CGifFrame>> frames;
  for (const FRAMESBLOCKRECORD& rec : block.records) {
    // GHND zero-fills the block, so bytes gained by rounding the size up are 0.
    HDIB h = GlobalAlloc(GHND, rec.image.size());
    CGlobalLock lock(h);
    if (!lock) {
      if (h) GlobalFree(h);
      return {};
    }
    std::memcpy(lock.get(), rec.image.data(), rec.image.size());
    auto f = std::make_unique<CGifFrame>();
    f->m_hDIB = h;
    SetFrameValues(*f, rec);
    frames.push_back(std::move(f));
  }
  // Palettes once every image is in place; unlocked blocks only.
  for (auto& f : frames) {
    f->m_hPalette = CreateDIBPalette(f->m_hDIB);
    if (!f->m_hPalette) return {};
  }
  return frames;
}

int InsertBlockFrames(CGifViewerDoc& doc, int nPosition,
                      std::vector<std::unique_ptr<CGifFrame>>& frames, const FRAMESBLOCK& block) {
  int i = 0;
  for (auto& f : frames) {
    const BOOL grow = doc.GetFrameCount() == 0 ? TRUE : FALSE;
    // The document owns the frame from here on. Adding i keeps the order: two frames at position 3
    // go in at 3 and 4.
    doc.InsertFrame(nPosition + i, f.release(), grow, block.nCanvasWidth, block.nCanvasHeight);
    ++i;
  }
  // Only null pointers are left after the releases, so the caller gets an empty list back.
  frames.clear();
  return i;
}
