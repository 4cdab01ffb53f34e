#include "gif/gif_reader.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "gif/gif_lzw.h"
#include "gif/gif_source.h"
#include "platform/file/file.h"
#include "platform/memory/memory_budget.h"
#include "platform/wintypes.h"

namespace {

enum : BYTE {
  kExtensionIntroducer = 0x21,
  kImageSeparator = 0x2C,
  kTrailer = 0x3B,
  kLabelPlainText = 0x01,
  kLabelGraphicControl = 0xF9,
  kLabelApplication = 0xFF,
};
constexpr int kSignatureLen = 6;
constexpr int kScreenDescriptorLen = 7;
constexpr int kImageDescriptorLen = 9;
constexpr BYTE kColorTableFlag = 0x80;
constexpr BYTE kInterlaceFlag = 0x40;
constexpr int kColorTableEntries = 256;
constexpr std::size_t kDibHeadBytes = sizeof(BITMAPINFOHEADER) + kColorTableEntries * 4;

std::size_t g_imageLimit = kDefaultGifImageBytes;
std::size_t g_fileLimit = kDefaultGifFileBytes;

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

class CGifParser {
 public:
  CGifParser(CGifSource& source, GIFREADRESULT* result)
      : m_source(source), m_result(*result), m_decoder(new (std::nothrow) CGifLzwDecoder(source)) {}
  bool Parse();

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
  bool ReadImage();
  bool DecodePixels(BYTE* bits, int width, int height, int stride, bool interlaced);

  CGifSource& m_source;
  GIFREADRESULT& m_result;
  std::unique_ptr<CGifLzwDecoder> m_decoder;
  ColorTable m_global;
  bool m_bHaveGlobal = false;
  BYTE m_block[256];
  std::size_t m_nImageBytes = 0;
  // Graphic control state, attached to the next image.
  int m_nTransIndex = -1;
  int m_nDelay = 0;
  int m_nDisposal = 0;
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
  switch (label) {
    case kLabelGraphicControl:
      if (!ReadSubBlock(&len)) return false;
      m_nDisposal = (m_block[0] >> 2) & 7;
      m_nDelay = Word(m_block + 1);
      m_nTransIndex = (m_block[0] & 1) ? m_block[3] : -1;
      break;
    case kLabelApplication:
    case kLabelPlainText:
      if (!ReadSubBlock(&len)) return false;
      m_result.nLoopCount = 0;
      if (len >= 11 && !std::memcmp(m_block, "NETSCAPE2.0", 11)) {
        if (!ReadSubBlock(&len)) return false;
        // Byte 0 is the sub-block's identifier; any value is taken.
        m_result.nLoopCount = Word(m_block + 1);
      }
      break;
    default:
      return SkipSubBlocks();
  }
  // A zero length already ended the chain; the next byte belongs to the next block.
  return len == 0 || SkipSubBlocks();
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
  if (minCodeSize > kLzwMaxMinCodeSize) return false;

  const std::size_t stride = static_cast<std::size_t>(DibRowBytes(width, 8));
  const std::size_t pixelBytes = stride * static_cast<std::size_t>(height);
  const std::size_t blockBytes = pixelBytes + kDibHeadBytes;
  if (blockBytes > g_imageLimit || blockBytes > g_fileLimit - m_nImageBytes) {
    NoteMemoryRefusal(blockBytes);
    return false;
  }
  if (!FitsMemoryBudget(blockBytes)) return false;

  HDIB hDIB = GlobalAlloc(GHND, blockBytes);
  if (!hDIB) return false;
  m_nImageBytes += blockBytes;
  // Owned by the result from here on, so every failure below frees it with the rest.
  GIFREADIMAGE image;
  image.hDIB = hDIB;
  image.nTransIndex = m_nTransIndex;
  image.nDelay = m_nDelay;
  image.nDisposal = m_nDisposal;
  image.nLeft = left;
  image.nTop = top;
  m_result.images.push_back(image);
  m_nTransIndex = -1;
  m_nDelay = 0;
  m_nDisposal = 0;

