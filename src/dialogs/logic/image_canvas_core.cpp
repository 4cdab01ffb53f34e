// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/logic/image_canvas_core.h"

#include <algorithm>
#include <cstdint>

#include "image/dib.h"
#include "image/dib_draw.h"
#include "platform/gdi/scoped.h"
#include "platform/rect.h"

namespace {

// The palette index of pixel (x, y), y counted from the top, or -1. Images of 1 and 4 bits
// and run-length images (BMP frames may keep them) are read through their DIB section, as
// their bytes are not one index each.
int PixelIndex(HDIB hDIB, HPALETTE hPal, int x, int y) {
  // The header fields are copied out so that the lock ends with the block below, before the handle
  // is passed on to other functions.
  WORD bits = 0;
  DWORD compression = BI_RGB;
  {
    CGlobalLock lock(hDIB);
    if (!lock || GlobalSize(hDIB) < sizeof(BITMAPINFOHEADER)) return -1;
    bits = lock.as<BITMAPINFOHEADER>()->biBitCount;
    compression = lock.as<BITMAPINFOHEADER>()->biCompression;
  }
  if (bits == 8 && compression == BI_RGB) {
    BYTE value = 0;
    // GetDIBPixel takes the row before the column.
    return GetDIBPixel(hDIB, y, x, &value) ? value : -1;
  }
  HBITMAP section = CreateDIBSectionFromDIB(hDIB, hPal, nullptr);
  if (!section) return -1;
  int index = -1;
  DIBSECTION ds{};
  const BITMAP& bm = ds.dsBm;
  // Only the upper bounds are tested here; the caller must not pass negative coordinates, and
  // HitTestPixel turns those away.
  if (GetObject(section, sizeof ds, &ds) && bm.bmBits && x < bm.bmWidth && y < bm.bmHeight &&
      (bm.bmBitsPixel == 1 || bm.bmBitsPixel == 4 || bm.bmBitsPixel == 8)) {
    // A positive biHeight means the rows are stored bottom-up: with 10 rows, y = 0 is stored row
    // 9.
    const int stored = ds.dsBmih.biHeight < 0 ? y : bm.bmHeight - 1 - y;
    const BYTE* row = static_cast<const BYTE*>(bm.bmBits) +
                      static_cast<std::size_t>(stored) * static_cast<std::size_t>(bm.bmWidthBytes);
    // The leftmost pixel sits in the highest bits. At 4 bits x = 5 is the low half of byte 2; at 1
    // bit x = 10 is bit 5 of byte 1.
    if (bm.bmBitsPixel == 8)
      index = row[x];
    else if (bm.bmBitsPixel == 4)
      index = (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
    else
      index = (row[x / 8] >> (7 - x % 8)) & 1;
  }
  DeleteObject(section);
  return index;
}

}  // namespace

// 100 belongs to the coarse steps on the way in and to the fine ones on the way out, so 80, 100,
// 200 is walked the same in both directions.
int CanvasZoomInStep(int zoom) {
  return zoom < 100 ? zoom + 20 : zoom + 100;
}

int CanvasZoomOutStep(int zoom) {
  if (zoom <= kCanvasMinZoom) return kCanvasMinZoom;
  return zoom > 100 ? zoom - 100 : zoom - 20;
}

// A page step keeps kCanvasLineStep pixels of the old view in sight: from 50 with a page of 200,
// page down leads to 50 + 200 - 10 = 240, or to the maximum if that is less.
int CanvasScrollStep(int code, int pos, int thumb, int page, int maximum) {
  switch (code) {
    case SB_LINEUP:
      return std::max(0, pos - kCanvasLineStep);
    case SB_LINEDOWN:
      return std::min(maximum, pos + kCanvasLineStep);
    case SB_PAGEUP:
      return std::max(0, pos - page + kCanvasLineStep);
    case SB_PAGEDOWN:
      return std::min(maximum, pos + page - kCanvasLineStep);
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      return thumb;
    default:
      return pos;
  }
}

// The zoom and the scroll positions are not reset here. The fields must be set before
// UpdateScrollBars, which needs the new sizes.
void CImageCanvasCore::SetSource(BOOL bPickMode, HDIB hDIB, HPALETTE hPal, int nImageWidth,
                                 int nImageHeight, int cxClient, int cyClient) {
  m_bPickMode = bPickMode;
  m_hDIB = hDIB;
  m_hPal = hPal;
  m_nImageWidth = nImageWidth;
  m_nImageHeight = nImageHeight;
  m_cxClient = cxClient;
  m_cyClient = cyClient;
  UpdateScrollBars();
}

// Each bar takes room from the other axis, so one can bring on the other. With a 200 by 200
// client, bars of 16 and a zoomed image of 190 by 200, the height calls for the vertical bar, the
// width left is 184, and 190 then calls for the horizontal one. The maxima become 6 and 16. An
// image that exactly fills the room already gets a bar.
CANVASBARS CImageCanvasCore::ComputeScrollBars(int cyHScroll, int cxVScroll) {
  const int zw = ZoomedWidth(), zh = ZoomedHeight();
  m_cxPage = m_cxClient;
  m_cyPage = m_cyClient;
  int roomY = m_cyClient;
  if (zw >= m_cxClient) roomY = m_cyClient - cyHScroll;
  const BOOL vert = zh >= roomY;
  if (vert) m_cxPage = m_cxClient - cxVScroll;
  const BOOL horz = zw >= m_cxPage;
  if (horz) m_cyPage = m_cyClient - cyHScroll;
  // A maximum is negative when the image is smaller than the page; ApplyZoom treats that as 0.
  m_nMaxScrollX = zw - m_cxPage;
  m_nMaxScrollY = zh - m_cyPage;
  // Clicks may come before the first paint has placed the image.
  PlaceImage();
  return CANVASBARS{horz, vert};
}

// A smaller image is centred in the client area, a larger one starts at 0: in a client width of
// 200, a zoomed width of 100 gives left = 50 and 300 gives 0. HitTestPixel repeats this sum, so
// the two must change together.
RECT CImageCanvasCore::PlaceImage() {
  const int zw = ZoomedWidth(), zh = ZoomedHeight();
  const int left = std::max(0, (m_cxClient - zw) / 2);
  const int top = std::max(0, (m_cyClient - zh) / 2);
  m_rcImage = RECT{left, top, left + zw, top + zh};
  return m_rcImage;
}

BOOL CImageCanvasCore::ApplyZoom(int nZoom, BOOL bErase) {
  const int old = m_nZoom;
  if (nZoom == old) return FALSE;
  // The new zoom must be stored first, as ZoomedWidth and ZoomedHeight read it.
  m_nZoom = nZoom;
  m_nMaxScrollX = ZoomedWidth() - m_cxPage;
  m_nMaxScrollY = ZoomedHeight() - m_cyPage;
  auto follow = [&](int s, int maximum) {
    // Multiplying before dividing keeps the fraction, and 64 bits hold the product: going from 100
    // to 80, a position of 30 becomes 24.
    const int scaled = static_cast<int>(static_cast<std::int64_t>(nZoom) * s / old);
    return std::clamp(scaled, 0, std::max(0, maximum));
  };
  m_nScrollX = follow(m_nScrollX, m_nMaxScrollX);
  m_nScrollY = follow(m_nScrollY, m_nMaxScrollY);
  // The bars come before the drawing, so that the image is drawn for the new layout.
  UpdateScrollBars();
  RedrawImage(bErase);
  return TRUE;
}

BOOL CImageCanvasCore::ZoomIn() {
  const int next = CanvasZoomInStep(m_nZoom);
  // The ladder has no top, but the zoomed size must stay a number the drawing can hold.
  const std::int64_t side = std::max(m_nImageWidth, m_nImageHeight);
  // The product is 64-bit, so the test itself does not overflow.
  if (side * next / 100 > kCanvasMaxZoomedSide) return FALSE;
  // The larger picture covers the smaller one it replaces, so no erasing is needed.
  return ApplyZoom(next, FALSE);
}

BOOL CImageCanvasCore::ZoomOut() {
  // A smaller picture leaves a border of the old one behind, hence the erase. At the lowest zoom
  // the step returns the same value and ApplyZoom answers FALSE.
  return ApplyZoom(CanvasZoomOutStep(m_nZoom), TRUE);
}

BOOL CImageCanvasCore::ZoomActual() {
  // This may shrink the picture as well as enlarge it, so it erases in either case.
  return ApplyZoom(100, TRUE);
}

BOOL CImageCanvasCore::Scroll(int nBar, int nCode, int nThumb) {
  // A reference, so that the assignment below moves the member itself. A bar other than SB_HORZ is
  // taken as vertical here.
  int& pos = nBar == SB_HORZ ? m_nScrollX : m_nScrollY;
  const int page = nBar == SB_HORZ ? m_cxPage : m_cyPage;
  const int maximum = nBar == SB_HORZ ? m_nMaxScrollX : m_nMaxScrollY;
  const int next = CanvasScrollStep(nCode, pos, nThumb, page, maximum);
  if (next == pos) return FALSE;
  // The contents move against the position: going from 30 to 40 shifts them by -10.
  const int delta = pos - next;
  // Stored before OnScrolled, so that a redraw from there uses the new position.
  pos = next;
  OnScrolled(nBar, nBar == SB_HORZ ? delta : 0, nBar == SB_VERT ? delta : 0, next);
  return TRUE;
}

void CImageCanvasCore::DrawImage(HDC hdc, BOOL bErase) {
  POINT oldOrg{};
  // With this origin the logical point (m_nScrollX, m_nScrollY) falls on the window's top left
  // corner, so the image can be drawn at its unscrolled place.
  SetWindowOrgEx(hdc, m_nScrollX, m_nScrollY, &oldOrg);
  const RECT rc = PlaceImage();
  CMemoryDC source(hdc, CreateDIBSectionFromDIB(m_hDIB, m_hPal, nullptr), true);
  {
    CPaletteSelection pal(hdc, m_hPal, TRUE);
    const int zw = rc.right - rc.left, zh = rc.bottom - rc.top;
    if (bErase) {
      // The buffer covers what the window shows, so a high zoom cannot ask for a buffer of
      // the whole enlarged picture.
      const int bw = std::max(1, m_cxClient), bh = std::max(1, m_cyClient);
      CMemoryDC buffer(hdc, CreateCompatibleBitmap(hdc, bw, bh), true);
      if (buffer) {
        CPaletteSelection bufferPal(buffer.get(), m_hPal, TRUE);
        // The same origin as on hdc lets one set of logical coordinates serve both the stretch and
        // the final copy.
        SetWindowOrgEx(buffer.get(), m_nScrollX, m_nScrollY, nullptr);
        RECT all{m_nScrollX, m_nScrollY, m_nScrollX + bw, m_nScrollY + bh};
        FillRect(buffer.get(), &all, GetSysColorBrush(COLOR_BTNFACE));
        // Without a source the buffer still goes out, and the window is cleared to the button
        // face.
        if (source)
          StretchBlt(buffer.get(), rc.left, rc.top, zw, zh, source.get(), 0, 0, m_nImageWidth,
                     m_nImageHeight, SRCCOPY);
        BitBlt(hdc, m_nScrollX, m_nScrollY, bw, bh, buffer.get(), m_nScrollX, m_nScrollY, SRCCOPY);
      }
    } else if (source) {
      StretchBlt(hdc, rc.left, rc.top, zw, zh, source.get(), 0, 0, m_nImageWidth, m_nImageHeight,
                 SRCCOPY);
    }
  }
  SetWindowOrgEx(hdc, oldOrg.x, oldOrg.y, nullptr);
}

int CImageCanvasCore::HitTestPixel(int x, int y) const {
  if (m_nZoom <= 0) return -1;
  const int left = std::max(0, (m_cxClient - ZoomedWidth()) / 2);
  const int top = std::max(0, (m_cyClient - ZoomedHeight()) / 2);
  const int dx = x + m_nScrollX - left, dy = y + m_nScrollY - top;
  // Truncation toward zero would give the first column and row to points just before them.
  if (dx < 0 || dy < 0) return -1;
  // With a client width of 200, an image 50 wide at zoom 200 starts at 50, so x = 57 is 7 zoomed
  // pixels in and 7 * 100 / 200 gives column 3.
  const std::int64_t ix = std::int64_t{dx} * 100 / m_nZoom, iy = std::int64_t{dy} * 100 / m_nZoom;
  if (iy >= m_nImageHeight || ix >= m_nImageWidth) return -1;
  return PixelIndex(m_hDIB, m_hPal, static_cast<int>(ix), static_cast<int>(iy));
}

void CImageCanvasCore::ShowIndex(HDC hdc, int nIndex) {
  if (nIndex < 0 || nIndex > 255) return;
  POINT oldOrg{};
  SetWindowOrgEx(hdc, m_nScrollX, m_nScrollY, &oldOrg);
  {
    // The section is a separate copy, so recolouring its table below leaves m_hDIB as it was.
    CMemoryDC source(hdc, CreateDIBSectionFromDIB(m_hDIB, m_hPal, nullptr), true);
    CPaletteSelection pal(hdc, m_hPal, TRUE);
    if (source) {
      CPaletteSelection sourcePal(source.get(), m_hPal, TRUE);
      const COLORREF face = GetSysColor(COLOR_BTNFACE);
      const RGBQUAD quad{GetBValue(face), GetGValue(face), GetRValue(face), 0};
      SetDIBColorTable(source.get(), static_cast<UINT>(nIndex), 1, &quad);
      // Drawn at the place last stored in m_rcImage, and without clearing around it.
      StretchBlt(hdc, m_rcImage.left, m_rcImage.top, m_rcImage.right - m_rcImage.left,
                 m_rcImage.bottom - m_rcImage.top, source.get(), 0, 0, m_nImageWidth,
                 m_nImageHeight, SRCCOPY);
    }
  }
  SetWindowOrgEx(hdc, oldOrg.x, oldOrg.y, nullptr);
}

BOOL CImageCanvasCore::IsOnImage(POINT client) const {
  // m_rcImage is in scrolled coordinates; the point is not.
  const POINT logical{client.x + m_nScrollX, client.y + m_nScrollY};
  // PtInRect leaves out the right and bottom edges, which matches the pixels drawn.
  return PtInRect(&m_rcImage, logical);
}
