// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/picture_frames.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "image/colour_reduce.h"
#include "image/dib.h"
#include "image/quantize.h"
#include "platform/framework/ui_services.h"
#include "platform/memory/memory_budget.h"
#include "platform/memory/scratch_heap.h"
#include "res/string_ids.h"

namespace {
constexpr int kTableEntries = 256;
// A GIF pixel is either shown or not, so alpha is cut at this value: 127 becomes transparent, 128
// opaque.
constexpr std::uint8_t kOpaqueFrom = 128;
// Pixels start behind a full 256-entry table, however many colours are used: 40 + 256 * 4 = 1064
// bytes.
constexpr std::size_t kPixelOffset = sizeof(BITMAPINFOHEADER) + kTableEntries * sizeof(RGBQUAD);
constexpr std::uint32_t kEmptySlot = 0xFFFFFFFFu;  // no RGB colour has its top byte set
// Must stay a power of two, because Find masks with kHashSlots - 1 instead of dividing.
constexpr std::size_t kHashSlots = 1024;           // four times the most colours kept

bool Opaque(const std::uint8_t* px) {
  return px[3] >= kOpaqueFrom;
}
// Red goes in the lowest byte and alpha is dropped: red 1, green 2, blue 3 gives 0x030201.
std::uint32_t Rgb(const std::uint8_t* px) {
  return std::uint32_t{px[0]} | std::uint32_t{px[1]} << 8 | std::uint32_t{px[2]} << 16;
}

// The distinct opaque colours, up to `limit`; false when there are more.
class CColorSet {
 public:
  CColorSet() { m_slots.fill(kEmptySlot); }
  // Index of the colour, adding it; -1 when the set is full.
  int Find(std::uint32_t rgb, int limit) {
    // The unsigned product wraps at 32 bits, and the mask keeps its low ten bits as the starting
    // slot.
    std::size_t h = (rgb * 2654435761u) & (kHashSlots - 1);
    // Linear probing. The walk always ends, since at most 256 of the 1024 slots are ever filled.
    while (m_slots[h] != kEmptySlot) {
      if (m_slots[h] == rgb) return m_index[h];
      h = (h + 1) & (kHashSlots - 1);
    }
    // Checked only after the lookup, so a colour already stored is still found when the set is
    // full.
    if (static_cast<int>(m_colors.size()) >= limit) return -1;
    m_slots[h] = rgb;
    m_index[h] = static_cast<int>(m_colors.size());
    m_colors.push_back(rgb);
    return m_index[h];
  }
  const std::vector<std::uint32_t>& Colors() const { return m_colors; }

 private:
  std::array<std::uint32_t, kHashSlots> m_slots;
  std::array<int, kHashSlots> m_index{};
  std::vector<std::uint32_t> m_colors;
};

bool HasTransparency(const std::uint8_t* rgba, std::size_t pixels) {
  for (std::size_t i = 0; i < pixels; ++i)
    if (!Opaque(rgba + 4 * i)) return true;
  return false;
}

// Exact indices when the colours fit; false otherwise.
bool IndexExactly(const std::uint8_t* rgba, int w, int h, int limit, BYTE* rows, std::size_t stride,
                  RGBQUAD* table, BYTE transIndex, bool writePixels) {
  CColorSet set;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* src = rgba + static_cast<std::size_t>(y) * w * 4;
    // The source runs top-down and the DIB bottom-up: with three rows, source row 0 lands in DIB
    // row 2.
    BYTE* dst = rows + static_cast<std::size_t>(h - 1 - y) * stride;
    for (int x = 0; x < w; ++x, src += 4) {
      int index = transIndex;
      if (Opaque(src)) {
        index = set.Find(Rgb(src), limit);
        // Rows may be partly written by now, while the table is still untouched; the caller has to
        // fill the pixels another way.
        if (index < 0) return false;
      }
      // RgbaNeedsReduction runs the same scan with null rows and writePixels false, so nothing may
      // be stored then.
      if (writePixels) dst[x] = static_cast<BYTE>(index);
    }
  }
  if (table) {
    const auto& colors = set.Colors();
    // Table order is the order of first appearance, which is what the indices written above refer
    // to. RGBQUAD wants blue first, and blue sits in the top byte of the packed colour.
    for (std::size_t i = 0; i < colors.size(); ++i)
      table[i] = RGBQUAD{static_cast<BYTE>(colors[i] >> 16), static_cast<BYTE>(colors[i] >> 8),
                         static_cast<BYTE>(colors[i]), 0};
  }
  return true;
}

struct RowSource {
  const std::uint8_t* rgba;
  int width, height;
};

