// SPDX-License-Identifier: GPL-3.0-or-later
#include "gif/gif_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "gif/gif_blocks.h"
#include "gif/gif_lzw.h"
#include "gif/gif_source.h"
#include "platform/file/file.h"
#include "platform/memory/memory_budget.h"
#include "platform/wintypes.h"

namespace {

using namespace gifblock;
constexpr int kColorTableEntries = 256;
constexpr std::size_t kDibHeadBytes = sizeof(BITMAPINFOHEADER) + kColorTableEntries * 4;
// Images of this many pixels and more are decoded in place (when not interlaced).
constexpr std::size_t kDecodeInPlaceBytes = std::size_t{1} << 20;

bool IsAllZero(const BYTE* p, std::size_t n) {
  return n == 0 || (p[0] == 0 && std::memcmp(p, p + 1, n - 1) == 0);
}

std::size_t g_imageLimit = kDefaultGifImageBytes;
std::size_t g_fileLimit = kDefaultGifFileBytes;

// Without a cap of its own, what one file holds is bounded by the memory budget, so a long file
// opens whenever the budget holds it.
std::uint64_t FileLimit() {
  return g_fileLimit ? g_fileLimit : GetMemoryBudget();
}

struct ColorTable {
  BYTE rgb[kColorTableEntries][3];
};

// What an image shows when the file brings no colour table at all: a grey ramp keeps the
// picture recognisable where all-black would hide it.
ColorTable GreyRamp() {
  ColorTable t;
  for (int i = 0; i < kColorTableEntries; ++i)
    t.rgb[i][0] = t.rgb[i][1] = t.rgb[i][2] = static_cast<BYTE>(i);
  return t;
}

int Word(const BYTE* p) {
  return p[0] | (p[1] << 8);
}

thread_local GIFREADNOTES t_notes;

// Counts what the parser and the decoder take, so that a failure or a repair can say where.
class CCountingSource final : public CGifSource {
 public:
  explicit CCountingSource(CGifSource& inner) : m_inner(inner) {}
  long Read(void* buffer, std::size_t count) override {
    const long n = m_inner.Read(buffer, count);
    if (n > 0) m_nBytes += static_cast<std::uint64_t>(n);
    return n;
  }
  std::uint64_t Bytes() const { return m_nBytes; }

 private:
  CGifSource& m_inner;
  std::uint64_t m_nBytes = 0;
};

// Reports how far a read got and ends it (as a failing read) once a stop is requested.
class CWatchedSource final : public CGifSource {
 public:
  CWatchedSource(CGifSource& inner, std::int64_t total, const WorkProgress& progress,
                 std::stop_token stop)
      : m_inner(inner), m_total(total), m_progress(progress), m_stop(std::move(stop)) {}
  long Read(void* buffer, std::size_t count) override {
    if (m_stop.stop_requested()) return -1;
    const long n = m_inner.Read(buffer, count);
    if (n > 0) m_nBytes += n;
    if (m_progress && m_nBytes >= m_nNextReport) {
      m_progress(m_nBytes, m_total);
      m_nNextReport = m_nBytes + kReportEvery;
    }
    return n;
  }

 private:
  static constexpr std::int64_t kReportEvery = std::int64_t{1} << 18;
  CGifSource& m_inner;
  std::int64_t m_total;
  const WorkProgress& m_progress;
  std::stop_token m_stop;
  std::int64_t m_nBytes = 0;
  std::int64_t m_nNextReport = 0;
};

class CGifParser {
 public:
  CGifParser(CCountingSource& source, GIFREADRESULT* result, GIFREADNOTES* notes)
      : m_source(source),
        m_result(*result),
        m_notes(*notes),
        m_decoder(new (std::nothrow) CGifLzwDecoder(source)) {}
  bool Parse();
  // Why Parse failed: what it noted, else the data ran out.
  GIFREADFAILURE::Kind FailureKind() const {
    return m_failure != GIFREADFAILURE::kNone ? m_failure : GIFREADFAILURE::kTruncated;
  }
  int CompleteImages() const { return m_nComplete; }

