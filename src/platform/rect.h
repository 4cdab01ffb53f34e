// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Rectangle arithmetic with the platform's semantics: right and bottom are exclusive, and a
// rectangle with no width or no height is empty and meets nothing.

#include "platform/wintypes.h"

inline BOOL IsRectEmpty(const RECT* r) {
  return r->right <= r->left || r->bottom <= r->top;
}

inline BOOL SetRect(RECT* r, int left, int top, int right, int bottom) {
  *r = RECT{left, top, right, bottom};
  return TRUE;
}

inline BOOL SetRectEmpty(RECT* r) {
  return SetRect(r, 0, 0, 0, 0);
}

// Empty (all zero) when the two do not overlap; FALSE then.
inline BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
  RECT r{a->left > b->left ? a->left : b->left, a->top > b->top ? a->top : b->top,
         a->right < b->right ? a->right : b->right, a->bottom < b->bottom ? a->bottom : b->bottom};
  if (IsRectEmpty(a) || IsRectEmpty(b) || IsRectEmpty(&r)) {
    SetRectEmpty(out);
    return FALSE;
  }
  *out = r;
  return TRUE;
}

inline BOOL InflateRect(RECT* r, int dx, int dy) {
  r->left -= dx;
  r->top -= dy;
  r->right += dx;
  r->bottom += dy;
  return TRUE;
}

inline BOOL OffsetRect(RECT* r, int dx, int dy) {
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
  return TRUE;
}

inline BOOL PtInRect(const RECT* r, POINT p) {
  return p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
