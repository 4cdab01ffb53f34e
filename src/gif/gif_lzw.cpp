// SPDX-License-Identifier: GPL-3.0-or-later
#include "gif/gif_lzw.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>

namespace {

constexpr std::size_t kChunk = 32;

inline std::uint64_t Load64(const std::uint8_t* p) {
  // Little-endian by construction: the compiler makes one load of it.
  return std::uint64_t{p[0]} | std::uint64_t{p[1]} << 8 | std::uint64_t{p[2]} << 16 |
         std::uint64_t{p[3]} << 24 | std::uint64_t{p[4]} << 32 | std::uint64_t{p[5]} << 40 |
         std::uint64_t{p[6]} << 48 | std::uint64_t{p[7]} << 56;
}

// Copies a string that lies wholly before dst (src + len <= dst), with at least kChunk bytes
// of room past dst + len, in whole chunks. The bytes a chunk reads past the string's end, and
// writes past dst + len, belong to output not decoded yet, which later strings overwrite.
inline void CopyForward(std::uint8_t* dst, const std::uint8_t* src, std::size_t len) {
  std::size_t i = 0;
  do {
    std::uint8_t chunk[kChunk];
    std::memcpy(chunk, src + i, kChunk);
    std::memcpy(dst + i, chunk, kChunk);
    i += kChunk;
  } while (i < len);
}

}  // namespace

// The literal strings and their table entries, copied in at the start of every image.
constexpr struct CGifLzwDecoder::Literals CGifLzwDecoder::kLiterals = [] {
  Literals l{};
  for (std::size_t i = 0; i < kLzwLiteralBytes; ++i) {
    l.bytes[i] = static_cast<std::uint8_t>(i);
    l.entries[i] = {static_cast<std::uint32_t>(i), 1};
  }
  return l;
}();

bool CGifLzwDecoder::Reserve(std::size_t count) {
  const std::size_t bytes = kLzwLiteralBytes + count;
  if (bytes <= m_nCapacity) return true;
  m_pBuffer.reset();
  m_nCapacity = 0;
  // Not zero-filled: every pixel is written before it is read.
  m_pBuffer.reset(new (std::nothrow) std::uint8_t[bytes]);
  if (!m_pBuffer) return false;
  m_nCapacity = bytes;
  return true;
}

bool CGifLzwDecoder::NextSubBlock(std::uint8_t* to) {
  if (m_bDone) return false;
  int length = m_nNextLength;
  m_nNextLength = -1;
  if (length < 0) {
    std::uint8_t b;
    if (m_source.Read(&b, 1) != 1) {
      m_bDone = m_bSourceFailed = true;
      return false;
    }
    length = b;
  }
  if (length == 0) {
    m_bDone = true;
    return false;
  }
  // The next length byte comes with the data: one read call per sub-block.
  long got = m_source.Read(to, static_cast<std::size_t>(length) + 1);
  if (got < length) {
    m_bDone = m_bSourceFailed = true;
    return false;
  }
  if (got == length + 1) m_nNextLength = to[length];
  m_pInEnd = to + length;
  return true;
}

bool CGifLzwDecoder::RefillInput(const std::uint8_t*& p) {
  const std::size_t left = static_cast<std::size_t>(m_pInEnd - p);
  std::memmove(m_input, p, left);
  p = m_input;
  m_pInEnd = m_input + left;
  bool any = false;
  // A sub-block with the length byte after it takes up to 256 bytes.
  while (m_pInEnd + 256 <= m_input + kInputBytes && NextSubBlock(m_pInEnd)) any = true;
  return any;
}

void CGifLzwDecoder::SkipRest() {
  while (NextSubBlock(m_input)) {
  }
  m_pInEnd = m_input;
}

const std::uint8_t* CGifLzwDecoder::Decode(int minCodeSize, std::uint8_t* out, std::size_t count,
                                           std::size_t before, bool outIsZero) {
  assert(minCodeSize >= 0 && minCodeSize <= kLzwMaxMinCodeSize);
  // Table offsets are 32-bit: a 65535 x 65535 image with its literals still fits.
  assert(count <= std::size_t{65535} * 65535);
  m_nMinCodeSize = minCodeSize;
  m_stop = Stop::kNone;
  m_nDecoded = 0;
  m_pInEnd = m_input;
  m_nNextLength = -1;
  m_bDone = false;
  m_bSourceFailed = false;
  const std::size_t clear = std::size_t{1} << minCodeSize;
  std::uint8_t* at = out;
  if (!out || before < clear) {
    if (!Reserve(count)) return nullptr;
    at = m_pBuffer.get() + kLzwLiteralBytes;
  }
  const std::size_t n = count ? Run(at - clear, count) : 0;
  m_nDecoded = n;
  if (m_stop == Stop::kNone) m_stop = Stop::kFull;
  // Data past the last pixel, or after a bad code, is skipped so that it is never taken for
  // blocks.
  SkipRest();
  if (n < count) {
    // Chunked copies may have run up to a chunk past the last decoded pixel; beyond that, zeroed
    // output is still zero.
    const bool zeroAlready = outIsZero && at == out;
    std::memset(at + n, 0, zeroAlready ? std::min(count - n, kChunk) : count - n);
  }
  if (out && at != out) {
    std::memcpy(out, at, count);
    return out;
  }
  return at;
}