 private:
  bool ReadExact(void* buffer, std::size_t count) {
    return m_source.Read(buffer, count) == static_cast<long>(count);
  }
  bool ReadByte(BYTE* b) { return ReadExact(b, 1); }
  // Reads one sub-block into m_block; bytes past its length read as 0. Length 0 is the
  // terminator of the chain.
  bool ReadSubBlock(int* length);
  bool SkipSubBlocks();
  bool ReadColorTable(BYTE packed, ColorTable* table);
  bool ReadExtension();
  // Keeps the rest of an extension's sub-blocks, the first already in m_block, byte for byte.
  bool KeepExtension(BYTE label, int firstLength);
  bool ReadImage();
  bool Fail(GIFREADFAILURE::Kind kind) {
    m_failure = kind;
    return false;
  }
  // The caps of the reader are its own limits, reported with their figure; only a file
  // bounded by the memory budget counts as a budget refusal, which --max-memory can lift.
  void RefuseTooLarge(std::uint64_t need, bool perImage) {
    m_notes.failure.nNeed = need;
    m_notes.failure.bPerImage = perImage;
    if (perImage)
      m_notes.failure.nLimit = g_imageLimit;
    else if (g_fileLimit)
      m_notes.failure.nLimit = g_fileLimit;
    else
      NoteMemoryRefusal(need);
  }
  void NoteStrayBytes();
  // Put the decoded pixels, rows in file order, into the DIB's rows with their padding: from the
  // decoder's buffer, or where they were decoded, packed at the start of the pixel rows.
  static void PlaceRows(const BYTE* pixels, BYTE* bits, int width, int height, std::size_t stride,
                        bool interlaced);
  static void TurnRowsBottomUp(BYTE* bits, int width, int height, std::size_t stride);

