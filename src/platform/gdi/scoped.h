// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Scoped selections for drawing code: what a routine selects or creates for one drawing is put
// back and released on every path out of it.

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/palette.h"

// A palette selected (and realised) into a DC for the scope; the previous one comes back.
class CPaletteSelection {
 public:
  CPaletteSelection(HDC hdc, HPALETTE hPal, BOOL bBackground)
      : m_hdc(hdc), m_bBackground(bBackground) {
    if (m_hdc && hPal) {
      m_hOld = SelectPalette(m_hdc, hPal, m_bBackground);
      RealizePalette(m_hdc);
    }
  }
  ~CPaletteSelection() {
    if (m_hOld) SelectPalette(m_hdc, m_hOld, m_bBackground);
  }
  CPaletteSelection(const CPaletteSelection&) = delete;
  CPaletteSelection& operator=(const CPaletteSelection&) = delete;

 private:
  HDC m_hdc;
  BOOL m_bBackground;
  HPALETTE m_hOld = nullptr;
};

// The screen DC for the scope.
class CScreenDC {
 public:
  CScreenDC() : m_hdc(GetDC(nullptr)) {}
  ~CScreenDC() {
    if (m_hdc) ReleaseDC(nullptr, m_hdc);
  }
  CScreenDC(const CScreenDC&) = delete;
  CScreenDC& operator=(const CScreenDC&) = delete;
  HDC get() const { return m_hdc; }

 private:
  HDC m_hdc;
};

// A memory DC holding one bitmap for the scope. With bOwnsBitmap the bitmap is deleted too,
// after the DC has let go of it.
class CMemoryDC {
 public:
  CMemoryDC(HDC hdcCompatible, HBITMAP hBitmap, bool bOwnsBitmap = false)
      : m_hdc(CreateCompatibleDC(hdcCompatible)), m_hBitmap(bOwnsBitmap ? hBitmap : nullptr) {
    if (m_hdc && hBitmap) m_hOld = SelectObject(m_hdc, hBitmap);
  }
  ~CMemoryDC() {
    if (m_hdc) {
      if (m_hOld) SelectObject(m_hdc, m_hOld);
      DeleteDC(m_hdc);
    }
    if (m_hBitmap) DeleteObject(m_hBitmap);
  }
  CMemoryDC(const CMemoryDC&) = delete;
  CMemoryDC& operator=(const CMemoryDC&) = delete;
  HDC get() const { return m_hdc; }
  explicit operator bool() const { return m_hdc && m_hOld; }

 private:
  HDC m_hdc;
  HBITMAP m_hBitmap;
  HGDIOBJ m_hOld = nullptr;
};
