// SPDX-License-Identifier: GPL-3.0-or-later
#include "gif/lzw_encoder.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <new>

#include "platform/memory/scratch_heap.h"

namespace {
// At most 3838 strings in 8192 slots: the table stays under half full, so a probe mostly
// ends at its first or second slot, and at 32 KB it still fits the first-level cache.
constexpr int kHashSize = 8192;
constexpr int kHashMask = kHashSize - 1;
constexpr int kMaxCodes = 4096;
constexpr int kMaxCodeBits = 12;
constexpr int kPacketBytes = 254;

// One 32-bit slot per entry: the code above the 20-bit key (prefix code, appended pixel). A
// stored code is never 0, so 0 is an empty slot.
using HashSlot = std::uint32_t;
constexpr int kKeyBits = 20;
constexpr HashSlot kKeyMask = (HashSlot{1} << kKeyBits) - 1;

constexpr HashSlot SlotKey(unsigned prefix, unsigned pixel) {
  return (prefix << 8) | pixel;
}
constexpr bool Holds(HashSlot slot, HashSlot key) {
  return slot != 0 && (slot & kKeyMask) == key;
}
constexpr unsigned SlotCode(HashSlot slot) {
  return slot >> kKeyBits;
}

}  // namespace

struct LZWTABLES {
  HashSlot slots[kHashSize];
  BYTE packet[1 + kPacketBytes];  // length byte, then the data
};

namespace {
class CLzwEncoder {
 public:
  CLzwEncoder(CWriteSink& out, int minCodeSize, HashSlot* slots, BYTE* packet)
      : m_out(out),
        m_slots(slots),
        m_packet(packet),
        m_initBits(minCodeSize + 1),
        m_clearCode(1u << minCodeSize),
        m_endCode(m_clearCode + 1) {}

  bool Encode(const BYTE* const* rows, int rowCount, int width) {
    std::memset(m_slots, 0, kHashSize * sizeof(HashSlot));
    ResetCodeSize();
    m_nextCode = m_clearCode + 2;
    Emit(m_clearCode, m_codeBits);

    if (rowCount > 0 && width > 0) {
      unsigned ent = rows[0][0];
      for (int y = 0; y < rowCount && m_ok; ++y) {
        const BYTE* row = rows[y];
        const HashSlot* const slots = m_slots;
        for (int x = (y == 0) ? 1 : 0; x < width; ++x) {
          const unsigned p = row[x];
          // Both parts land in the 13 bits of a slot index with one operation: the string's
          // code is on the critical path of every pixel.
          int h = static_cast<int>((p << 5) ^ ent);
          // Most pixels extend a string found in its first slot; the rest take the long way.
          if (Holds(slots[h], SlotKey(ent, p)))
            ent = SlotCode(slots[h]);
          else
            ent = Add(ent, p, h);
        }
      }
      Emit(ent, m_codeBits);
      // The decoder adds an entry for the code just sent and may grow its code size with it.
      Emit(m_endCode, m_nextCode > m_maxCode ? m_codeBits + 1 : m_codeBits);
    } else {
      Emit(m_endCode, m_codeBits);
    }

    if (m_nBits > 0) PutByte(static_cast<BYTE>(m_accumulator));
    if (m_packetCount > 0) FlushPacket();
    return m_ok;
  }

 private:
  // Extends the string `ent` by pixel p whose first slot h did not hold it; returns the new
  // current string.
  unsigned Add(unsigned ent, unsigned p, int h) {
    const HashSlot key = SlotKey(ent, p);
    // An odd step visits every slot of the power-of-two table; taking it from the prefix
    // spreads the strings that neighbouring codes start, which the first slot puts side by side.
    const int step = static_cast<int>(ent << 1) | 1;
    while (m_slots[h]) {
      h = (h + step) & kHashMask;
      if (Holds(m_slots[h], key)) return SlotCode(m_slots[h]);
    }
    Emit(ent, m_codeBits);
    if (m_nextCode > m_maxCode) {
      ++m_codeBits;
      m_maxCode = m_codeBits == kMaxCodeBits ? kMaxCodes : (1u << m_codeBits) - 1;
    }
    if (m_nextCode < kMaxCodes) {
      m_slots[h] = key | (m_nextCode++ << kKeyBits);
    } else {
      std::memset(m_slots, 0, kHashSize * sizeof(HashSlot));
      m_nextCode = m_clearCode + 2;
      Emit(m_clearCode, m_codeBits);
      ResetCodeSize();
    }
    return p;
  }

  void ResetCodeSize() {
    m_codeBits = m_initBits;
    m_maxCode = (1u << m_codeBits) - 1;
  }

  void Emit(unsigned code, int bits) {
    m_accumulator |= code << m_nBits;
    m_nBits += bits;
    while (m_nBits >= 8) {
      PutByte(static_cast<BYTE>(m_accumulator));
      m_accumulator >>= 8;
      m_nBits -= 8;
    }
  }

  void PutByte(BYTE b) {
    m_packet[1 + m_packetCount++] = b;
    if (m_packetCount == kPacketBytes) FlushPacket();
  }

  // The length byte travels with its data in one write.
  void FlushPacket() {
    m_packet[0] = static_cast<BYTE>(m_packetCount);
    if (m_ok && !m_out.Write(m_packet, 1 + static_cast<std::size_t>(m_packetCount))) m_ok = false;
    m_packetCount = 0;
  }

  CWriteSink& m_out;
  HashSlot* m_slots;
  BYTE* m_packet;
  const int m_initBits;
  const unsigned m_clearCode;
  const unsigned m_endCode;
  int m_codeBits = 0;
  unsigned m_maxCode = 0;
  unsigned m_nextCode = 0;
  unsigned m_accumulator = 0;
  int m_nBits = 0;
  int m_packetCount = 0;
  bool m_ok = true;
};
}  // namespace

LZWTABLES* AllocLzwTables() {
  void* p = ScratchAlloc(sizeof(LZWTABLES));
  return p ? new (p) LZWTABLES : nullptr;
}

bool LzwEncode(LZWTABLES* tables, const BYTE* const* rows, int rowCount, int width, int minCodeSize,
               CWriteSink& out) {
  assert(tables && minCodeSize >= 2 && minCodeSize <= 8);
  CLzwEncoder encoder(out, minCodeSize, tables->slots, tables->packet);
  return encoder.Encode(rows, rowCount, width);
}