  CCountingSource& m_source;
  GIFREADRESULT& m_result;
  GIFREADNOTES& m_notes;
  GIFREADFAILURE::Kind m_failure = GIFREADFAILURE::kNone;
  int m_nComplete = 0;
  // The run of bytes between blocks that start no block, not yet noted.
  std::uint64_t m_nStrayStart = 0;
  std::uint64_t m_nStray = 0;
  std::unique_ptr<CGifLzwDecoder> m_decoder;
  CGlobalBatch m_batch;  // the images' blocks
  ColorTable m_global;
  bool m_bHaveGlobal = false;
  BYTE m_block[256];
  std::size_t m_nImageBytes = 0;
  // Graphic control state, attached to the next image.
  int m_nTransIndex = -1;
  int m_nDelay = 0;
  int m_nDisposal = 0;
  GIFEXTENSIONLIST m_pending;  // kept blocks waiting for the next image
};

bool CGifParser::ReadSubBlock(int* length) {
  BYTE len;
  if (!ReadByte(&len)) return false;
  std::memset(m_block, 0, sizeof m_block);
  *length = len;
  return len == 0 || ReadExact(m_block, len);
}

bool CGifParser::SkipSubBlocks() {
  int len;
  do {
    if (!ReadSubBlock(&len)) return false;
  } while (len != 0);
  return true;
}

bool CGifParser::ReadColorTable(BYTE packed, ColorTable* table) {
  std::memset(table, 0, sizeof *table);
  std::size_t entries = std::size_t{2} << (packed & 7);
  return ReadExact(table->rgb, entries * 3);
}

bool CGifParser::ReadExtension() {
  BYTE label;
  if (!ReadByte(&label)) return false;
  int len;
  if (!ReadSubBlock(&len)) return false;
  if (label == kGifLabelGraphicControl) {
    m_nDisposal = (m_block[0] >> 2) & 7;
    m_nDelay = Word(m_block + 1);
    m_nTransIndex = (m_block[0] & 1) ? m_block[3] : -1;
  } else if (label == kGifLabelApplication && len >= 11 &&
             !std::memcmp(m_block, "NETSCAPE2.0", 11)) {
    // The looping block is the loop count; saving writes it anew from the settings.
    m_result.nLoopCount = 0;
    if (!ReadSubBlock(&len)) return false;
    // Byte 0 is the sub-block's identifier; any value is taken.
    if (len != 0) m_result.nLoopCount = Word(m_block + 1);
  } else {
    return KeepExtension(label, len);
  }
  // A zero length already ended the chain; the next byte belongs to the next block.
  return len == 0 || SkipSubBlocks();
}

bool CGifParser::KeepExtension(BYTE label, int len) {
  GIFEXTENSION ext;
  ext.nLabel = label;
  for (;;) {
    // Kept bytes count against the file's budget like its images, so that a file of endless
    // comments cannot claim unbounded memory.
    const std::uint64_t limit = FileLimit();
    if (m_nImageBytes > limit || static_cast<std::uint64_t>(len) + 1 > limit - m_nImageBytes) {
      RefuseTooLarge(m_nImageBytes + len + 1, false);
      return false;
    }
    m_nImageBytes += static_cast<std::size_t>(len) + 1;
    ext.blocks.push_back(static_cast<BYTE>(len));
    ext.blocks.insert(ext.blocks.end(), m_block, m_block + len);
    if (len == 0) break;
    if (!ReadSubBlock(&len)) return false;
  }
  // A block with no sub-block at all says nothing, and giflib refuses files holding one.
  if (ext.blocks.size() > 1) m_pending.push_back(std::move(ext));
  return true;
}

bool CGifParser::ReadImage() {
  BYTE desc[kImageDescriptorLen];
  if (!ReadExact(desc, sizeof desc)) return false;
  const int left = Word(desc), top = Word(desc + 2);
  const int width = Word(desc + 4), height = Word(desc + 6);
  const BYTE packed = desc[8];

  ColorTable local;
  const ColorTable* table = &m_global;
  if (packed & kColorTableFlag) {
    if (!ReadColorTable(packed, &local)) return false;
    table = &local;
  } else if (!m_bHaveGlobal) {
    local = GreyRamp();
    table = &local;
  }

  BYTE minCodeSize;
  if (!ReadByte(&minCodeSize)) return false;
  if (minCodeSize > kLzwMaxMinCodeSize) {
    m_notes.failure.nValue = minCodeSize;
    return Fail(GIFREADFAILURE::kBadData);
  }

  const std::size_t stride = static_cast<std::size_t>(DibRowBytes(width, 8));
  const std::size_t pixelBytes = stride * static_cast<std::size_t>(height);
  const std::size_t blockBytes = pixelBytes + kDibHeadBytes;
  const std::uint64_t fileLimit = FileLimit();
  const std::uint64_t held = m_nImageBytes;
  if (blockBytes > g_imageLimit || held > fileLimit || blockBytes > fileLimit - held) {
    const bool perImage = blockBytes > g_imageLimit;
    RefuseTooLarge(perImage ? blockBytes : held + blockBytes, perImage);
    return Fail(GIFREADFAILURE::kTooLarge);
  }
  if (!FitsMemoryBudget(blockBytes)) return Fail(GIFREADFAILURE::kTooLarge);

  // The rows are placed from the decoder's buffer, except that a large image without interlace
  // is decoded in place, the colour table's bytes lending the decoder room, so that it never
  // needs twice its own memory. Placed rows are all written, so that block is not zero-filled;
  // an in-place block is, lazily, so that the rows its data never reaches cost no memory.
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  const bool inPlace = !(packed & kInterlaceFlag) && count >= kDecodeInPlaceBytes;
  HDIB hDIB = m_batch.Alloc(inPlace ? GMEM_MOVEABLE | GMEM_ZEROINIT : GMEM_MOVEABLE, blockBytes);
  if (!hDIB) return Fail(GIFREADFAILURE::kNoMemory);
  m_nImageBytes += blockBytes;
  // Owned by the result from here on, so every failure below frees it with the rest.
  GIFREADIMAGE image;
  image.hDIB = hDIB;
  image.nTransIndex = m_nTransIndex;
  image.nDelay = m_nDelay;
  image.nDisposal = m_nDisposal;
  image.nLeft = left;
  image.nTop = top;
  image.bInterlaced = (packed & kInterlaceFlag) != 0;
  image.extensions = std::move(m_pending);
  m_pending.clear();
  m_result.images.push_back(std::move(image));
  m_nTransIndex = -1;
  m_nDelay = 0;
  m_nDisposal = 0;

  CGlobalLock lock(hDIB);
  if (!lock) return Fail(GIFREADFAILURE::kNoMemory);
  auto* bi = lock.as<BITMAPINFOHEADER>();
  std::memset(bi, 0, sizeof *bi);
  bi->biSize = sizeof(BITMAPINFOHEADER);
  bi->biWidth = width;
  bi->biHeight = height;
  bi->biPlanes = 1;
  bi->biBitCount = 8;
  bi->biCompression = BI_RGB;
  bi->biSizeImage = static_cast<DWORD>(pixelBytes);
  bi->biClrUsed = kColorTableEntries;
  auto* quads = reinterpret_cast<RGBQUAD*>(bi + 1);
  BYTE* bits = lock.as<BYTE>() + kDibHeadBytes;

  const std::uint64_t dataStart = m_source.Bytes();
  const BYTE* pixels = m_decoder->Decode(minCodeSize, inPlace ? bits : nullptr, count,
                                         kColorTableEntries * sizeof(RGBQUAD), inPlace);
  if (!pixels) return Fail(GIFREADFAILURE::kNoMemory);
  if (m_decoder->SourceFailed()) return Fail(GIFREADFAILURE::kTruncated);
  if (m_decoder->GetDecodedCount() < count) {
    GIFREPAIR repair{m_decoder->GetStop() == CGifLzwDecoder::Stop::kBadCode
                         ? GIFREPAIR::kBadCode
                         : GIFREPAIR::kDataEndedEarly,
                     static_cast<int>(m_result.images.size()), dataStart};
    repair.nDecoded = m_decoder->GetDecodedCount();
    repair.nPixels = count;
    m_notes.repairs.push_back(repair);
  }
  if (inPlace)
    TurnRowsBottomUp(bits, width, height, stride);
  else
    PlaceRows(pixels, bits, width, height, stride, packed & kInterlaceFlag);
  for (int i = 0; i < kColorTableEntries; ++i) {
    quads[i].rgbBlue = table->rgb[i][2];
    quads[i].rgbGreen = table->rgb[i][1];
    quads[i].rgbRed = table->rgb[i][0];
    quads[i].rgbReserved = 0;
  }
  ++m_nComplete;
  return true;
}

void CGifParser::NoteStrayBytes() {
  if (m_nStray == 0) return;
  GIFREPAIR repair{GIFREPAIR::kStrayBytes, m_nComplete, m_nStrayStart};
  repair.nSkipped = m_nStray;
  m_notes.repairs.push_back(repair);
  m_nStray = 0;
}

void CGifParser::PlaceRows(const BYTE* pixels, BYTE* bits, int width, int height,
                           std::size_t stride, bool interlaced) {
  // DIB rows run bottom-up: image row y lives at DIB row height - 1 - y.
  auto place = [&](int y) {
    BYTE* row = bits + static_cast<std::size_t>(height - 1 - y) * stride;
    std::memcpy(row, pixels, static_cast<std::size_t>(width));
    std::memset(row + width, 0, stride - static_cast<std::size_t>(width));
    pixels += width;
  };
  if (!interlaced) {
    for (int y = 0; y < height; ++y) place(y);
  } else {
    static constexpr int kPassStart[4] = {0, 4, 2, 1};
    static constexpr int kPassStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int y = kPassStart[pass]; y < height; y += kPassStep[pass]) place(y);
  }
}

