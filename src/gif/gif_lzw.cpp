#include "gif/gif_lzw.h"

#include <cassert>
#include <cstring>

void CGifLzwDecoder::Begin(int minCodeSize) {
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
  ResetTable();
}

void CGifLzwDecoder::ResetTable() {
  m_nCodeSize = 0;
  while ((1 << m_nCodeSize) <= m_nClear) ++m_nCodeSize;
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

inline void CGifLzwDecoder::GrowCodeSize() {
  if (m_nNextCode >= m_nCodeLimit && m_nCodeSize < kLzwMaxCodeBits) {
    ++m_nCodeSize;
    m_nCodeLimit *= 2;
  }
}

inline int CGifLzwDecoder::ReadCode() {
  while (m_nBitCount < m_nCodeSize) {
    if (m_pBlockEnd - m_pByte >= 4) {
      std::uint32_t v = std::uint32_t{m_pByte[0]} | std::uint32_t{m_pByte[1]} << 8 |
                        std::uint32_t{m_pByte[2]} << 16 | std::uint32_t{m_pByte[3]} << 24;
      m_nBitBuffer |= std::uint64_t{v} << m_nBitCount;
      m_nBitCount += 32;
      m_pByte += 4;
    } else if (m_pByte < m_pBlockEnd) {
      m_nBitBuffer |= std::uint64_t{*m_pByte++} << m_nBitCount;
      m_nBitCount += 8;
    } else if (!NextSubBlock()) {
      // The bits left over cannot make a whole code.
      return -1;
    }
  }
  int code = static_cast<int>(m_nBitBuffer & ((1u << m_nCodeSize) - 1));
  m_nBitBuffer >>= m_nCodeSize;
  m_nBitCount -= m_nCodeSize;
  return code;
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

  auto stop = [this](Stop why) {
    m_stop = why;
    if (why == Stop::kOutOfData && m_bSourceFailed) m_stop = Stop::kReadFailed;
  };

  while (n < count) {
    int code;
    if (m_bFresh) {
      // An image's data starts as if after a clear code.
      m_bFresh = false;
      code = m_nClear;
    } else {
      code = ReadCode();
    }
    if (code < 0) {
      stop(Stop::kOutOfData);
      break;
    }
    if (code == m_nClear) {
      ResetTable();
      do code = ReadCode();
      while (code == m_nClear);
      if (code < 0) {
        stop(Stop::kOutOfData);
        break;
      }
      if (code > m_nClear) {
        stop(Stop::kBadCode);
        break;
      }
      m_nPrevCode = code;
      m_nFirstByte = static_cast<std::uint8_t>(code);
      out[n++] = m_nFirstByte;
      // With minimum code sizes 0 and 1 the first free code already needs the wider code;
      // encoders widen after the first code, so must we.
      GrowCodeSize();
      continue;
    }
    if (code == m_nEnd) {
      SkipRest();
      stop(Stop::kEndCode);
      break;
    }
    if (code > m_nNextCode) {
      stop(Stop::kBadCode);
      break;
    }

    // A code equal to the next free one is the previous string plus its own first byte.
    const bool bNew = code == m_nNextCode;
    const int len = bNew ? m_length[m_nPrevCode] + 1 : m_length[code];
    std::uint8_t* last;
    const bool bFits = len <= count - n;
    last = bFits ? out + n + len - 1 : m_pending + len - 1;
    if (bNew) {
      *last = m_nFirstByte;
      m_nFirstByte = WriteString(m_nPrevCode, len - 1, last - 1);
    } else {
      m_nFirstByte = WriteString(code, len, last);
    }
    if (bFits) {
      n += len;
    } else {
      int k = count - n;
      std::memcpy(out + n, m_pending, static_cast<std::size_t>(k));
      m_nPendingPos = k;
      m_nPendingEnd = len;
      n = count;
    }

    if (m_nNextCode < kLzwMaxCodes) {
      m_prefix[m_nNextCode] = static_cast<std::uint16_t>(m_nPrevCode);
      m_suffix[m_nNextCode] = m_nFirstByte;
      m_length[m_nNextCode] = static_cast<std::uint16_t>(m_length[m_nPrevCode] + 1);
      ++m_nNextCode;
      GrowCodeSize();
    }
    m_nPrevCode = code;
  }
  return n;
}
