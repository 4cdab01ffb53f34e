// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The modeless preview window of one view: the canvas at its real size, played by the
// playback engine, with a frame slider, a frame label and a small playback toolbar. It keeps
// the document's frame pointers (owning none) and hears of changes through private messages;
// closing it tells the view.

#include <QDialog>
#include <QRect>

#include "platform/ui/custom_wnd.h"
#include "platform/ui/ui_texts.h"
#include "preview/engine/playback_engine.h"
#include "preview/layout/preview_layout.h"

class CGifViewerView;
class QAction;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class QToolBar;
class QVBoxLayout;

// Control ids of the dialog's template.
enum : int {
  IDC_PREVIEW_IMAGE = 1000,
  IDC_PREVIEW_FRAMENO = 1001,
  IDC_PREVIEW_SLIDER = 1002,
  IDC_PREVIEW_BOX = 1090,
};

class CPreviewDlg : public QDialog, public CWnd, private CPlaybackHost {
  Q_OBJECT

 public:
  explicit CPreviewDlg(CGifViewerView* pParent);
  ~CPreviewDlg() override;

  // Takes the document's settings and frames and builds the window, stopped at frame 0.
  BOOL Create(CGifViewerView* pView, CGifViewerDoc* pDoc);
  void BringToFront();
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Enter restarts playback from the current frame; Escape and the close box close.
  void OnOK();
  void OnCancel();
  // Grows the template around a canvas of the current size and makes a fresh canvas.
  void LayoutPreview();
  // A slider notification (TB_* code) carrying position nPos.
  void OnHScroll(int nCode, int nPos);
  // Rewind, previous, next, last; playback carries on.
  void OnToolCommand(UINT nID);
  void Play() { m_engine.Play(); }
  void Stop() { m_engine.Stop(); }

  // Window rectangles right after the template was laid out, screen coordinates.
  RECT m_rcInitWindow{};
  RECT m_rcInitClient{};
  RECT m_rcInitLabel{};
  RECT m_rcInitSlider{};
  RECT m_rcInitOK{};
  RECT m_rcInitImage{};
  RECT m_rcInitBox{};
  QToolBar* m_wndPlayBar = nullptr;
  // Canvas, frames, settings and play state (m_nPlayFrame, m_bPlaying, m_rcImage, ...).
  CPlaybackEngine m_engine{this};
  CGifViewerView* m_pView = nullptr;

  // The controls, for tests and for the layout.
  QLabel* m_pLabel = nullptr;
  QSlider* m_pSlider = nullptr;
  QFrame* m_pBox = nullptr;
  QPushButton* m_pOK = nullptr;
  CCustomWnd* m_pImage = nullptr;  // the canvas at its real size, inside m_pImageArea
  // Shows the canvas; it scrolls only when a window around the whole canvas would not fit the
  // screen, so the slider and the buttons stay on screen.
  QScrollArea* m_pImageArea = nullptr;
  QAction* GetToolAction(UINT nID) const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // The slider's keys step as a trackbar's do (Page Down forwards), not as Qt's.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override { OnCancel(); }
  void accept() override { OnOK(); }
  void changeEvent(QEvent* event) override;

 private:
  HDC GetClientDC() override;
  void ReleaseClientDC(HDC hdc) override;
  void SetSliderPos(int nPos) override;
  void SetFrameLabel(const std::string& text) override;
  void SetPlayButtons(BOOL bPlaying) override;

  void BuildControls();
  void RecordInitialRects();
  void ShowCurrentFrame();
  void PaintImage(HDC hdc);

  CUiTexts m_texts{this};
  bool m_bClosing = false;
  QVBoxLayout* m_pLayout = nullptr;
  QVBoxLayout* m_pBoxLayout = nullptr;
  // The template's client size and its controls' rectangles, client pixels.
  QSize m_templateClient;
  QRect m_templateImage, m_templateBox, m_templateLabel, m_templateSlider, m_templateOK;
};
