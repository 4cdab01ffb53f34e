// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/engine/playback_engine.h"

#include <algorithm>
#include <string>

#include "res/string_ids.h"
#include "res/string_table.h"

namespace {
// Plays frames by timer. OnTimer has ShowFrame compose the frame at m_nPlayFrame in m_composer,
// copy the picture into the canvas bitmap and blit that to the host's DC; it then moves the
// position on and sets the timer again. TakeSettings and CreateCanvas come first, since
// ComposeFrame draws nothing without m_dcCanvas. The frame pointers belong to the document, so
// ShowFrame and OnTimer call FollowDocument before they use one.
void FillButtonFace(HDC hdc, const RECT& rc) {
  FillRect(hdc, &rc, GetSysColorBrush(COLOR_BTNFACE));
}

Rgba FaceColour() {
  const COLORREF c = GetSysColor(COLOR_BTNFACE);
  return MakeRgba(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The composed RGBA picture into the raster's 0x00RRGGBB bitmap.
void PutPicture(const CFrameComposer& composer, HBITMAP bmp) {
  int stride = 0;
  std::uint32_t* dst = GetBitmapPixels(bmp, &stride);
  if (!dst) return;
  // Copies only the area both pictures share, so a size mismatch cannot run past either buffer.
  const int w = std::min(composer.Width(), bmp->width),
            h = std::min(composer.Height(), bmp->height);
  for (int y = 0; y < h; ++y) {
    const Rgba* src = composer.Pixels() + static_cast<std::size_t>(y) * composer.Width();
    // The stride is in bytes while dst counts 32-bit pixels, hence the division by 4.
    std::uint32_t* row = dst + static_cast<std::size_t>(y) * (stride / 4);
    for (int x = 0; x < w; ++x)
      row[x] = RgbaRed(src[x]) << 16 | RgbaGreen(src[x]) << 8 | RgbaBlue(src[x]);
  }
}
}  // namespace

CPlaybackEngine::~CPlaybackEngine() {
  // A tick must not reach a destroyed target. Stop() would also call the host, which may itself be
  // half destroyed, as the preview dialog holds its engine as a member.
  if (m_bPlaying) GetUiServices().KillTimer(this, kPlayTimer);
  DestroyCanvas();
}

void CPlaybackEngine::TakeSettings(CGifViewerDoc* pDoc) {
  m_pDoc = pDoc;
  m_nCanvasWidth = pDoc->m_nScreenWidth;
  m_nCanvasHeight = pDoc->m_nScreenHeight;
  m_bLoopForever = pDoc->m_bRepeat && pDoc->m_bLoopForever;
  // Without m_bRepeat the animation plays one pass, whatever count the document holds.
  m_nRepeatCount = pDoc->m_bRepeat ? pDoc->m_nRepeatCount : 1;
  ReloadFrames(pDoc->GetFrameCount());
}

void CPlaybackEngine::ReloadFrames(int nCount) {
  m_arrFrames.clear();
  if (m_pDoc) m_pDoc->GetFrameRange(0, nCount - 1, m_arrFrames);
  ClampPlayFrame();
}

// With three frames, position 5 becomes 2. An empty list gives 0, which is no valid index, so
// callers test for empty before indexing.
void CPlaybackEngine::ClampPlayFrame() {
  LONG nLast = std::max<LONG>(static_cast<LONG>(m_arrFrames.size()) - 1, 0);
  m_nPlayFrame = std::clamp<LONG>(m_nPlayFrame, 0, nLast);
}

// Reads its size from m_rcImage, which must be set beforehand. If any part fails, the parts
// already made are released and no canvas remains.
BOOL CPlaybackEngine::CreateCanvas(HDC hdcRef) {
  DestroyCanvas();
  int w = m_rcImage.right - m_rcImage.left, h = m_rcImage.bottom - m_rcImage.top;
  m_bmpCanvas = CreateCompatibleBitmap(hdcRef, w, h);
  m_dcCanvas = CreateCompatibleDC(hdcRef);
  if (!m_bmpCanvas || !m_dcCanvas || !m_composer.Reset(w, h, FaceColour())) {
    DestroyCanvas();
    return FALSE;
  }
  m_pOldCanvasBitmap = SelectObject(m_dcCanvas, m_bmpCanvas);
  FillButtonFace(m_dcCanvas, RECT{0, 0, w, h});
  return TRUE;
}

void CPlaybackEngine::DestroyCanvas() {
  if (m_dcCanvas) {
    // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
    // first.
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
  // A new pass starts from an empty canvas, in the face colour of the moment.
  if (m_nPlayFrame == 0) m_composer.Reset(m_composer.Width(), m_composer.Height(), FaceColour());
  m_drawer.Draw(m_composer, *pFrame);
  PutPicture(m_composer, m_bmpCanvas);
  BitBlt(hdcTarget, rcDest.left, rcDest.top, w, h, m_dcCanvas, 0, 0, SRCCOPY);
}

void CPlaybackEngine::FollowDocument() {
  // The document's frames are the truth: an edit whose notice did not reach us must not leave
  // a freed frame in our list.
  if (!m_pDoc) return;
  // Sorts a copy for the binary search; the document's own order is the play order and must stay.
  std::vector<CGifFrame*> present = m_pDoc->m_frameList;
  std::sort(present.begin(), present.end());
  for (CGifFrame* f : m_arrFrames) {
    if (!std::binary_search(present.begin(), present.end(), f)) {
      ReloadFrames(m_pDoc->GetFrameCount());
      // ReloadFrames has refilled the vector this loop walks, so the iteration cannot go on.
      return;
    }
  }
}

void CPlaybackEngine::ShowFrame(HDC hdcTarget, const RECT& rcDest) {
  FollowDocument();
  if (m_arrFrames.empty()) return;
  ClampPlayFrame();
  ComposeFrame(hdcTarget, rcDest, m_arrFrames[m_nPlayFrame]);
  if (!m_pHost) return;
  m_pHost->SetSliderPos(m_nPlayFrame);
  m_nLabelFrame = m_nPlayFrame;
  m_pHost->SetFrameLabel(FrameLabel(m_nPlayFrame));
}

std::string CPlaybackEngine::FrameLabel(LONG nFrame) {
  // The number goes in by hand: the text may come from a translation, never a printf format.
  std::string label = LoadStringResource(IDS_PREVIEW_FRAME);
  // Frame 0 reads as 1. A text without %d is returned unchanged.
  if (const std::size_t at = label.find("%d"); at != std::string::npos)
    label.replace(at, 2, std::to_string(nFrame + 1));
  return label;
}

void CPlaybackEngine::Play() {
  if (m_bPlaying) return;
  m_bPlaying = TRUE;
  // The early return above keeps a second Play from resetting the pass count midway.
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
  // Makes the timer one-shot: no further tick comes until the end of this method sets the next
  // delay.
  GetUiServices().KillTimer(this, kPlayTimer);
  FollowDocument();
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
  // The position moves on even when no DC was available.
  if (++m_nPlayFrame >= static_cast<LONG>(m_arrFrames.size())) {
    m_nPlayFrame = 0;
    ++m_nLoopsDone;
    // With a repeat count of 2, the first wrap makes m_nLoopsDone 1 and play goes on; the second
    // makes it 2 and stops. The position is then 0 while the last frame stays on screen, so the
    // next Play starts a new pass.
    if (!m_bLoopForever && m_nLoopsDone >= m_nRepeatCount) {
      Stop();
      return;
    }
  }
  // The delay is in hundredths of a second; the frame just shown stays for it.
  GetUiServices().SetTimer(this, kPlayTimer, FrameTimerInterval(pShown->m_nDelay));
}
