// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The palette dialog (template 132): one frame's image on a zoomable canvas beside a 16 x 16
// grid of its palette. In edit mode the user changes colours (read m_arrChanges after IDOK);
// in transparent-colour mode the user picks an index (read m_nSelIndex after IDOK). The frame
// itself is never changed: the dialog works on copies.

#include <QCursor>
#include <QDialog>
#include <functional>

#include "dialogs/image_canvas.h"
#include "dialogs/logic/palette_core.h"
#include "platform/ui/ui_texts.h"
#include "platform/ui/wnd.h"

class QLabel;
class QPushButton;
class QToolBar;
class QFrame;

// Control ids of template 132.
enum : int {
  IDC_PAL_GRID = 1007,
  IDC_PAL_CANVAS = 1008,
  IDC_PAL_CHANGE = 1015,
  IDC_PAL_CANCEL = 1055,
  IDC_PAL_INDEX = 1083,
  IDC_PAL_INDEX_LABEL = 1084,
  IDC_PAL_LINE = 1089,
};
// Commands of the zoom toolbar.
enum : UINT { ID_PAL_ZOOM_IN = 57346, ID_PAL_ZOOM_OUT = 57347, ID_PAL_ZOOM_ACTUAL = 57348 };

class CPaletteDlg : public QDialog, public CWnd, public CPaletteDlgCore {
  Q_OBJECT

 public:
  // Asks for a colour starting from the given one; false when the user cancels.
  using ColorPrompt = std::function<bool(COLORREF initial, COLORREF* chosen)>;

  CPaletteDlg(CGifFrame* pFrame, UINT nIDTitle, BOOL bPickMode, QWidget* pParent = nullptr);
  ~CPaletteDlg() override;

  // IDOK or IDCANCEL.
  int DoModal();
  // Lays the dialog out around the frame's image and fills it; DoModal runs it first.
  BOOL OnInitDialog();
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Dialog data exchange: control 1083 with m_strIndex.
  void UpdateData(BOOL bSaveAndValidate);

  // Handlers, in dialog client coordinates.
  void OnLButtonDown(UINT nFlags, POINT point);
  void OnLButtonUp(UINT nFlags, POINT point);
  void OnMouseMove(UINT nFlags, POINT point);
  void OnPaletteIndexPicked(int nIndex);
  void OnChangeColor();
  void OnZoomCommand(UINT nID);
  void OnOK();
  void OnCancel();

  // A DC over the grid in dialog client coordinates; release it with ReleaseGridDC.
  HDC GetGridDC();
  void ReleaseGridDC(HDC hdc);
  // Tests answer the colour dialog without showing it.
  void SetColorPrompt(ColorPrompt prompt) { m_colorPrompt = std::move(prompt); }

  QString m_strIndex;
  QCursor m_hPickCursor;
  BOOL m_bOverGrid = FALSE;
  CImageCanvas m_wndCanvas;
  QString m_strTitle;
  QToolBar* m_wndZoomBar = nullptr;

  // The controls, for tests. The holders are the canvas's and the grid's places in the layout.
  QWidget* m_pCanvasHolder = nullptr;
  QWidget* m_pGridHolder = nullptr;
  QLabel* m_pIndexLabel = nullptr;
  QLabel* m_pIndex = nullptr;
  QPushButton* m_pChange = nullptr;
  QFrame* m_pLine = nullptr;
  QPushButton* m_pOK = nullptr;
  QPushButton* m_pCancel = nullptr;
  CCustomWnd* m_pGrid = nullptr;  // the grid's surface

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void reject() override;
  void changeEvent(QEvent* event) override;
  // The canvas and the grid follow their places in the layout.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void PlaceSurfaces();
  void CentreOnOwner();

  UINT m_nIDTitle;
  CUiTexts m_texts{this};
  ColorPrompt m_colorPrompt;
  bool m_bInitialised = false;
};
