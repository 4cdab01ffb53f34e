// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text drawing. The raster has no glyphs of its own: a renderer installed by the UI layer
// draws into the target bitmap. Without one, text is skipped and measures as empty.

#include <string>
#include <string_view>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/gdi_object.h"

struct FontObject final : GdiObject {
  int height = 0;  // character height in logical units; 0 means the renderer's default
  int weight = 400;
  bool italic = false;
  std::string faceName;  // empty means the UI's default face
};
using HFONT = FontObject*;

HFONT CreateFontSimple(int height, int weight, bool italic, std::string_view faceName);

enum : UINT {
  DT_TOP = 0x0000,
  DT_LEFT = 0x0000,
  DT_CENTER = 0x0001,
  DT_RIGHT = 0x0002,
  DT_VCENTER = 0x0004,
  DT_BOTTOM = 0x0008,
  DT_WORDBREAK = 0x0010,
  DT_SINGLELINE = 0x0020,
  DT_NOCLIP = 0x0100,
  DT_CALCRECT = 0x0400,
};

enum : int { TRANSPARENT = 1, OPAQUE = 2 };

// What a renderer receives: the rectangle and clip in device pixels of the target, the text
// in UTF-8 and the DC's text settings.
struct TextRequest {
  BitmapObject* target = nullptr;
  RECT rect{};
  RECT clip{};  // device pixels the text may touch (already limited to the target)
  std::string_view text;
  UINT format = 0;
  const FontObject* font = nullptr;
  COLORREF textColor = 0;
  COLORREF bkColor = 0;
  int bkMode = OPAQUE;
};

class ITextRenderer {
 public:
  virtual ~ITextRenderer() = default;
  // Draws the text; returns its height in device pixels.
  virtual int Draw(const TextRequest& request) = 0;
  // Size of one line of the text in device pixels.
  virtual SIZE Measure(const FontObject* font, std::string_view text) = 0;
};

// Installs the renderer (not owned); null removes it.
void SetTextRenderer(ITextRenderer* renderer);
ITextRenderer* GetTextRenderer();

// Draws UTF-8 text in the logical rectangle; len -1 means up to the terminating zero.
// Returns the text height in logical units, 0 when nothing was drawn.
int DrawText(HDC hdc, const char* text, int len, RECT* rect, UINT format);
BOOL TextOut(HDC hdc, int x, int y, const char* text, int len);
BOOL GetTextExtentPoint32(HDC hdc, const char* text, int len, SIZE* size);
