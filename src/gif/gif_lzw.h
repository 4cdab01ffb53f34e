#pragma once
// The LZW decoder of one GIF image's data: pulls data sub-blocks from the source as it needs
// them and writes whole strings straight into the caller's rows.

#include <cstdint>

#include "gif/gif_source.h"

constexpr int kLzwMaxCodes = 4096;
constexpr int kLzwMaxCodeBits = 12;
// Literal codes beyond 11 bits would leave no room for table entries.
constexpr int kLzwMaxMinCodeSize = 11;

class CGifLzwDecoder {
 public:
  enum class Stop {
    kNone,       // still decoding
    kEndCode,    // the end code arrived
    kBadCode,    // bad data: a code past the table or a missing code after a clear
    kOutOfData,  // ran out of data: the terminator block came before the end code
    kReadFailed  // ran out of data: the source itself ended or failed
  };

  explicit CGifLzwDecoder(CGifSource& source) : m_source(source) {}

  // Starts an image's data, right after its minimum code size byte (0..kLzwMaxMinCodeSize).
  // Every row given to Fill must lie in the memory that ends at outEnd, and each pixel is
  // written once: strings are copied from where they were decoded before.
  void Begin(int minCodeSize, const std::uint8_t* outEnd);
  // Writes up to count pixels; fewer only once decoding has stopped (see GetStop).
  int Fill(std::uint8_t* out, int count);
  // Consumes the data sub-blocks up to and including the terminator, unless already read.
  void SkipRest();
  Stop GetStop() const { return m_stop; }
  bool SourceFailed() const { return m_bSourceFailed; }

 private:
  bool NextSubBlock();
  // Writes the string of code (length len) ending at last, walking the prefix chain backwards;
  // returns its first byte.
  std::uint8_t WriteString(int code, int len, std::uint8_t* last) const;
  // Copies an earlier string; room is the space left in the row at dst.
  void CopyString(std::uint8_t* dst, const std::uint8_t* src, int len, int room) const;

  CGifSource& m_source;

  std::uint16_t m_prefix[kLzwMaxCodes];
  std::uint8_t m_suffix[kLzwMaxCodes];
  std::uint16_t m_length[kLzwMaxCodes];
  // Where a code's string already stands whole in the output, or null.
  const std::uint8_t* m_pSource[kLzwMaxCodes];
  const std::uint8_t* m_pPrevOut = nullptr;  // where the previous string stands whole, or null
  const std::uint8_t* m_pOutEnd = nullptr;
  // A string that did not fit where it was decoded waits here for the next row.
  std::uint8_t m_pending[kLzwMaxCodes];
  int m_nPendingPos = 0;
  int m_nPendingEnd = 0;

  int m_nMinCodeSize = 0;
  int m_nClear = 0;
  int m_nEnd = 0;
  int m_nCodeSize = 0;
  int m_nCodeLimit = 0;
  int m_nNextCode = 0;
  int m_nPrevCode = 0;
  std::uint8_t m_nFirstByte = 0;
  bool m_bFresh = false;
  Stop m_stop = Stop::kNone;

  // Bit reader: bits arrive least significant first across the data sub-blocks.
  std::uint64_t m_nBitBuffer = 0;
  int m_nBitCount = 0;
  std::uint8_t m_block[256];
  const std::uint8_t* m_pByte = m_block;
  const std::uint8_t* m_pBlockEnd = m_block;
  // Length byte of the next sub-block when it arrived with the previous one's data, else -1.
  int m_nNextLength = -1;
  bool m_bDone = false;  // the terminator block was read, or the source ended
  bool m_bSourceFailed = false;
};
