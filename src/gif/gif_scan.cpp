// SPDX-License-Identifier: GPL-3.0-or-later
#include "gif/gif_scan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "gif/gif_blocks.h"

namespace {
using namespace gifblock;

// Multi-byte fields in a GIF are little-endian and can sit at any offset, so they are put together
// byte by byte. The bytes 0x40 0x01 give 64 + 256 = 320.
int Word(const std::uint8_t* p) {
  return p[0] | (p[1] << 8);
}

// Owns the descriptor from construction on and closes it when destroyed. The size is the one given
// at opening and is not asked for again.
class CFdBytes final : public CGifBytes {
 public:
  CFdBytes(int fd, std::uint64_t size) : m_fd(fd), m_size(size) {}
  ~CFdBytes() override { ::close(m_fd); }
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const override {
    auto* out = static_cast<std::uint8_t*>(buffer);
    while (count) {
      // pread takes its own offset and leaves the descriptor's position alone, which is what lets
      // several threads share one object. It may return less than asked, so the loop goes on from
      // where it stopped. A return of 0 means the file ends before the requested range, and that
      // counts as failure.
      const ssize_t got = ::pread(m_fd, out, count, static_cast<off_t>(offset));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      out += got;
      offset += static_cast<std::uint64_t>(got);
      count -= static_cast<std::size_t>(got);
    }
    return true;
  }
  std::uint64_t Size() const override { return m_size; }

 private:
  int m_fd;
  std::uint64_t m_size;
};

// Either borrows the caller's bytes or owns a vector. In the owning form m_owned must stay
// declared before m_p and m_n, because members are initialised in declaration order and both are
// taken from the vector after the move.
class CMemoryBytes final : public CGifBytes {
 public:
  CMemoryBytes(const std::uint8_t* p, std::size_t n) : m_p(p), m_n(n) {}
  explicit CMemoryBytes(std::vector<std::uint8_t> owned)
      : m_owned(std::move(owned)), m_p(m_owned.data()), m_n(m_owned.size()) {}
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t count) const override {
    // Subtracting rather than adding offset and count keeps the check from wrapping. With 10 bytes
    // held, offset 8 and count 5 fail because 5 > 2.
    if (offset > m_n || count > m_n - offset) return false;
    if (count) std::memcpy(buffer, m_p + offset, count);
    return true;
  }
  std::uint64_t Size() const override { return m_n; }

 private:
  std::vector<std::uint8_t> m_owned;
  const std::uint8_t* m_p;
  std::size_t m_n;
};

// Sequential reading for the scan through a 64 KiB window.
class CScanReader {
 public:
  explicit CScanReader(const CGifBytes& bytes) : m_bytes(bytes), m_size(bytes.Size()) {}
  std::uint64_t Position() const { return m_pos; }
  // False when the data ends first (or cannot be read: then m_bFailed).
  bool Read(void* out, std::size_t n) {
    if (m_pos > m_size || n > m_size - m_pos) return false;
    auto* o = static_cast<std::uint8_t*>(out);
    while (n) {
      // The window is refilled only when the position has left it, so one Read may span several
      // windows. After a failed refill the window already counts as loaded although its contents
      // are not valid, so the caller must stop at the first false.
      if (m_pos < m_winStart || m_pos >= m_winStart + m_winLen) {
        m_winStart = m_pos;
        m_winLen =
            static_cast<std::size_t>(std::min<std::uint64_t>(sizeof m_window, m_size - m_pos));
        if (!m_bytes.ReadAt(m_winStart, m_window, m_winLen)) {
          m_bFailed = true;
          return false;
        }
      }
      const std::size_t at = static_cast<std::size_t>(m_pos - m_winStart);
      const std::size_t k = std::min(n, m_winLen - at);
      std::memcpy(o, m_window + at, k);
      o += k;
      n -= k;
      m_pos += k;
    }
    return true;
  }
  bool Byte(std::uint8_t* b) { return Read(b, 1); }
  // Only moves the position; the next Read loads a new window if needed. Skipped image data that
  // lies beyond the window is therefore never fetched, yet a length running past the end is still
  // caught.
  bool Skip(std::uint64_t n) {
    if (m_pos > m_size || n > m_size - m_pos) return false;
    m_pos += n;
    return true;
  }
  bool Failed() const { return m_bFailed; }

