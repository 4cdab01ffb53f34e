// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/engine/playback_engine.h"

#include <algorithm>
#include <string>

#include "image/dib_draw.h"
#include "platform/gdi/scoped.h"
#include "res/string_ids.h"
#include "res/string_table.h"

namespace {
void FillButtonFace(HDC hdc, const RECT& rc) {
  FillRect(hdc, &rc, GetSysColorBrush(COLOR_BTNFACE));
}

// Draws the frame from its DC into the work DC at the frame's offset.
void DrawFrame(HDC hdcTarget, HDC hdcWork, HDC hdcFrame, const CGifFrame& f) {
  HPALETTE hPal = f.m_hPalette;
  PALETTEENTRY trans{};
  bool bTransparent = f.m_bTransparent == 1 && f.m_nTransIndex >= 0 &&
                      GetPaletteEntries(hPal, f.m_nTransIndex, 1, &trans) == 1;
  if (!bTransparent) {
    BitBlt(hdcWork, f.m_nLeft, f.m_nTop, f.m_nWidth, f.m_nHeight, hdcFrame, 0, 0, SRCCOPY);
    return;
  }
  // Transparency goes by colour: every pixel whose colour equals the transparent entry's
  // shows the canvas, whatever its index.
  CMemoryDC imageDC(hdcTarget, CreateCompatibleBitmap(hdcTarget, f.m_nWidth, f.m_nHeight), true);
  CMemoryDC maskDC(hdcTarget, CreateBitmap(f.m_nWidth, f.m_nHeight, 1, 1, nullptr), true);
  if (!imageDC || !maskDC) return;
  CPaletteSelection imagePal(imageDC.get(), hPal, TRUE);
  BitBlt(imageDC.get(), 0, 0, f.m_nWidth, f.m_nHeight, hdcFrame, 0, 0, SRCCOPY);
  SetBkColor(imageDC.get(), RGB(trans.peRed, trans.peGreen, trans.peBlue));
  BitBlt(maskDC.get(), 0, 0, f.m_nWidth, f.m_nHeight, imageDC.get(), 0, 0, SRCCOPY);
  SetBkColor(imageDC.get(), RGB(0, 0, 0));
  SetTextColor(imageDC.get(), RGB(255, 255, 255));
  BitBlt(imageDC.get(), 0, 0, f.m_nWidth, f.m_nHeight, maskDC.get(), 0, 0, SRCAND);
  BitBlt(hdcWork, f.m_nLeft, f.m_nTop, f.m_nWidth, f.m_nHeight, maskDC.get(), 0, 0, SRCAND);
  BitBlt(hdcWork, f.m_nLeft, f.m_nTop, f.m_nWidth, f.m_nHeight, imageDC.get(), 0, 0, SRCPAINT);
}
}  // namespace

CPlaybackEngine::~CPlaybackEngine() {
  if (m_bPlaying) GetUiServices().KillTimer(this, kPlayTimer);
  DestroyCanvas();
}

void CPlaybackEngine::TakeSettings(CGifViewerDoc* pDoc) {
  m_pDoc = pDoc;
  m_nCanvasWidth = pDoc->m_nScreenWidth;
  m_nCanvasHeight = pDoc->m_nScreenHeight;
  m_bLoopForever = pDoc->m_bRepeat && pDoc->m_bLoopForever;
  m_nRepeatCount = pDoc->m_bRepeat ? pDoc->m_nRepeatCount : 1;
  ReloadFrames(pDoc->GetFrameCount());
}

void CPlaybackEngine::ReloadFrames(int nCount) {
  m_arrFrames.clear();
  if (m_pDoc) m_pDoc->GetFrameRange(0, nCount - 1, m_arrFrames);
  ClampPlayFrame();
}

void CPlaybackEngine::ClampPlayFrame() {
  LONG nLast = std::max<LONG>(static_cast<LONG>(m_arrFrames.size()) - 1, 0);
  m_nPlayFrame = std::clamp<LONG>(m_nPlayFrame, 0, nLast);
}

BOOL CPlaybackEngine::CreateCanvas(HDC hdcRef) {
  DestroyCanvas();
  int w = m_rcImage.right - m_rcImage.left, h = m_rcImage.bottom - m_rcImage.top;
  m_bmpCanvas = CreateCompatibleBitmap(hdcRef, w, h);
  m_dcCanvas = CreateCompatibleDC(hdcRef);
  if (!m_bmpCanvas || !m_dcCanvas) {
    DestroyCanvas();
    return FALSE;
  }
  m_pOldCanvasBitmap = SelectObject(m_dcCanvas, m_bmpCanvas);
  FillButtonFace(m_dcCanvas, RECT{0, 0, w, h});
  return TRUE;
}

