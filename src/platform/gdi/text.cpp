// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gdi/text.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/gdi/dc.h"
#include "platform/gdi/surface.h"

namespace {
// Carries text from a DC to whatever draws it: the DC's surface if it has one, otherwise the one
// installed renderer. DrawText maps the rectangle to device pixels, packs it with the DC's text
// settings into a request and converts the returned height. TextOut builds on DrawText. The
// renderer is not owned, so it must stay alive until it is replaced or removed.
ITextRenderer* g_renderer = nullptr;

// Any negative length reads up to the terminating zero. The view borrows the caller's bytes.
std::string_view TextOf(const char* text, int len) {
  if (!text) return {};
  return len < 0 ? std::string_view(text) : std::string_view(text, static_cast<std::size_t>(len));
}
}  // namespace

HFONT CreateFontSimple(int height, int weight, bool italic, std::string_view faceName) {
  auto* f = new (std::nothrow) FontObject;
  if (!f) return nullptr;
  f->height = height;
  f->weight = weight;
  f->italic = italic;
  f->faceName = std::string(faceName);
  return f;
}

void SetTextRenderer(ITextRenderer* renderer) {
  g_renderer = renderer;
}
ITextRenderer* GetTextRenderer() {
  return g_renderer;
}

int DrawText(HDC hdc, const char* text, int len, RECT* rect, UINT format) {
  if (!hdc || !rect || !hdc->bitmap) return 0;
  if (!g_renderer && !hdc->surface) return 0;
  std::string_view s = TextOf(text, len);
  POINT a = hdc->ToDevice(POINT{rect->left, rect->top});
  POINT b = hdc->ToDevice(POINT{rect->right, rect->bottom});
  if ((format & DT_CALCRECT) && g_renderer) {
    // The measured size is in device pixels, so it is added to the device corner before mapping
    // back.
    SIZE size = g_renderer->Measure(hdc->font, s);
    POINT end = hdc->ToLogical(POINT{a.x + size.cx, a.y + size.cy});
    rect->right = end.x;
    rect->bottom = end.y;
    return end.y - rect->top;
  }
  TextRequest req;
  req.target = hdc->surface ? nullptr : hdc->bitmap;
  // Mapping can flip an axis, so the corners are put in order again.
  req.rect = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  RECT bounds = hdc->DeviceBounds();
  // DT_NOCLIP drops the rectangle's limit but keeps the DC's bounds.
  req.clip =
      (format & DT_NOCLIP)
          ? bounds
          : RECT{std::max(bounds.left, req.rect.left), std::max(bounds.top, req.rect.top),
                 std::min(bounds.right, req.rect.right), std::min(bounds.bottom, req.rect.bottom)};
  req.text = s;
  req.format = format;
  req.font = hdc->font;
  req.textColor = hdc->textColor;
  req.bkColor = hdc->bkColor;
  req.bkMode = hdc->bkMode;
  const int height = hdc->surface ? hdc->surface->DrawText(req) : g_renderer->Draw(req);
  // Subtracting the mapped origin cancels any offset and leaves only the scale.
  return hdc->mapMode == MM_ANISOTROPIC
             ? hdc->ToLogical(POINT{0, height}).y - hdc->ToLogical(POINT{0, 0}).y
             : height;
}

BOOL TextOut(HDC hdc, int x, int y, const char* text, int len) {
  if (!hdc) return FALSE;
  if (!g_renderer) return TRUE;
  // An empty rectangle serves as an anchor point; without DT_NOCLIP the clip would be empty too.
  RECT r{x, y, x, y};
  return DrawText(hdc, text, len, &r, DT_NOCLIP | DT_SINGLELINE) >= 0;
}

BOOL GetTextExtentPoint32(HDC hdc, const char* text, int len, SIZE* size) {
  if (!hdc || !size) return FALSE;
  *size = g_renderer ? g_renderer->Measure(hdc->font, TextOf(text, len)) : SIZE{0, 0};
  return TRUE;
}