 private:
  const CGifBytes& m_bytes;
  std::uint64_t m_size;
  std::uint64_t m_pos = 0;
  std::uint64_t m_winStart = 0;
  std::size_t m_winLen = 0;
  bool m_bFailed = false;
  std::uint8_t m_window[64 * 1024];
};

// One sub-block into block (zero past its length, as the reader sees it); false when cut short.
bool SubBlock(CScanReader& r, std::uint8_t* block, int* length) {
  std::uint8_t len;
  if (!r.Byte(&len)) return false;
  // Clearing the whole block lets callers pick fields at fixed places even when the sub-block is
  // shorter than it should be: they read zeros, not leftovers of the previous block.
  std::memset(block, 0, 256);
  *length = len;
  return len == 0 || r.Read(block, len);
}

// Follows the length bytes up to the zero one. For 3 a b c 2 d e 0 it moves 8 bytes and stops just
// past the terminator.
bool SkipSubBlocks(CScanReader& r) {
  for (;;) {
    std::uint8_t len;
    if (!r.Byte(&len)) return false;
    if (len == 0) return true;
    if (!r.Skip(len)) return false;
  }
}
}  // namespace

std::unique_ptr<CGifBytes> GifBytesFromMemory(const void* data, std::size_t size) {
  return std::make_unique<CMemoryBytes>(static_cast<const std::uint8_t*>(data), size);
}

// Suits pipes, whose size is not known beforehand and which cannot be read at an offset. The
// descriptor stays open and remains the caller's.
std::unique_ptr<CGifBytes> GifBytesFromDescriptor(int fd) {
  std::vector<std::uint8_t> all;
  std::uint8_t buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return nullptr;
    if (got == 0) break;
    all.insert(all.end(), buffer, buffer + got);
  }
  return std::make_unique<CMemoryBytes>(std::move(all));
}

std::unique_ptr<CGifBytes> OpenGifBytes(const std::string& path) {
  // Non-blocking open: a FIFO without a writer must not hang the caller; it is refused below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat st {};
  // Offset reads and a meaningful st_size both need a regular file, so directories, pipes and
  // devices are turned away here.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<CFdBytes>(fd, static_cast<std::uint64_t>(st.st_size));
}

