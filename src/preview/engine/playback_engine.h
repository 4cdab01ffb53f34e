// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plays an animation the way it looks: a canvas holds what the screen shows between two frames,
// each frame is drawn over it at its offset (its transparent colour letting the canvas show
// through), the result is shown, and the frame's disposal is applied to the canvas. A one-shot
// timer steps through the frames with each frame's delay and counts the passes.
//
// Composition is incremental: the canvas is right for frame N only when frames 0..N-1 were
// composed in order since frame 0, which playback always does and manual jumps do not.

#include <string>

#include "anim/compose.h"
#include "anim/doc_frames.h"
#include "model/gif_viewer_doc.h"
#include "platform/framework/ui_services.h"
#include "platform/gdi/gdi.h"

// What the engine needs of the window that shows it.
class CPlaybackHost {
 public:
  // A DC on the window's client area for one display, and its release.
  virtual HDC GetClientDC() = 0;
  virtual void ReleaseClientDC(HDC hdc) = 0;
  virtual void SetSliderPos(int nPos) = 0;
  virtual void SetFrameLabel(const std::string& text) = 0;
  // Play pressed and stop enabled while playing; released and disabled after.
  virtual void SetPlayButtons(BOOL bPlaying) = 0;

 protected:
  ~CPlaybackHost() = default;
};

// The timer for a frame delay in hundredths of a second: never shorter than 10 ms, so that
// frames of delay 0 do not spin a core (browsers and viewers show them at a readable pace too).
constexpr UINT kMinFrameTimerMs = 10;
constexpr UINT FrameTimerInterval(LONG nDelay) {
  return nDelay > 0 ? static_cast<UINT>(nDelay) * 10 : kMinFrameTimerMs;
}

class CPlaybackEngine : public CTimerTarget {
 public:
  static constexpr UINT_PTR kPlayTimer = 0;

  explicit CPlaybackEngine(CPlaybackHost* pHost = nullptr) : m_pHost(pHost) {}
  virtual ~CPlaybackEngine();
  CPlaybackEngine(const CPlaybackEngine&) = delete;
  CPlaybackEngine& operator=(const CPlaybackEngine&) = delete;

  // Canvas size, loop settings and frames as the document has them now.
  void TakeSettings(CGifViewerDoc* pDoc);
  // Takes the document's first nCount frames again, keeping the play position in range.
  // Takes the document's current frames again (nothing without a document).
  void FollowDocument();
  void ReloadFrames(int nCount);
  // A new canvas of m_rcImage's size, compatible with hdcRef, filled with the button face.
  // The composition keeps the canvas between frames; the bitmap holds the picture last shown.
  BOOL CreateCanvas(HDC hdcRef);
  void DestroyCanvas();

  // Draws pFrame (the one at m_nPlayFrame) over the canvas, shows the result in rcDest on the
  // target and applies the frame's disposal. Frame 0 starts from an empty canvas.
  void ComposeFrame(HDC hdcTarget, const RECT& rcDest, CGifFrame* pFrame);
  // ComposeFrame with the frame at m_nPlayFrame, then the slider and the label follow.
  void ShowFrame(HDC hdcTarget, const RECT& rcDest);
  // The label naming frame nFrame (0-based) in the interface language.
  static std::string FrameLabel(LONG nFrame);
  // Continues from the frame to be composed next; the pass count starts again.
  void Play();
  void Stop();
  // Shows the next frame and restarts the timer with that frame's delay, or stops at the end
  // of the last pass.
  void OnTimer(UINT_PTR nIDEvent) override;

  CGifViewerDoc* m_pDoc = nullptr;
  CFramePtrArray m_arrFrames;  // not owned
  LONG m_nCanvasWidth = 0;
  LONG m_nCanvasHeight = 0;
  RECT m_rcImage{};
  HDC m_dcCanvas = nullptr;
  HBITMAP m_bmpCanvas = nullptr;
  HGDIOBJ m_pOldCanvasBitmap = nullptr;
  BOOL m_bLoopForever = FALSE;
  LONG m_nRepeatCount = 1;
  BOOL m_bPlaying = FALSE;
  LONG m_nPlayFrame = 0;
  LONG m_nLoopsDone = 0;
  LONG m_nLabelFrame = -1;  // the frame the label names, -1 before the first is shown

 private:
  void ClampPlayFrame();
  CPlaybackHost* m_pHost;
  CFrameComposer m_composer;
  CDocFrameDrawer m_drawer{TransparencyRule::kByColour};
};
