// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/strip/frame_edit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "image/dib.h"
#include "image/dib_transform.h"
#include "platform/thread/thread_pool.h"

namespace {

// Works out new images and palette entries for selected frames, then swaps them into the document
// in a separate step. The Prepare functions only read the document and collect their results in a
// CPreparedImages, which owns the new images until Install hands them to the frames. Colours are
// matched between frames by value, because the same colour may sit at different indices in
// different palettes. The flags byte of an entry plays no part in that comparison.
bool SameColour(const PALETTEENTRY& a, const PALETTEENTRY& b) {
  return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
}

std::vector<PALETTEENTRY> Entries(HPALETTE pal) {
  // With a null buffer GetPaletteEntries returns the number of entries. A null palette gives an
  // empty list.
  const UINT n = pal ? GetPaletteEntries(pal, 0, 0, nullptr) : 0;
  std::vector<PALETTEENTRY> out(n);
  if (n) GetPaletteEntries(pal, 0, n, out.data());
  return out;
}

// Index of the entry nearest to the colour, lowest on ties, as GetNearestPaletteIndex picks;
// -1 for an empty palette.
int Nearest(const std::vector<PALETTEENTRY>& entries, const PALETTEENTRY& c) {
  int best = -1;
  long bestDistance = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const long dr = entries[i].peRed - c.peRed, dg = entries[i].peGreen - c.peGreen,
               db = entries[i].peBlue - c.peBlue;
    const long d = dr * dr + dg * dg + db * db;
    // The strict comparison keeps the earlier entry on a tie. The largest distance, 3 * 255 * 255
    // = 195075, fits easily in a long.
    if (best < 0 || d < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = d;
    }
  }
  return best;
}

// Where the frame holds the colour: at the index when it holds it there, else at the nearest
// entry when that one is exact; -1 when it does not hold it.
int FindColour(const std::vector<PALETTEENTRY>& entries, int index, const PALETTEENTRY& c) {
  // The given index goes first because a palette may hold a colour twice: with black at 0 and 7
  // and index 7 asked for, the answer must be 7, while Nearest would say 0.
  if (index >= 0 && index < static_cast<int>(entries.size()) &&
      SameColour(entries[static_cast<std::size_t>(index)], c))
    return index;
  const int near = Nearest(entries, c);
  return near >= 0 && SameColour(entries[static_cast<std::size_t>(near)], c) ? near : -1;
}

// A copy of the image with colour-table entries changed; the pixels, their depth and their
// compression stay exactly as they are. Null when the image cannot be read.
HDIB WithColours(HDIB hDIB, const std::vector<std::pair<int, PALETTEENTRY>>& colors) {
  CGlobalLock from(hDIB);
  const std::size_t size = GlobalSize(hDIB);
  if (!from.get() || size < sizeof(BITMAPINFOHEADER)) return nullptr;
  const auto* bi = from.as<BITMAPINFOHEADER>();
  // Only the plain BITMAPINFOHEADER is accepted, and header and colour table must lie within the
  // block, since the table is written to below.
  if (bi->biSize != sizeof(BITMAPINFOHEADER) || DIBPixelOffset(bi) > size) return nullptr;
  HDIB copy = GlobalAlloc(GHND, size);
  CGlobalLock to(copy);
  if (!to.get()) {
    if (copy) GlobalFree(copy);
    return nullptr;
  }
  std::memcpy(to.get(), from.get(), size);
  // The table ends where the pixels begin, so it is found by counting back. With 256 colours of 4
  // bytes and pixels at 1064, it starts at 1064 - 1024 = 40.
  auto* table =
      reinterpret_cast<RGBQUAD*>(to.as<BYTE>() + DIBPixelOffset(bi) - DIBColorTableSize(bi));
  const int n = DIBNumColors(bi);
  for (const auto& [i, pe] : colors) {
    // The image may have fewer colours than the palette; an entry past its table is changed in the
    // palette alone, by Install.
    if (i < n) table[i] = RGBQUAD{pe.peBlue, pe.peGreen, pe.peRed, 0};
  }
  return copy;
}

}  // namespace

CPreparedImages::~CPreparedImages() {
  for (PreparedFrameImage& item : m_items) {
    if (item.hDIB) GlobalFree(item.hDIB);
  }
}

CPreparedImages::CPreparedImages(CPreparedImages&& other) noexcept
    : m_items(std::move(other.m_items)) {
  // Two objects holding the same handles would free them twice.
  other.m_items.clear();
}

std::vector<int> CPreparedImages::Indices() const {
  std::vector<int> out;
  for (const PreparedFrameImage& item : m_items) out.push_back(item.nIndex);
  return out;
}

