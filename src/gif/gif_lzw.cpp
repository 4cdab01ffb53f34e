#include "gif/gif_lzw.h"

#include <cassert>
#include <cstring>

void CGifLzwDecoder::Begin(int minCodeSize, const std::uint8_t* outEnd) {
  m_pOutEnd = outEnd;
  m_pPrevOut = nullptr;
  assert(minCodeSize >= 0 && minCodeSize <= kLzwMaxMinCodeSize);
  m_nClear = 1 << minCodeSize;
  m_nEnd = m_nClear + 1;
  for (int i = 0; i < m_nClear; ++i) {
    m_prefix[i] = 0;
    m_suffix[i] = static_cast<std::uint8_t>(i);
    m_length[i] = 1;
  }
  m_nPendingPos = m_nPendingEnd = 0;
  m_nPrevCode = 0;
  m_nFirstByte = 0;
  m_bFresh = true;
  m_stop = Stop::kNone;
  m_nBitBuffer = 0;
  m_nBitCount = 0;
  m_pByte = m_pBlockEnd = m_block;
  m_nNextLength = -1;
  m_bDone = false;
  m_bSourceFailed = false;
  m_nMinCodeSize = minCodeSize;
  m_nCodeSize = minCodeSize + 1;
  m_nCodeLimit = 2 * m_nClear;
  m_nNextCode = m_nClear + 2;
}

bool CGifLzwDecoder::NextSubBlock() {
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
  long got = m_source.Read(m_block, static_cast<std::size_t>(length) + 1);
  if (got < length) {
    m_bDone = m_bSourceFailed = true;
    return false;
  }
  if (got == length + 1) m_nNextLength = m_block[length];
  m_pByte = m_block;
  m_pBlockEnd = m_block + length;
  return true;
}

void CGifLzwDecoder::SkipRest() {
  while (NextSubBlock()) {
  }
}

inline std::uint8_t CGifLzwDecoder::WriteString(int code, int len, std::uint8_t* last) const {
  std::uint8_t* p = last;
  for (int i = 1; i < len; ++i) {
    *p-- = m_suffix[code];
    code = m_prefix[code];
  }
  *p = static_cast<std::uint8_t>(code);
  return *p;
}

namespace {
constexpr int kWord = 8;

int RoundUpToWord(int n) {
  return (n + kWord - 1) & ~(kWord - 1);
}

// Copies in whole words; the caller guarantees src + RoundUpToWord(len) and
// dst + RoundUpToWord(len) stay inside their memory and the string at src lies wholly before
// dst or at or past dst + RoundUpToWord(len) (rows are stored bottom-up, so an earlier string
// may lie higher), so every word read holds either source bytes or bytes that only ever land
// past the string's end.
inline void CopyWords(std::uint8_t* dst, const std::uint8_t* src, int len) {
  for (int i = 0; i < len; i += kWord) {
    std::uint64_t w;
    std::memcpy(&w, src + i, kWord);
    std::memcpy(dst + i, &w, kWord);
  }
}
}  // namespace

inline void CGifLzwDecoder::CopyString(std::uint8_t* dst, const std::uint8_t* src, int len,
                                       int room) const {
  const int words = RoundUpToWord(len);
  if (words <= room && words <= m_pOutEnd - src)
    CopyWords(dst, src, len);
  else
    std::memcpy(dst, src, static_cast<std::size_t>(len));
}