std::size_t CGifLzwDecoder::Run(std::uint8_t* const base, std::size_t count) {
  const int clear = 1 << m_nMinCodeSize, end = clear + 1;
  // The literal strings stand in front of the pixels, so that a literal is copied like any
  // other string.
  std::memcpy(base, kLiterals.bytes, static_cast<std::size_t>(clear));
  std::memcpy(m_table, kLiterals.entries, static_cast<std::size_t>(clear) * sizeof(Entry));
  const std::size_t limit = static_cast<std::size_t>(clear) + count;
  // Strings that end past this are copied exactly, so that no chunk runs past the output.
  const std::ptrdiff_t chunkLimit =
      static_cast<std::ptrdiff_t>(limit) - static_cast<std::ptrdiff_t>(kChunk);

  // The hot state lives in locals: every store through base may alias a member, which would
  // force the compiler to reload them all after each string.
  Entry* const table = m_table;
  const std::uint8_t* p = m_input;
  const std::uint8_t* inEnd = m_pInEnd;
  std::uint64_t bits = 0;
  int bitCount = 0;
  int codeSize = 0, codeLimit = 0, nextCode = 0;
  std::size_t pos = static_cast<std::size_t>(clear);
  std::uint32_t prevOff = 0, prevLen = 0;
  Stop stop = Stop::kNone;

  // Reads one code of codeSize bits, or -1 once the data cannot make a whole code.
  auto readCode = [&]() __attribute__((always_inline))->int {
    if (bitCount < codeSize) {
      if (inEnd - p >= 8) [[likely]] {
        // Loads whole bytes up to 56..63 bits; the bits of a partly loaded byte are loaded
        // again, identically, next time.
        bits |= Load64(p) << bitCount;
        p += (63 - bitCount) >> 3;
        bitCount |= 56;
      } else {
        bits &= (std::uint64_t{1} << bitCount) - 1;
        if (!m_bDone) {
          RefillInput(p);
          inEnd = m_pInEnd;
        }
        while (bitCount <= 56 && p < inEnd) {
          bits |= std::uint64_t{*p++} << bitCount;
          bitCount += 8;
        }
        // The bits left over cannot make a whole code.
        if (bitCount < codeSize) return -1;
      }
    }
    const int code = static_cast<int>(bits & ((1u << codeSize) - 1));
    bits >>= codeSize;
    bitCount -= codeSize;
    return code;
  };
  auto growCodeSize = [&]() __attribute__((always_inline)) {
    if (nextCode >= codeLimit && codeSize < kLzwMaxCodeBits) {
      ++codeSize;
      codeLimit *= 2;
    }
  };
  // A clear code (and the start of the data): the first code after it must be a literal.
  auto restart = [&]() __attribute__((always_inline))->Stop {
    codeSize = m_nMinCodeSize + 1;
    codeLimit = 2 * clear;
    nextCode = clear + 2;
    int code;
    do code = readCode();
    while (code == clear);
    if (code < 0) return Stop::kOutOfData;
    if (code > clear) return Stop::kBadCode;
    base[pos] = static_cast<std::uint8_t>(code);
    prevOff = static_cast<std::uint32_t>(pos);
    prevLen = 1;
    ++pos;
    // With minimum code sizes 0 and 1 the first free code already needs the wider code;
    // encoders widen after the first code, so must we.
    growCodeSize();
    return pos == limit ? Stop::kFull : Stop::kNone;
  };
  auto addEntry = [&](std::uint32_t length) __attribute__((always_inline)) {
    if (nextCode < kLzwMaxCodes) {
      table[nextCode] = {prevOff, prevLen + 1};
      ++nextCode;
      growCodeSize();
    }
    prevOff = static_cast<std::uint32_t>(pos);
    prevLen = length;
    pos += length;
  };

  stop = restart();
  while (stop == Stop::kNone) {
    const int code = readCode();
    if (static_cast<unsigned>(code) < static_cast<unsigned>(nextCode) &&
        static_cast<unsigned>(code - clear) >= 2) [[likely]] {
      // A literal or a table string: a copy of where it stands already.
      const Entry e = table[code];
      if (static_cast<std::ptrdiff_t>(pos + e.length) > chunkLimit) [[unlikely]] {
        const std::size_t room = limit - pos;
        // Near the end: exact copies, and the last string may be cut.
        if (e.length >= room) {
          std::memcpy(base + pos, base + e.offset, room);
          pos = limit;
          stop = Stop::kFull;
          break;
        }
        std::memcpy(base + pos, base + e.offset, e.length);
      } else {
        CopyForward(base + pos, base + e.offset, e.length);
      }
      addEntry(e.length);
      continue;
    }
    if (code < 0) {
      stop = Stop::kOutOfData;
    } else if (code == clear) {
      stop = restart();
    } else if (code == end) {
      SkipRest();
      stop = Stop::kEndCode;
    } else if (code > nextCode) {
      stop = Stop::kBadCode;
    } else {
      // The next free code: the previous string plus its own first byte.
      const std::uint32_t length = prevLen + 1;
      const std::size_t room = limit - pos;
      if (length >= room) {
        std::memcpy(base + pos, base + prevOff, room < prevLen ? room : prevLen);
        if (room == length) base[pos + prevLen] = base[prevOff];
        pos = limit;
        stop = Stop::kFull;
        break;
      }
      if (static_cast<std::ptrdiff_t>(pos + length) > chunkLimit)
        std::memcpy(base + pos, base + prevOff, prevLen);
      else
        CopyForward(base + pos, base + prevOff, prevLen);
      base[pos + prevLen] = base[prevOff];
      addEntry(length);
    }
  }

  if (stop == Stop::kOutOfData && m_bSourceFailed) stop = Stop::kReadFailed;
  m_stop = stop;
  return pos - static_cast<std::size_t>(clear);
}
