// SPDX-License-Identifier: GPL-3.0-or-later
#include "gif/gif_writer.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "gif/gif_stream.h"
#include "image/normalize.h"
#include "platform/file/file.h"
#include "platform/memory/scratch_heap.h"

namespace {
struct ProcessHeapDeleter {
  void operator()(BITMAPINFOHEADER* p) const { ProcessHeapFree(p); }
};

// Whether the stream can read a packed DIB of `size` bytes as it is: uncompressed 8 bits,
// bottom-up, every row inside the block. Frames read from GIF files always are.
bool UsableAsIs(const void* dib, std::size_t size) {
  BITMAPINFOHEADER bi;
  if (size < sizeof bi) return false;
  std::memcpy(&bi, dib, sizeof bi);
  if (bi.biSize != sizeof bi || bi.biBitCount != 8 || bi.biCompression != BI_RGB ||
      bi.biClrUsed > 256 || bi.biWidth < 0 || bi.biHeight < 0)
    return false;
  const std::uint64_t colours = bi.biClrUsed == 0 ? 256 : bi.biClrUsed;
  const std::uint64_t rows = DibRowBytes(static_cast<std::uint64_t>(bi.biWidth), 8) *
                             static_cast<std::uint64_t>(bi.biHeight);
  return sizeof bi + colours * sizeof(RGBQUAD) + rows <= size;
}

// One image as the stream reads it: the caller's block, locked for as long as the save runs,
// when it needs no conversion (copying it would cost more than encoding it), else an 8-bit
// copy from the process heap.
class CPreparedImage {
 public:
  CPreparedImage() = default;
  CPreparedImage(CPreparedImage&& o) noexcept
      : m_locked(std::exchange(o.m_locked, nullptr)),
        m_copy(std::move(o.m_copy)),
        m_header(std::exchange(o.m_header, nullptr)) {}
  CPreparedImage& operator=(CPreparedImage&&) = delete;
  ~CPreparedImage() {
    if (m_locked) GlobalUnlock(m_locked);
  }

  // False when the image cannot be locked or converted; the scratch heap must be open.
  bool Prepare(HDIB image) {
    void* p = image ? GlobalLock(image) : nullptr;
    if (!p) return false;
    const std::size_t size = GlobalSize(image);
    if (UsableAsIs(p, size)) {
      m_locked = image;
      m_header = static_cast<const BITMAPINFOHEADER*>(p);
      return true;
    }
    m_copy.reset(NormalizeTo8Bit(p, size));
    GlobalUnlock(image);
    if (!m_copy) return false;
    // The copy's table always has 256 entries, those past its colour count black.
    m_copy->biClrUsed = 256;
    m_header = m_copy.get();
    return true;
  }
  const BITMAPINFOHEADER* get() const { return m_header; }

 private:
  HDIB m_locked = nullptr;
  std::unique_ptr<BITMAPINFOHEADER, ProcessHeapDeleter> m_copy;
  const BITMAPINFOHEADER* m_header = nullptr;
};

// Every image ready for the stream, all or none; the scratch heap is open only while copies
// are made.
bool PrepareImages(const HDIB* images, int count, std::vector<CPreparedImage>* prepared) {
  CScratchHeapScope heap;
  if (!heap) return false;
  for (int i = 0; i < count; ++i) {
    prepared->emplace_back();
    if (!prepared->back().Prepare(images[i])) return false;
  }
  return true;
}

// Gathers the many small header writes and packets into large writes.
class CBufferedSink final : public CWriteSink {
 public:
  explicit CBufferedSink(CWriteSink& out) : m_out(out) {}
  bool Write(const void* buffer, std::size_t count) override {
    if (!m_ok) return false;
    if (m_used + count > sizeof m_buffer && !Flush()) return false;
    if (count > sizeof m_buffer) return m_ok = m_out.Write(buffer, count);
    std::memcpy(m_buffer + m_used, buffer, count);
    m_used += count;
    return true;
  }
  bool Flush() {
    if (m_ok && m_used > 0) m_ok = m_out.Write(m_buffer, m_used);
    m_used = 0;
    return m_ok;
  }