void CGifParser::TurnRowsBottomUp(BYTE* bits, int width, int height, std::size_t stride) {
  const std::size_t w = static_cast<std::size_t>(width);
  constexpr std::size_t kSwapPiece = 32;
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
    BYTE* a = bits + top * w;
    BYTE* b = bits + bottom * w;
    // Rows the data never reached are still untouched zero pages: reading them costs nothing,
    // writing them would commit them.
    if (IsAllZero(a, w) && IsAllZero(b, w)) continue;
    // Fixed-size pieces compile to vector moves; a library call per piece cost more than the
    // swap itself on narrow rows.
    std::size_t i = 0;
    for (; i + kSwapPiece <= w; i += kSwapPiece) {
      BYTE x[kSwapPiece], y[kSwapPiece];
      std::memcpy(x, a + i, kSwapPiece);
      std::memcpy(y, b + i, kSwapPiece);
      std::memcpy(a + i, y, kSwapPiece);
      std::memcpy(b + i, x, kSwapPiece);
    }
    for (; i < w; ++i) std::swap(a[i], b[i]);
  }
  if (stride == w) return;
  // Spread the packed rows to their padded places from the last on, so that no row is
  // overwritten before it moved.
  for (int k = height - 1; k >= 0; --k) {
    BYTE* row = bits + static_cast<std::size_t>(k) * stride;
    const BYTE* from = bits + static_cast<std::size_t>(k) * w;
    if (IsAllZero(from, w) && IsAllZero(row, stride)) continue;
    std::memmove(row, from, w);
    std::memset(row + w, 0, stride - w);
  }
}