int CGifLzwDecoder::Fill(std::uint8_t* out, int count) {
  int n = 0;
  if (m_nPendingPos < m_nPendingEnd) {
    int k = m_nPendingEnd - m_nPendingPos;
    if (k > count) k = count;
    std::memcpy(out, m_pending + m_nPendingPos, static_cast<std::size_t>(k));
    m_nPendingPos += k;
    n = k;
  }
  if (m_stop != Stop::kNone) return n;

  // The hot state lives in locals: every store through out may alias a member, which would
  // force the compiler to reload them all after each pixel.
  std::uint64_t bitBuffer = m_nBitBuffer;
  int bitCount = m_nBitCount;
  const std::uint8_t* pByte = m_pByte;
  const std::uint8_t* pBlockEnd = m_pBlockEnd;
  int codeSize = m_nCodeSize, codeLimit = m_nCodeLimit, nextCode = m_nNextCode;
  int prevCode = m_nPrevCode;
  std::uint8_t firstByte = m_nFirstByte;
  const std::uint8_t* prevOut = m_pPrevOut;
  const int clear = m_nClear, end = m_nEnd;
  Stop stop = Stop::kNone;

  auto readCode = [&]() -> int {
    while (bitCount < codeSize) {
      if (pBlockEnd - pByte >= 4) {
        std::uint32_t v = std::uint32_t{pByte[0]} | std::uint32_t{pByte[1]} << 8 |
                          std::uint32_t{pByte[2]} << 16 | std::uint32_t{pByte[3]} << 24;
        bitBuffer |= std::uint64_t{v} << bitCount;
        bitCount += 32;
        pByte += 4;
      } else if (pByte < pBlockEnd) {
        bitBuffer |= std::uint64_t{*pByte++} << bitCount;
        bitCount += 8;
      } else {
        const bool more = NextSubBlock();
        pByte = m_pByte;
        pBlockEnd = m_pBlockEnd;
        // The bits left over cannot make a whole code.
        if (!more) return -1;
      }
    }
    int code = static_cast<int>(bitBuffer & ((1u << codeSize) - 1));
    bitBuffer >>= codeSize;
    bitCount -= codeSize;
    return code;
  };
  auto growCodeSize = [&] {
    if (nextCode >= codeLimit && codeSize < kLzwMaxCodeBits) {
      ++codeSize;
      codeLimit *= 2;
    }
  };

  while (n < count) {
    int code;
    if (m_bFresh) {
      // An image's data starts as if after a clear code.
      m_bFresh = false;
      code = clear;
    } else {
      code = readCode();
    }
    if (code < 0) {
      stop = Stop::kOutOfData;
      break;
    }
    if (code == clear) {
      codeSize = m_nMinCodeSize + 1;
      codeLimit = 2 * clear;
      nextCode = clear + 2;
      do code = readCode();
      while (code == clear);
      if (code < 0) {
        stop = Stop::kOutOfData;
        break;
      }
      if (code > clear) {
        stop = Stop::kBadCode;
        break;
      }
      prevCode = code;
      firstByte = static_cast<std::uint8_t>(code);
      prevOut = out + n;
      out[n++] = firstByte;
      // With minimum code sizes 0 and 1 the first free code already needs the wider code;
      // encoders widen after the first code, so must we.
      growCodeSize();
      continue;
    }
    if (code == end) {
      SkipRest();
      stop = Stop::kEndCode;
      break;
    }
    if (code > nextCode) {
      stop = Stop::kBadCode;
      break;
    }

    // A code equal to the next free one is the previous string plus its own first byte.
    const bool bNew = code == nextCode;
    const int prevLen = m_length[prevCode];
    const int len = bNew ? prevLen + 1 : m_length[code];
    const int room = count - n;
    std::uint8_t* at = nullptr;
    const std::uint8_t* entrySource = nullptr;
    if (len <= room) {
      at = out + n;
      // The previous string, when it lies whole just before this one, is where the new
      // table entry's string can be copied from later.
      if (prevOut && prevOut + prevLen == at) entrySource = prevOut;
      if (code < clear) {
        firstByte = static_cast<std::uint8_t>(code);
        *at = firstByte;
      } else if (bNew && entrySource) {
        CopyString(at, entrySource, prevLen, room);
        at[prevLen] = firstByte;
      } else if (!bNew && m_pSource[code]) {
        CopyString(at, m_pSource[code], len, room);
        firstByte = *at;
      } else if (bNew) {
        at[prevLen] = firstByte;
        firstByte = WriteString(prevCode, prevLen, at + prevLen - 1);
      } else {
        firstByte = WriteString(code, len, at + len - 1);
      }
      n += len;
    } else {
      std::uint8_t* last = m_pending + len - 1;
      if (bNew) {
        *last = firstByte;
        firstByte = WriteString(prevCode, len - 1, last - 1);
      } else {
        firstByte = WriteString(code, len, last);
      }
      std::memcpy(out + n, m_pending, static_cast<std::size_t>(room));
      m_nPendingPos = room;
      m_nPendingEnd = len;
      n = count;
    }

    if (nextCode < kLzwMaxCodes) {
      m_prefix[nextCode] = static_cast<std::uint16_t>(prevCode);
      m_suffix[nextCode] = firstByte;
      m_length[nextCode] = static_cast<std::uint16_t>(prevLen + 1);
      m_pSource[nextCode] = entrySource;
      ++nextCode;
      growCodeSize();
    }
    prevCode = code;
    prevOut = at;
  }

  m_nBitBuffer = bitBuffer;
  m_nBitCount = bitCount;
  if (stop != Stop::kEndCode) {
    // SkipRest has moved the reader on by itself after an end code.
    m_pByte = pByte;
    m_pBlockEnd = pBlockEnd;
  }
  m_nCodeSize = codeSize;
  m_nCodeLimit = codeLimit;
  m_nNextCode = nextCode;
  m_nPrevCode = prevCode;
  m_nFirstByte = firstByte;
  m_pPrevOut = prevOut;
  if (stop != Stop::kNone)
    m_stop = stop == Stop::kOutOfData && m_bSourceFailed ? Stop::kReadFailed : stop;
  // Word copies may have run ahead of the last whole string; undecoded pixels stay 0.
  if (n < count) std::memset(out + n, 0, static_cast<std::size_t>(count - n));
  return n;
}