 private:
  CWriteSink& m_out;
  unsigned char m_buffer[1 << 16];
  std::size_t m_used = 0;
  bool m_ok = true;
};

// Creates the temporary file beside the target, lets `write` fill it through a buffer with the
// scratch heap open, and puts it in place only when everything succeeded.
template <class WriteStream>
bool SaveAtomically(const std::string& path, WriteStream write) {
  CSafeFileWriter file;
  if (!file.Create(path)) return false;
  bool ok;
  {
    CScratchHeapScope heap;
    if (!heap) return false;
    auto sink = std::make_unique<CBufferedSink>(file);
    ok = write(*sink) && sink->Flush();
  }
  return ok && file.Commit();
}
}  // namespace

bool WriteGifFile(const HDIB* images, int count, const int* transIndices, const int* delays,
                  const int* disposals, const POINT* positions, int canvasWidth, int canvasHeight,
                  int loopValue, const std::string& path, const GIFSAVEEXTRAS* extras) {
  if (!images || count < 1 || !transIndices || !delays || !disposals || !positions) return false;
  std::vector<CPreparedImage> prepared;
  std::vector<GIFWRITEFRAME> frames;
  try {
    prepared.reserve(static_cast<std::size_t>(count));
    frames.resize(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!PrepareImages(images, count, &prepared)) return false;
  for (int i = 0; i < count; ++i) {
    frames[i].pImage = prepared[i].get();
    frames[i].nTransIndex = transIndices[i];
    frames[i].nDelay = delays[i];
    frames[i].nDisposal = disposals[i];
    frames[i].nLeft = positions[i].x;
    frames[i].nTop = positions[i].y;
    if (extras && extras->pInterlaced) frames[i].bInterlaced = extras->pInterlaced[i];
    if (extras && extras->pFrameExtensions) frames[i].pExtensions = extras->pFrameExtensions[i];
  }
  GIFWRITESCREEN screen;
  if (extras) {
    screen.nAspect = extras->nAspect;
    screen.pTrailing = extras->pTrailing;
  }
  return SaveAtomically(path, [&](CWriteSink& out) {
    return WriteGifAnimationStream(out, frames.data(), count, canvasWidth, canvasHeight, loopValue,
                                   &screen);
  });
}

bool WriteGifImage(HDIB image, int transIndex, bool interlace, const std::string& path) {
  if (!image) return false;
  std::vector<CPreparedImage> prepared;
  try {
    prepared.reserve(1);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!PrepareImages(&image, 1, &prepared)) return false;
  return SaveAtomically(path, [&](CWriteSink& out) {
    return WriteGifImageStream(out, prepared[0].get(), transIndex, interlace);
  });
}

bool WriteGifFile(const GIFREADRESULT& gif, const std::string& path) {
  std::vector<HDIB> images;
  std::vector<int> trans, delays, disposals;
  std::vector<POINT> positions;
  std::unique_ptr<bool[]> interlaced;
  std::vector<const GIFEXTENSIONLIST*> extensions;
  try {
    interlaced = std::make_unique<bool[]>(gif.images.size());
    for (const GIFREADIMAGE& im : gif.images) {
      interlaced[images.size()] = im.bInterlaced;
      extensions.push_back(&im.extensions);
      images.push_back(im.hDIB);
      trans.push_back(im.nTransIndex);
      delays.push_back(im.nDelay);
      disposals.push_back(im.nDisposal);
      positions.push_back({im.nLeft, im.nTop});
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  GIFSAVEEXTRAS extras;
  extras.nAspect = gif.nAspect;
  extras.pInterlaced = interlaced.get();
  extras.pFrameExtensions = extensions.data();
  extras.pTrailing = &gif.trailing;
  return WriteGifFile(images.data(), static_cast<int>(images.size()), trans.data(), delays.data(),
                      disposals.data(), positions.data(), gif.nScreenWidth, gif.nScreenHeight,
                      gif.nLoopCount, path, &extras);
}