void CPlaybackEngine::DestroyCanvas() {
  if (m_dcCanvas) {
    if (m_pOldCanvasBitmap) SelectObject(m_dcCanvas, m_pOldCanvasBitmap);
    DeleteDC(m_dcCanvas);
  }
  if (m_bmpCanvas) DeleteObject(m_bmpCanvas);
  m_dcCanvas = nullptr;
  m_bmpCanvas = nullptr;
  m_pOldCanvasBitmap = nullptr;
}

void CPlaybackEngine::ComposeFrame(HDC hdcTarget, const RECT& rcDest, CGifFrame* pFrame) {
  if (!m_dcCanvas || !pFrame) return;
  const int w = rcDest.right - rcDest.left, h = rcDest.bottom - rcDest.top;
  const CGifFrame& f = *pFrame;
  HPALETTE hPal = f.m_hPalette;

  void* pBits = nullptr;
  CMemoryDC frameDC(hdcTarget, CreateDIBSectionFromDIB(f.m_hDIB, hPal, &pBits), true);
  CMemoryDC workDC(hdcTarget, CreateCompatibleBitmap(hdcTarget, w, h), true);
  if (!workDC) return;
  // A frame that cannot be drawn (no pixels) adds nothing, but the canvas is still shown and
  // disposed, so the frames after it see what they would have seen.
  const bool bDrawable = static_cast<bool>(frameDC);
  CPaletteSelection workPal(workDC.get(), hPal, TRUE);

  if (m_nPlayFrame > 0) {
    BitBlt(workDC.get(), 0, 0, w, h, m_dcCanvas, 0, 0, SRCCOPY);
  } else {
    // A new pass starts from an empty canvas.
    FillButtonFace(workDC.get(), RECT{0, 0, w, h});
    FillButtonFace(m_dcCanvas, RECT{0, 0, w, h});
  }
  CPaletteSelection targetPal(hdcTarget, hPal, TRUE);

  if (bDrawable) DrawFrame(hdcTarget, workDC.get(), frameDC.get(), f);

  BitBlt(hdcTarget, rcDest.left, rcDest.top, w, h, workDC.get(), 0, 0, SRCCOPY);

  CPaletteSelection canvasPal(m_dcCanvas, hPal, TRUE);
  switch (f.m_nDisposal) {
    case 0:
    case 1:
      BitBlt(m_dcCanvas, 0, 0, w, h, workDC.get(), 0, 0, SRCCOPY);
      break;
    case 2:
      // Outside the frame's rectangle the canvas already equals what was just shown.
      FillButtonFace(m_dcCanvas,
                     RECT{f.m_nLeft, f.m_nTop, f.m_nLeft + f.m_nWidth, f.m_nTop + f.m_nHeight});
      break;
    default:  // 3 and the undefined 4..7 restore what was there before the frame
      break;
  }
}

void CPlaybackEngine::ShowFrame(HDC hdcTarget, const RECT& rcDest) {
  if (m_arrFrames.empty()) return;
  ClampPlayFrame();
  ComposeFrame(hdcTarget, rcDest, m_arrFrames[m_nPlayFrame]);
  if (!m_pHost) return;
  m_pHost->SetSliderPos(m_nPlayFrame);
  // The number goes in by hand: the text may come from a translation, never a printf format.
  std::string label = LoadStringResource(IDS_PREVIEW_FRAME);
  if (const std::size_t at = label.find("%d"); at != std::string::npos)
    label.replace(at, 2, std::to_string(m_nPlayFrame + 1));
  m_pHost->SetFrameLabel(label);
}

void CPlaybackEngine::Play() {
  if (m_bPlaying) return;
  m_bPlaying = TRUE;
  m_nLoopsDone = 0;
  GetUiServices().SetTimer(this, kPlayTimer, kMinFrameTimerMs);
  if (m_pHost) m_pHost->SetPlayButtons(TRUE);
}

void CPlaybackEngine::Stop() {
  if (!m_bPlaying) return;
  if (m_pHost) m_pHost->SetPlayButtons(FALSE);
  m_bPlaying = FALSE;
  GetUiServices().KillTimer(this, kPlayTimer);
}

void CPlaybackEngine::OnTimer(UINT_PTR /*nIDEvent*/) {
  GetUiServices().KillTimer(this, kPlayTimer);
  if (m_arrFrames.empty()) {
    Stop();
    return;
  }
  ClampPlayFrame();
  CGifFrame* pShown = m_arrFrames[m_nPlayFrame];
  if (m_pHost) {
    HDC hdc = m_pHost->GetClientDC();
    if (hdc) {
      ShowFrame(hdc, m_rcImage);
      m_pHost->ReleaseClientDC(hdc);
    }
  }
  if (++m_nPlayFrame >= static_cast<LONG>(m_arrFrames.size())) {
    m_nPlayFrame = 0;
    ++m_nLoopsDone;
    if (!m_bLoopForever && m_nLoopsDone >= m_nRepeatCount) {
      Stop();
      return;
    }
  }
  // The delay is in hundredths of a second; the frame just shown stays for it.
  GetUiServices().SetTimer(this, kPlayTimer, FrameTimerInterval(pShown->m_nDelay));
}