GifScanError ScanGif(const CGifBytes& bytes, GifScan* scan) {
  *scan = GifScan{};
  CScanReader r(bytes);
  auto cut = [&] { return r.Failed() ? GifScanError::kRead : GifScanError::kTruncated; };
  std::uint8_t sig[6];
  // Data too short for a signature is reported as not a GIF, not as truncated; from here on, a
  // short read means truncated.
  if (!r.Read(sig, sizeof sig)) return r.Failed() ? GifScanError::kRead : GifScanError::kNotGif;
  if (std::memcmp(sig, "GIF87a", 6) && std::memcmp(sig, "GIF89a", 6)) return GifScanError::kNotGif;
  std::uint8_t screen[kScreenDescriptorLen];
  if (!r.Read(screen, sizeof screen)) return cut();
  scan->screenWidth = Word(screen);
  scan->screenHeight = Word(screen + 2);
  if (screen[4] & kColorTableFlag) {
    // The low three bits give the table size: 0 means 2 entries and 7 means 256, or 768 bytes,
    // which exactly fills scan->global.
    scan->globalEntries = 2 << (screen[4] & 7);
    if (!r.Read(scan->global, static_cast<std::size_t>(scan->globalEntries) * 3)) return cut();
    scan->haveGlobal = true;
  }
  // Graphic control state, attached to the next image.
  int transIndex = -1, delay = 0, disposal = 0;
  std::uint8_t block[256];
  std::uint64_t stray = 0, strayStart = 0;
  for (;;) {
    std::uint8_t b;
    if (!r.Byte(&b)) return cut();  // no trailer: the file is incomplete
    if (b != kTrailer && b != kExtensionIntroducer && b != kImageSeparator) {
      // Any other byte between blocks is skipped.
      if (stray++ == 0) strayStart = r.Position() - 1;
      continue;
    }
    // A run of stray bytes is noted once, when the next real block or the trailer is met. If the
    // data ends within the run, the scan has already returned as truncated and no repair is added.
    if (stray) {
      GIFREPAIR repair{GIFREPAIR::kStrayBytes, static_cast<int>(scan->frames.size()), strayStart};
      repair.nSkipped = stray;
      scan->repairs.push_back(repair);
      stray = 0;
    }
    if (b == kTrailer) break;
    if (b == kExtensionIntroducer) {
      std::uint8_t label;
      if (!r.Byte(&label)) return cut();
      int len = -1;
      if (label == kLabelGraphicControl) {
        if (!SubBlock(r, block, &len)) return cut();
        // For a flags byte of 0x09, bits 2 to 4 give disposal 2 and the set bit 0 makes block[3]
        // the transparent index. An empty block was zeroed, so it resets all three settings to
        // their defaults.
        disposal = (block[0] >> 2) & 7;
        delay = Word(block + 1);
        transIndex = (block[0] & 1) ? block[3] : -1;
      } else {
        // Only the looping block sets the loop count, as when reading.
        if (!SubBlock(r, block, &len)) return cut();
        if (label == kLabelApplication && len >= 11 && !std::memcmp(block, "NETSCAPE2.0", 11)) {
          // The block's presence alone sets the count to 0; a non-empty second sub-block then
          // replaces it with the word after its first byte. Since len now holds that second
          // length, the check below knows whether the chain has already ended.
          scan->loopCount = 0;
          if (!SubBlock(r, block, &len)) return cut();
          if (len != 0) scan->loopCount = Word(block + 1);
        }
      }
      // A zero length already ended the chain.
      if (len != 0 && !SkipSubBlocks(r)) return cut();
    } else if (b == kImageSeparator) {
      std::uint8_t desc[kImageDescriptorLen];
      if (!r.Read(desc, sizeof desc)) return cut();
      GifScanFrame f;
      f.left = static_cast<std::uint16_t>(Word(desc));
      f.top = static_cast<std::uint16_t>(Word(desc + 2));
      f.width = static_cast<std::uint16_t>(Word(desc + 4));
      f.height = static_cast<std::uint16_t>(Word(desc + 6));
      f.interlaced = desc[8] & kInterlaceFlag;
      if (desc[8] & kColorTableFlag) {
        f.tableOffset = r.Position();
        f.tableEntries = static_cast<std::uint16_t>(2 << (desc[8] & 7));
        if (!r.Skip(std::uint64_t{f.tableEntries} * 3)) return cut();
      }
      f.dataOffset = r.Position();
      std::uint8_t minCodeSize;
      if (!r.Byte(&minCodeSize)) return cut();
      if (minCodeSize > kLzwMaxMinCodeSize) return GifScanError::kBadCodeSize;
      if (!SkipSubBlocks(r)) return cut();
      // The range from dataOffset to dataEnd holds at least two bytes, the code size and the
      // terminator. Decode relies on this when it takes the first byte off.
      f.dataEnd = r.Position();
      f.transIndex = static_cast<std::int16_t>(transIndex);
      f.delay = static_cast<std::uint16_t>(delay);
      f.disposal = static_cast<std::uint8_t>(disposal);
      // A graphic control applies to one image only, so the settings go back to their defaults
      // here. Other extensions in between leave them alone.
      transIndex = -1;
      delay = 0;
      disposal = 0;
      // Both factors are widened first: 65535 × 65535 is 4294836225, which a 32-bit int cannot
      // hold.
      scan->largestArea =
          std::max(scan->largestArea, std::uint64_t{f.width} * std::uint64_t{f.height});
      scan->frames.push_back(f);
    }
  }
  return scan->frames.empty() ? GifScanError::kNoImage : GifScanError::kNone;
}

// The scanned bytes of one image, handed to the LZW decoder as its source.
class CGifFrameDecoder::CSpanSource final : public CGifSource {
 public:
  // Keeps a pointer and copies nothing, so the buffer must stay in place until decoding is done.
  // Read returns 0 once the bytes are used up.
  void Set(const std::uint8_t* p, std::size_t n) {
    m_p = p;
    m_left = n;
  }
  long Read(void* buffer, std::size_t count) override {
    const std::size_t n = std::min(count, m_left);
    if (n) std::memcpy(buffer, m_p, n);
    m_p += n;
    m_left -= n;
    return static_cast<long>(n);
  }

