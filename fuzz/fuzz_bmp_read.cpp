// SPDX-License-Identifier: GPL-3.0-or-later
// BMP files through the reader (from memory), the conversion to 8 bits and the palette; the
// same bytes as a packed DIB in memory straight into the conversion, which must not read past
// them.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "image/dib.h"
#include "image/normalize.h"
#include "platform/memory/memory_budget.h"
#include "platform/memory/scratch_heap.h"

namespace {

// Conversions of larger images only repeat the same loops for longer, and would hold the rate
// far below a thousand inputs a second.
constexpr std::uint64_t kMaxConvertedPixels = std::uint64_t{1} << 12;

struct NullSink final : CWriteSink {
  bool Write(const void*, std::size_t) override { return true; }
};

bool SmallEnough(const void* dib, std::size_t size) {
  if (size < sizeof(BITMAPINFOHEADER)) return true;
  BITMAPINFOHEADER bi;
  std::memcpy(&bi, dib, sizeof bi);
  return static_cast<std::uint64_t>(bi.biWidth < 0 ? 0 : bi.biWidth) *
             static_cast<std::uint64_t>(bi.biHeight < 0 ? 0 : bi.biHeight) <=
         kMaxConvertedPixels;
}

void Convert(const void* dib, std::size_t size) {
  if (!SmallEnough(dib, size)) return;
  HDIB converted = ConvertTo8Bit(dib, size);
  if (!converted) return;
  HPALETTE pal = CreateDIBPalette(converted);
  if (pal) DeleteObject(pal);
  BYTE v;
  GetDIBPixel(converted, 0, 0, &v);
  GlobalFree(converted);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Sizes claimed by a header must fail cleanly, not exhaust the machine; a small budget also
  // keeps the refusals on the paths the fuzzer sees.
  SetMemoryBudget(std::uint64_t{64} << 20);
  SetGlobalMemoryLimit(std::size_t{256} << 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CFile file;
  if (!file.OpenMemory(data, size)) return 0;
  HPALETTE pal = nullptr;
  HDIB hDIB = ReadDIBFile(file, &pal);
  if (hDIB) {
    if (pal) DeleteObject(pal);
    const std::size_t blockSize = GlobalSize(hDIB);
    {
      CGlobalLock lock(hDIB);
      Convert(lock.get(), blockSize);
      BYTE v;
      GetDIBPixel(hDIB, 0, 0, &v);
    }
    NullSink sink;
    WriteDIBFile(sink, hDIB);
    GlobalFree(hDIB);
  }

  // The same bytes as a packed DIB (after any file header), copied so that ASan sees the
  // exact end of the buffer.
  const std::size_t skip = size >= 14 && data[0] == 'B' && data[1] == 'M' ? 14 : 0;
  const std::size_t dibSize = size - skip;
  void* copy = std::malloc(dibSize ? dibSize : 1);
  if (copy) {
    if (dibSize) std::memcpy(copy, data + skip, dibSize);
    if (SmallEnough(copy, dibSize)) {
      CScratchHeapScope scratch;
      BITMAPINFOHEADER* out = NormalizeTo8Bit(copy, dibSize);
      if (out) ProcessHeapFree(out);
    }
    std::free(copy);
  }
  return 0;
}