// Bottom-up 24-bit rows for the quantiser. A transparent pixel repeats the colour before it,
// so it adds no colour of its own to the tree.
const BYTE* ReadBgrRow(const void* context, int y, BYTE* buffer) {
  const auto* s = static_cast<const RowSource*>(context);
  // y counts from the bottom, so row 0 reads the last source row.
  const std::uint8_t* src = s->rgba + static_cast<std::size_t>(s->height - 1 - y) * s->width * 4;
  BYTE last[3] = {0, 0, 0};
  for (int x = 0; x < s->width; ++x, src += 4) {
    if (Opaque(src)) {
      last[0] = src[2];
      last[1] = src[1];
      last[2] = src[0];
    }
    std::memcpy(buffer + 3 * x, last, 3);
  }
  return buffer;
}

// The user's colour choices on a picture: rows gathered once (the search and the dithering
// visit pixels more than twice), transparent pixels kept out of the dithering.
bool ReduceWithChoices(const RowSource& source, int limit, BYTE* rows, std::size_t stride,
                       RGBQUAD* table) {
  const std::size_t w = static_cast<std::size_t>(source.width);
  const std::size_t h = static_cast<std::size_t>(source.height);
  // The buffers grow with the picture, so running out of memory is reported as a failed reduction
  // instead of an exception.
  std::unique_ptr<BYTE[]> bgr(new (std::nothrow) BYTE[w * h * 3]);
  std::unique_ptr<BYTE[]> skip(new (std::nothrow) BYTE[w * h]);
  if (!bgr) return false;
  if (!skip) return false;
  for (std::size_t y = 0; y < h; ++y) {
    BYTE* row = bgr.get() + y * w * 3;
    const BYTE* got = ReadBgrRow(&source, static_cast<int>(y), row);
    if (got != row) std::memcpy(row, got, w * 3);
    // The same flip as in ReadBgrRow, so that each skip entry lines up with its pixel in bgr.
    const std::uint8_t* src = source.rgba + (h - 1 - y) * w * 4;
    for (std::size_t x = 0; x < w; ++x) skip[y * w + x] = !Opaque(src + 4 * x);
  }
  QUANTIZEOPTIONS options = FrameReduceOptions();
  // The user's choice may ask for fewer colours but never for more than limit, which is 255 when
  // one entry is kept for transparency.
  options.nColors = std::min(options.nColors, limit);
  REMAPSOURCE src{bgr.get(), w * 3, source.width, source.height, true};
  src.pSkip = skip.get();
  return ReduceColours(src, options, rows, stride, table) > 0;
}
}  // namespace

bool RgbaNeedsReduction(const std::uint8_t* rgba, int width, int height) {
  const std::size_t pixels = static_cast<std::size_t>(width) * height;
  // Must match the limit in DibFromRgba, or the question and the result disagree: 256 opaque
  // colours fit exactly alone, but need reducing once a single pixel is transparent.
  const int limit = HasTransparency(rgba, pixels) ? kTableEntries - 1 : kTableEntries;
  return !IndexExactly(rgba, width, height, limit, nullptr, 0, nullptr, 0, false);
}