bool CGifParser::Parse() {
  if (!m_decoder) return Fail(GIFREADFAILURE::kNoMemory);
  BYTE sig[kSignatureLen];
  if (!ReadExact(sig, sizeof sig)) return Fail(GIFREADFAILURE::kSignature);
  if (std::memcmp(sig, "GIF87a", 6) && std::memcmp(sig, "GIF89a", 6))
    return Fail(GIFREADFAILURE::kSignature);

  BYTE screen[kScreenDescriptorLen];
  if (!ReadExact(screen, sizeof screen)) return false;
  m_result.nScreenWidth = Word(screen);
  m_result.nScreenHeight = Word(screen + 2);
  m_result.nAspect = screen[6];
  if (screen[4] & kColorTableFlag) {
    if (!ReadColorTable(screen[4], &m_global)) return false;
    m_bHaveGlobal = true;
  }

  for (;;) {
    BYTE b;
    if (!ReadByte(&b)) return false;  // no trailer: the file is incomplete
    if (b != kTrailer && b != kExtensionIntroducer && b != kImageSeparator) {
      // Any other byte between blocks is skipped.
      if (m_nStray++ == 0) m_nStrayStart = m_source.Bytes() - 1;
      continue;
    }
    NoteStrayBytes();
    if (b == kTrailer) {
      m_result.trailing = std::move(m_pending);
      break;
    }
    if (b == kExtensionIntroducer) {
      if (!ReadExtension()) return false;
    } else if (!ReadImage()) {
      return false;
    }
  }
  return !m_result.images.empty() || Fail(GIFREADFAILURE::kNoImage);
}

bool ReadFromSource(CGifSource& source, GIFREADRESULT* result) {
  result->Clear();
  t_notes = GIFREADNOTES();
  CCountingSource counted(source);
  CGifParser parser(counted, result, &t_notes);
  if (parser.Parse()) return true;
  t_notes.failure.kind = parser.FailureKind();
  t_notes.failure.nFrames = parser.CompleteImages();
  t_notes.failure.nByte = counted.Bytes();
  result->Clear();
  return false;
}

}  // namespace

GIFREADRESULT::~GIFREADRESULT() {
  Clear();
}

GIFREADRESULT::GIFREADRESULT(GIFREADRESULT&& other) noexcept {
  *this = std::move(other);
}

GIFREADRESULT& GIFREADRESULT::operator=(GIFREADRESULT&& other) noexcept {
  if (this != &other) {
    Clear();
    nScreenWidth = other.nScreenWidth;
    nScreenHeight = other.nScreenHeight;
    nLoopCount = other.nLoopCount;
    nAspect = other.nAspect;
    images = std::move(other.images);
    trailing = std::move(other.trailing);
    other.images.clear();
    other.Clear();
  }
  return *this;
}

void GIFREADRESULT::Clear() {
  for (GIFREADIMAGE& image : images)
    if (image.hDIB) GlobalFree(image.hDIB);
  images.clear();
  trailing.clear();
  nScreenWidth = nScreenHeight = 0;
  nLoopCount = -1;
  nAspect = 0;
}

bool ReadGifFile(const std::string& path, GIFREADRESULT* result) {
  return ReadGifFile(path, result, WorkProgress(), std::stop_token());
}

bool ReadGifFile(const std::string& path, GIFREADRESULT* result, const WorkProgress& progress,
                 std::stop_token stop) {
  result->Clear();
  CFile file;
  if (!file.Open(path, CFile::modeRead)) {
    t_notes = GIFREADNOTES();
    t_notes.failure.kind = GIFREADFAILURE::kOpen;
    t_notes.failure.nErrno = errno;
    return false;
  }
  CGifFileSource source(file);
  if (!progress && !stop.stop_possible()) return ReadFromSource(source, result);
  CWatchedSource watched(source, file.GetLength(), progress, std::move(stop));
  return ReadFromSource(watched, result);
}

bool ReadGifMemory(const void* data, std::size_t size, GIFREADRESULT* result) {
  CGifMemorySource source(data, size);
  return ReadFromSource(source, result);
}

const GIFREADNOTES& GetLastGifReadNotes() {
  return t_notes;
}

void SetLastGifReadNotes(GIFREADNOTES notes) {
  t_notes = std::move(notes);
}

void SetGifReadLimits(std::size_t imageBytes, std::size_t fileBytes) {
  g_imageLimit = imageBytes;
  g_fileLimit = fileBytes;
}
