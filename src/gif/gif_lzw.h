// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The LZW decoder of one GIF image's data. It decodes the whole image into one linear buffer,
// rows in file order, so that every string of the code table stands whole in the output and a
// code is a copy of an earlier stretch of it; the data sub-blocks are gathered into one
// contiguous buffer so that the bit reader sees no block ends.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "gif/gif_source.h"

constexpr int kLzwMaxCodes = 4096;
constexpr int kLzwMaxCodeBits = 12;
// Literal codes beyond 11 bits would leave no room for table entries.
constexpr int kLzwMaxMinCodeSize = 11;
// The bytes in front of the output that hold the literal strings at the largest code size.
constexpr std::size_t kLzwLiteralBytes = std::size_t{1} << kLzwMaxMinCodeSize;

class CGifLzwDecoder {
 public:
  enum class Stop {
    kNone,       // still decoding
    kFull,       // every pixel of the image was decoded
    kEndCode,    // the end code arrived
    kBadCode,    // bad data: a code past the table or a missing code after a clear
    kOutOfData,  // ran out of data: the terminator block came before the end code
    kReadFailed  // ran out of data: the source itself ended or failed
  };

  explicit CGifLzwDecoder(CGifSource& source) : m_source(source) {}

  // Decodes one image's data, right after its minimum code size byte (0..kLzwMaxMinCodeSize),
  // into count pixels, rows in file order, and consumes the data sub-blocks up to and including
  // the terminator; the pixels past the last decoded one are 0. They go to out when it is given:
  // the `before` bytes in front of it are then the decoder's while it runs (it keeps the
  // literal strings there), and when the code size needs more it decodes into a buffer of its
  // own and copies. Returns where the pixels are (out, or that buffer until the next call), or
  // null when the buffer cannot be had. outIsZero says out already holds zeros, so the pixels
  // the data does not reach are left untouched (a claimed image costs only what decodes).
  const std::uint8_t* Decode(int minCodeSize, std::uint8_t* out, std::size_t count,
                             std::size_t before, bool outIsZero = false);
  Stop GetStop() const { return m_stop; }
  // Pixels the last Decode took from the data; the rest of its count were filled with 0.
  std::size_t GetDecodedCount() const { return m_nDecoded; }
  bool SourceFailed() const { return m_bSourceFailed; }

 private:
  struct Entry {
    std::uint32_t offset;  // where the string stands, from the base of the output
    std::uint32_t length;
  };

  struct Literals {
    std::uint8_t bytes[kLzwLiteralBytes];
    Entry entries[kLzwLiteralBytes];
  };
  static const Literals kLiterals;

  bool Reserve(std::size_t count);
  // Decodes into base + clear code onwards; base holds the literal strings.
  std::size_t Run(std::uint8_t* base, std::size_t count);
  bool NextSubBlock(std::uint8_t* to);
  // Moves the unread input to the front and appends sub-blocks; false when none came.
  bool RefillInput(const std::uint8_t*& p);
  void SkipRest();

  CGifSource& m_source;

  // Room for the literal strings followed by an image's pixels, when the caller has none.
  std::unique_ptr<std::uint8_t[]> m_pBuffer;
  std::size_t m_nCapacity = 0;
  Entry m_table[kLzwMaxCodes];
  int m_nMinCodeSize = 0;
  Stop m_stop = Stop::kNone;
  std::size_t m_nDecoded = 0;

  // Gathered sub-block data, up to m_pInEnd; the bit reader keeps its own position in it.
  static constexpr std::size_t kInputBytes = 16 * 1024;
  std::uint8_t m_input[kInputBytes];
  std::uint8_t* m_pInEnd = m_input;
  // Length byte of the next sub-block when it arrived with the previous one's data, else -1.
  int m_nNextLength = -1;
  bool m_bDone = false;  // the terminator block was read, or the source ended
  bool m_bSourceFailed = false;
};