HDIB DibFromRgba(const std::uint8_t* rgba, int width, int height, int* pTransIndex,
                 bool* pReduced) {
  const std::size_t pixels = static_cast<std::size_t>(width) * height;
  // DIB rows are padded to four bytes: a width of 5 takes 8.
  const std::size_t stride = DibRowBytes(static_cast<std::uint64_t>(width), 8);
  const std::size_t image = stride * static_cast<std::size_t>(height);
  if (!FitsMemoryBudget(kPixelOffset + image)) return nullptr;
  // GHND zero-fills the block, so unused table entries and row padding are zero without being
  // written.
  HDIB hDIB = GlobalAlloc(GHND, kPixelOffset + image);
  if (!hDIB) return nullptr;
  const bool transparent = HasTransparency(rgba, pixels);
  const int limit = transparent ? kTableEntries - 1 : kTableEntries;
  // The transparent index goes last, past every colour either path makes.
  const BYTE transIndex = static_cast<BYTE>(kTableEntries - 1);
  bool ok = true;
  *pReduced = false;
  {
    // The inner block ends the lock before the handle is freed or returned below.
    CGlobalLock lock(hDIB);
    auto* bi = lock.as<BITMAPINFOHEADER>();
    bi->biSize = sizeof(BITMAPINFOHEADER);
    bi->biWidth = width;
    bi->biHeight = height;
    bi->biPlanes = 1;
    bi->biBitCount = 8;
    bi->biCompression = BI_RGB;
    bi->biSizeImage = static_cast<DWORD>(image);
    bi->biClrUsed = kTableEntries;
    auto* table = reinterpret_cast<RGBQUAD*>(lock.as<BYTE>() + sizeof(BITMAPINFOHEADER));
    BYTE* rows = lock.as<BYTE>() + kPixelOffset;
    // The exact path is tried first, so a picture with few enough colours keeps them unchanged.
    if (!IndexExactly(rgba, width, height, limit, rows, stride, table, transIndex, true)) {
      *pReduced = true;
      std::memset(table, 0, kTableEntries * sizeof(RGBQUAD));
      CScratchHeapScope scratch;
      const RowSource source{rgba, width, height};
      // The default choice lets the quantiser fetch rows through ReadBgrRow; other choices go
      // through ReduceWithChoices, which needs the whole picture in memory.
      if (FrameReduceOptions().IsOctreeDefault())
        ok = scratch &&
             QuantizeOctreeRows(ReadBgrRow, &source, rows, table, width, height, limit) > 0;
      else
        ok = scratch && ReduceWithChoices(source, limit, rows, stride, table);
      // The reduction works on colours alone, so transparent pixels get their index afterwards.
      // Limit was 255, so no real colour uses entry 255.
      if (ok && transparent) {
        for (int y = 0; y < height; ++y) {
          const std::uint8_t* src = rgba + static_cast<std::size_t>(y) * width * 4;
          BYTE* dst = rows + static_cast<std::size_t>(height - 1 - y) * stride;
          for (int x = 0; x < width; ++x)
            if (!Opaque(src + 4 * x)) dst[x] = transIndex;
        }
      }
    }
  }
  if (!ok) {
    GlobalFree(hDIB);
    return nullptr;
  }
  *pTransIndex = transparent ? transIndex : -1;
  return hDIB;
}

CFramesFromPictures::CFramesFromPictures(CFramePtrArray& arr, bool bAskToReduce,
                                         PictureProgress progress)
    : m_arr(arr), m_bAsk(bAskToReduce), m_progress(std::move(progress)) {}

bool CFramesFromPictures::Begin(const PictureStreamInfo& info) {
  // Picture receives only pixels and a delay and takes the size from here, so Begin has to come
  // first.
  m_info = info;
  return true;
}

bool CFramesFromPictures::Picture(const std::uint8_t* rgba, int delayCs) {
  // m_bAsked is tested before the costly colour scan. One yes covers the later pictures, which are
  // then reduced without a question.
  if (m_bAsk && !m_bAsked && RgbaNeedsReduction(rgba, m_info.width, m_info.height)) {
    m_bAsked = true;
    if (!AskToReduceColours()) {
      // Records that the user refused, since the false below looks the same as a failed
      // conversion.
      m_bDeclined = true;
      return false;
    }
  }
  int nTrans = -1;
  bool bReduced = false;
  // Without questions the sink may run off the window thread (the open dialog's preview),
  // where no cursor may be touched.
  HDIB hDIB;
  if (m_bAsk) {
    CWaitCursor wait;
    hDIB = DibFromRgba(rgba, m_info.width, m_info.height, &nTrans, &bReduced);
  } else {
    hDIB = DibFromRgba(rgba, m_info.width, m_info.height, &nTrans, &bReduced);
  }
  if (!hDIB) return false;
  auto* pFrame = new CGifFrame;
  pFrame->SetImage(hDIB);
  // SetImage returns null both for a refused handle and for a frame that had no image, so only the
  // member tells them apart. A refused handle still belongs to this method and is freed here.
  if (pFrame->m_hDIB != hDIB) {
    GlobalFree(hDIB);
    delete pFrame;
    return false;
  }
  pFrame->m_hPalette = CreateDIBPalette(hDIB);
  // A still picture takes the delay a BMP frame gets.
  pFrame->m_nDelay = delayCs < 0 ? 1 : delayCs;
  pFrame->m_bTransparent = nTrans >= 0;
  // An opaque picture stores 0 here, not -1; m_bTransparent decides whether the index counts.
  pFrame->m_nTransIndex = std::max(nTrans, 0);
  pFrame->m_nDisposal = 0;
  // Transparent pixels must show what is behind the animation, not the picture before.
  if (nTrans >= 0 && !m_arr.empty() && m_nDone > 0) m_arr.back()->m_nDisposal = 2;
  m_arr.push_back(pFrame);
  // The count also guards the disposal change above: while it is zero, the last frame in m_arr was
  // there before this run and is left alone.
  ++m_nDone;
  // A false from the progress callback stops the read, but the frame just added stays in m_arr.
  return !m_progress || m_progress(m_nDone, m_info.frameCount);
}
