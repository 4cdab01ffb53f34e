// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/gif_frame.h"

CGifFrame::~CGifFrame() {
  if (m_hDIB) GlobalFree(m_hDIB);
  if (m_hPalette) DeleteObject(m_hPalette);
}

HDIB CGifFrame::SetImage(HDIB hNewDIB) {
  if (!hNewDIB || GlobalSize(hNewDIB) < sizeof(BITMAPINFOHEADER)) return nullptr;
  auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(hNewDIB));
  if (!header) {
    GlobalUnlock(hNewDIB);
    return nullptr;
  }
  // The size follows the image's own header, so both change together; position, delay and
  // transparency keep their values and are for the caller to adjust.
  m_nWidth = header->biWidth;
  m_nHeight = header->biHeight;
  GlobalUnlock(hNewDIB);
  HDIB old = m_hDIB;
  m_hDIB = hNewDIB;
  return old;
}