  CGlobalLock lock(hDIB);
  if (!lock) return false;
  auto* bi = lock.as<BITMAPINFOHEADER>();
  bi->biSize = sizeof(BITMAPINFOHEADER);
  bi->biWidth = width;
  bi->biHeight = height;
  bi->biPlanes = 1;
  bi->biBitCount = 8;
  bi->biCompression = BI_RGB;
  bi->biSizeImage = static_cast<DWORD>(pixelBytes);
  bi->biClrUsed = kColorTableEntries;
  auto* quads = reinterpret_cast<RGBQUAD*>(bi + 1);
  for (int i = 0; i < kColorTableEntries; ++i) {
    quads[i].rgbRed = table->rgb[i][0];
    quads[i].rgbGreen = table->rgb[i][1];
    quads[i].rgbBlue = table->rgb[i][2];
  }
  BYTE* bits = lock.as<BYTE>() + kDibHeadBytes;

  m_decoder->Begin(minCodeSize, lock.as<BYTE>() + blockBytes);
  return DecodePixels(bits, width, height, static_cast<int>(stride), packed & kInterlaceFlag);
}

bool CGifParser::DecodePixels(BYTE* bits, int width, int height, int stride, bool interlaced) {
  CGifLzwDecoder& dec = *m_decoder;
  // DIB rows run bottom-up: image row y lives at DIB row height - 1 - y.
  auto row = [&](int y) { return bits + static_cast<std::size_t>(height - 1 - y) * stride; };
  // A partial image keeps its decoded pixels; the rest stay 0.
  bool complete = true;
  if (!interlaced) {
    for (int y = 0; y < height && complete; ++y) complete = dec.Fill(row(y), width) == width;
  } else {
    static constexpr int kPassStart[4] = {0, 4, 2, 1};
    static constexpr int kPassStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4 && complete; ++pass)
      for (int y = kPassStart[pass]; y < height && complete; y += kPassStep[pass])
        complete = dec.Fill(row(y), width) == width;
  }
  // Data past the last pixel, or after a bad code, is skipped so that it is never taken for
  // blocks.
  dec.SkipRest();
  return !dec.SourceFailed();
}

bool CGifParser::Parse() {
  if (!m_decoder) return false;
  BYTE sig[kSignatureLen];
  if (!ReadExact(sig, sizeof sig)) return false;
  if (std::memcmp(sig, "GIF87a", 6) && std::memcmp(sig, "GIF89a", 6)) return false;

  BYTE screen[kScreenDescriptorLen];
  if (!ReadExact(screen, sizeof screen)) return false;
  m_result.nScreenWidth = Word(screen);
  m_result.nScreenHeight = Word(screen + 2);
  if (screen[4] & kColorTableFlag) {
    if (!ReadColorTable(screen[4], &m_global)) return false;
    m_bHaveGlobal = true;
  }

  for (;;) {
    BYTE b;
    if (!ReadByte(&b)) return false;  // no trailer: the file is incomplete
    if (b == kTrailer) break;
    if (b == kExtensionIntroducer) {
      if (!ReadExtension()) return false;
    } else if (b == kImageSeparator) {
      if (!ReadImage()) return false;
    }
    // Any other byte between blocks is skipped.
  }
  return !m_result.images.empty();
}

bool ReadFromSource(CGifSource& source, GIFREADRESULT* result) {
  result->Clear();
  CGifParser parser(source, result);
  if (parser.Parse()) return true;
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
    images = std::move(other.images);
    other.images.clear();
    other.Clear();
  }
  return *this;
}

void GIFREADRESULT::Clear() {
  for (GIFREADIMAGE& image : images)
    if (image.hDIB) GlobalFree(image.hDIB);
  images.clear();
  nScreenWidth = nScreenHeight = 0;
  nLoopCount = -1;
}

bool ReadGifFile(const std::string& path, GIFREADRESULT* result) {
  result->Clear();
  CFile file;
  if (!file.Open(path, CFile::modeRead)) return false;
  CGifFileSource source(file);
  return ReadFromSource(source, result);
}

bool ReadGifMemory(const void* data, std::size_t size, GIFREADRESULT* result) {
  CGifMemorySource source(data, size);
  return ReadFromSource(source, result);
}

void SetGifReadLimits(std::size_t imageBytes, std::size_t fileBytes) {
  g_imageLimit = imageBytes;
  g_fileLimit = fileBytes;
}