std::vector<HDIB> CPreparedImages::Install(CGifViewerDoc& doc) {
  std::vector<HDIB> old;
  for (PreparedFrameImage& item : m_items) {
    CGifFrame* f = doc.GetFrame(item.nIndex);
    if (!f) continue;
    for (const auto& [i, pe] : item.colors) {
      if (f->m_hPalette) SetPaletteEntries(f->m_hPalette, static_cast<UINT>(i), 1, &pe);
    }
    old.push_back(f->SetImage(item.hDIB));
    // The frame owns the image from here on, so the destructor must not see the handle.
    item.hDIB = nullptr;
  }
  m_items.clear();
  return old;
}

CPreparedImages PrepareTransform(const CGifViewerDoc& doc, std::span<const int> indices,
                                 FrameTransform t, const WorkProgress& progress,
                                 std::stop_token stop) {
  CPreparedImages out;
  // With 4 threads this makes 10 slots, which bounds the finished images waiting for their turn.
  const std::size_t window = 2 * static_cast<std::size_t>(std::max(1, GetThreadCount())) + 2;
  std::vector<HDIB> slots(window, nullptr);
  const auto count = static_cast<std::int64_t>(indices.size());
  RunOrdered(
      indices.size(), window,
      [&](std::size_t i) {
        const CGifFrame* f = doc.GetFrame(indices[i]);
        // Indices 3 and 13 share slot 3 when the window is 10, so an image has to be taken out
        // before the one a full window later is made.
        slots[i % window] = !f         ? nullptr
                            : t.nAngle ? RotateDIB(t.nAngle, f->m_hDIB)
                                       : FlipDIB(t.nFlipMode, f->m_hDIB);
      },
      [&](std::size_t i) {
        // Emptying the slot leaves the image with one owner; the clean-up loop after the run frees
        // whatever is still in a slot.
        HDIB next = std::exchange(slots[i % window], nullptr);
        if (!next) return false;
        out.m_items.push_back(PreparedFrameImage{indices[i], next, {}});
        if (progress) progress(static_cast<std::int64_t>(i) + 1, count);
        return true;
      },
      stop);
  // Images made past the point where the run ended.
  for (HDIB h : slots)
    if (h) GlobalFree(h);
  // Moving the results into a short-lived object frees their images at once and leaves the
  // returned list empty.
  if (stop.stop_requested()) CPreparedImages dropped(std::move(out));
  return out;
}

CPreparedImages PreparePaletteChanges(const CGifViewerDoc& doc, std::span<const int> indices,
                                      std::span<const PALETTECHANGE* const> changes) {
  CPreparedImages out;
  if (changes.empty()) return out;
  for (int index : indices) {
    const CGifFrame* f = doc.GetFrame(index);
    if (!f) break;
    std::vector<PALETTEENTRY> entries = Entries(f->m_hPalette);
    std::vector<std::pair<int, PALETTEENTRY>> colors;
    for (const PALETTECHANGE* c : changes) {
      const int i = FindColour(entries, c->nIndex, c->peOld);
      // This leaves only the inner loop, so the changes already found for this frame are still
      // applied.
      if (i < 0) break;
      PALETTEENTRY pe = c->peNew;
      pe.peFlags = 0;
      // Later changes are matched against the updated colours: after red becomes blue at index 3,
      // a following change from blue at index 3 finds it there.
      entries[static_cast<std::size_t>(i)] = pe;
      colors.emplace_back(i, pe);
    }
    if (colors.empty()) continue;
    HDIB next = WithColours(f->m_hDIB, colors);
    if (!next) break;
    out.m_items.push_back(PreparedFrameImage{index, next, std::move(colors)});
  }
  return out;
}

std::vector<std::pair<int, int>> PickTransparentIndices(const CGifViewerDoc& doc,
                                                        std::span<const int> indices, int t) {
  std::vector<std::pair<int, int>> out;
  // -1: the dialog was left without a colour chosen, and no frame has anything to take.
  if (indices.empty() || t < 0) return out;
  const CGifFrame* first = doc.GetFrame(indices[0]);
  if (!first) return out;
  out.emplace_back(indices[0], t);
  const std::vector<PALETTEENTRY> firstEntries = Entries(first->m_hPalette);
  // An index beyond the first palette names no colour to look for in the others, so the first
  // frame is listed alone.
  if (t < 0 || t >= static_cast<int>(firstEntries.size())) return out;
  const PALETTEENTRY k = firstEntries[static_cast<std::size_t>(t)];
  int j = t;
  for (std::size_t n = 1; n < indices.size(); ++n) {
    const CGifFrame* f = doc.GetFrame(indices[n]);
    if (!f) break;
    // The search starts from the index found in the previous frame, not from t. If t is 5 and the
    // second frame holds the colour at 9, the third is tried at 9 first.
    j = FindColour(Entries(f->m_hPalette), j, k);
    if (j < 0) break;
    out.emplace_back(indices[n], j);
  }
  return out;
}

std::string ProposedFrameFileName(int nIndex) {
  char name[32];
  // Three digits are a minimum, so index 999 gives Frame1000. No extension is added.
  std::snprintf(name, sizeof name, "Frame%03d", nIndex + 1);
  return name;
}
