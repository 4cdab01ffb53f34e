// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstring>

#include "platform/gdi/gdi.h"

namespace {
// Finds an object's concrete type with dynamic_cast, fills the matching structure on the stack and
// passes it to one copy helper, so every kind follows the same size rule: a null buffer returns
// the size needed, a buffer that is too small is left untouched and returns 0, and a larger one
// receives just the structure.
template <class T>
int Put(const T& value, int bytes, void* out) {
  if (!out) return static_cast<int>(sizeof(T));
  if (bytes < static_cast<int>(sizeof(T))) return 0;
  std::memcpy(out, &value, sizeof(T));
  return static_cast<int>(sizeof(T));
}
}  // namespace

int GetObject(HGDIOBJ obj, int bytes, void* out) {
  if (!obj) return 0;
  if (auto* b = dynamic_cast<BitmapObject*>(obj)) {
    BITMAP bm{};
    bm.bmWidth = b->width;
    bm.bmHeight = b->height;
    bm.bmPlanes = 1;
    switch (b->kind) {
      case BitmapKind::kCompatible:
        bm.bmBitsPixel = 32;
        bm.bmWidthBytes = b->width * 4;
        break;
      case BitmapKind::kMono:
        bm.bmBitsPixel = 1;
        // Rows are padded to whole 16-bit words: a width of 17 gives (17 + 15) / 16 = 2 words, so
        // 4 bytes.
        bm.bmWidthBytes = ((b->width + 15) / 16) * 2;
        break;
      case BitmapKind::kDibSection: {
        bm.bmBitsPixel = b->dib.biBitCount;
        bm.bmWidthBytes = static_cast<LONG>(b->dibRowBytes);
        bm.bmBits = b->dibBits.get();
        // The byte count picks the structure even when the buffer is null; below this size a DIB
        // section is reported as a plain BITMAP.
        if (bytes >= static_cast<int>(sizeof(DIBSECTION))) {
          DIBSECTION ds{};
          ds.dsBm = bm;
          ds.dsBmih = b->dib;
          std::memcpy(ds.dsBitfields, b->masks, sizeof ds.dsBitfields);
          return Put(ds, bytes, out);
        }
        break;
      }
    }
    return Put(bm, bytes, out);
  }
  if (auto* p = dynamic_cast<PenObject*>(obj))
    return Put(LOGPEN{static_cast<UINT>(p->style), POINT{p->width, 0}, p->color}, bytes, out);
  if (auto* br = dynamic_cast<BrushObject*>(obj))
    return Put(LOGBRUSH{br->style, br->color, br->hatch}, bytes, out);
  if (auto* pal = dynamic_cast<PaletteObject*>(obj))
    return Put(static_cast<WORD>(pal->entries.size()), bytes, out);
  return 0;
}