 private:
  const std::uint8_t* m_p = nullptr;
  std::size_t m_left = 0;
};

// The LZW decoder is bound to the source once, and each Decode only points that source at new
// bytes. The nothrow allocation may leave m_pLzw null, which Decode reports by returning null.
CGifFrameDecoder::CGifFrameDecoder()
    : m_pSource(std::make_unique<CSpanSource>()),
      m_pLzw(new (std::nothrow) CGifLzwDecoder(*m_pSource)) {}

// Defined here because unique_ptr needs the complete CSpanSource to delete it, and the header only
// declares that class.
CGifFrameDecoder::~CGifFrameDecoder() = default;

std::uint64_t CGifFrameDecoder::MemoryBytes(std::uint64_t area, std::uint64_t compressed) {
  return sizeof(CGifLzwDecoder) + 2 * area + kLzwLiteralBytes + compressed;
}

const std::uint8_t* CGifFrameDecoder::Decode(const CGifBytes& bytes, const GifScan& scan,
                                             const GifScanFrame& f, const std::uint8_t** rgb,
                                             int* entries) {
  if (!m_pLzw) return nullptr;
  // A local table wins over the global one. The returned pointer leads into m_table, which the
  // next call may overwrite, or into scan, which must then outlive its use.
  if (f.tableEntries) {
    if (!bytes.ReadAt(f.tableOffset, m_table, std::size_t{f.tableEntries} * 3)) return nullptr;
    *rgb = m_table;
    *entries = f.tableEntries;
  } else if (scan.haveGlobal) {
    *rgb = scan.global;
    *entries = scan.globalEntries;
  } else {
    // The reader's grey ramp for files without any colour table.
    for (int i = 0; i < 256; ++i) m_table[3 * i] = m_table[3 * i + 1] = m_table[3 * i + 2] = i;
    *rgb = m_table;
    *entries = 256;
  }
  const std::size_t size = static_cast<std::size_t>(f.dataEnd - f.dataOffset);
  // Buffers only grow, so a run of similar images allocates once. m_data may be longer than this
  // image needs, hence size and not m_data.size() below.
  if (m_data.size() < size) {
    try {
      m_data.resize(size);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  if (!bytes.ReadAt(f.dataOffset, m_data.data(), size)) return nullptr;
  // The first byte is the minimum code size and is passed on its own. The source starts at the
  // first sub-block length and still contains all the length bytes.
  m_pSource->Set(m_data.data() + 1, size - 1);
  const std::size_t count = std::size_t{f.width} * f.height;
  const std::uint8_t* pixels = m_pLzw->Decode(m_data[0], nullptr, count, 0);
  if (!pixels || !f.interlaced) return pixels;
  if (m_rows.size() < count) {
    try {
      m_rows.resize(count);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  static constexpr int kPassStart[4] = {0, 4, 2, 1};
  static constexpr int kPassStep[4] = {8, 8, 4, 2};
  const std::size_t w = f.width;
  // Interlaced rows arrive in four passes and are copied to their true places. With a height of 10
  // the stored order is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9, so each row is written
  // exactly once.
  for (int pass = 0; pass < 4; ++pass)
    for (int y = kPassStart[pass]; y < f.height; y += kPassStep[pass]) {
      std::memcpy(m_rows.data() + static_cast<std::size_t>(y) * w, pixels, w);
      pixels += w;
    }
  return m_rows.data();
}

bool CGifFrameDecoder::Repaired(const GifScanFrame& f, int frameNumber, GIFREPAIR* repair) const {
  const std::uint64_t count = std::uint64_t{f.width} * f.height;
  const std::uint64_t decoded = m_pLzw->GetDecodedCount();
  // The decoder keeps the count of its latest image, so this must be asked before the next Decode
  // and with the same frame. A 10 × 10 image that stopped after 40 pixels gives nDecoded 40 and
  // nPixels 100.
  if (decoded >= count) return false;
  *repair =
      GIFREPAIR{m_pLzw->GetStop() == CGifLzwDecoder::Stop::kBadCode ? GIFREPAIR::kBadCode
                                                                    : GIFREPAIR::kDataEndedEarly,
                frameNumber, f.dataOffset + 1};
  repair->nDecoded = decoded;
  repair->nPixels = count;
  return true;
}
