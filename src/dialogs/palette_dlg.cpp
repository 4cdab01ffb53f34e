// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/palette_dlg.h"

#include <QApplication>
#include <QColorDialog>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

#include "model/gif_frame.h"
#include "platform/framework/private_messages.h"
#include "platform/framework/ui_services.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/help_key.h"
#include "platform/ui/icons.h"
#include "platform/ui/strings.h"
#include "res/command_ids.h"
#include "res/command_table.h"

// The grid's surface: the dialog paints the cells on it and hears its mouse, both in dialog
// client coordinates.
class CPaletteGridWnd : public CCustomWnd {
 public:
  // Tracking lets moves arrive with no button held, which the dialog needs to keep m_bOverGrid
  // current. Without a focus policy a click on the grid leaves the keyboard focus where it was.
  explicit CPaletteGridWnd(CPaletteDlg* dlg) : CCustomWnd(dlg), m_pDlg(dlg) {
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void OnPaint(HDC hdc) override {
    const RECT& grid = m_pDlg->m_rcGrid;
    // Shifts the origin so that PaintGrid can draw in dialog coordinates: a cell at grid.left + 5
    // lands at x = 5 on this surface.
    SetViewportOrgEx(hdc, -grid.left, -grid.top, nullptr);
    m_pDlg->PaintGrid(hdc, grid);
  }
  void OnLButtonDown(UINT f, POINT p) override { m_pDlg->OnLButtonDown(f, ToDialog(p)); }
  void OnLButtonUp(UINT f, POINT p) override { m_pDlg->OnLButtonUp(f, ToDialog(p)); }
  void OnMouseMove(UINT f, POINT p) override { m_pDlg->OnMouseMove(f, ToDialog(p)); }

 private:
  // The surface is a direct child of the dialog, so its own position is the offset. With the grid
  // at (200, 4), a press at (10, 6) becomes (210, 10), which HitZone can compare with m_rcGrid.
  POINT ToDialog(POINT p) const { return POINT{p.x + x(), p.y + y()}; }
  CPaletteDlg* m_pDlg;
};

namespace {

// Template 132 in dialog units: the sizes the canvas and the grid start from, the margins and
// gaps, and the buttons' smallest size.
constexpr DLURECT kCanvasDu{7, 2, 129, 149};
constexpr DLURECT kGridDu{139, 2, 129, 156};
constexpr int kMarginDu = 7, kTopMarginDu = 2, kBottomMarginDu = 5;
constexpr int kColumnGapDu = 3, kRowGapDu = 2, kButtonGapDu = 6, kLineGapDu = 5;
constexpr int kValueWidthDu = 28;
constexpr int kButtonWidthDu = 50, kChangeWidthDu = 62, kButtonHeightDu = 14;

// F1 asks for these topics: the template's own, or that of the transparent-colour command.
constexpr DWORD kEditHelpId = 132;
constexpr DWORD kPickHelpId = 3620;

// Paired by index with kZoomImages below: entry i there supplies the icon for command i here, so
// both arrays need the same length and order.
constexpr UINT kZoomCommands[] = {ID_PAL_ZOOM_IN, ID_PAL_ZOOM_OUT, ID_PAL_ZOOM_ACTUAL};
// The main toolbar's zoom images stand for bitmap 133.
constexpr UINT kZoomImages[] = {ID_VIEW_ZOOM_IN, ID_VIEW_ZOOM_OUT, ID_VIEW_ACTUAL_SIZE};

// RECT's right and bottom lie one past the last pixel, while QRect::right() is the last pixel
// itself. For x = 10 and width 5 the result is 15, not 14.
RECT ToRect(const QRect& r) {
  return RECT{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

// The default colour prompt. On cancel it returns false and leaves *chosen untouched.
bool AskColor(COLORREF initial, COLORREF* chosen) {
  QColorDialog dlg(QColor(GetRValue(initial), GetGValue(initial), GetBValue(initial)), nullptr);
  // Qt's own dialog always shows the custom colours; the platform's may not.
  dlg.setOption(QColorDialog::DontUseNativeDialog);
  if (dlg.exec() != QDialog::Accepted) return false;
  const QColor c = dlg.selectedColor();
  *chosen =
      RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
  return true;
}

}  // namespace

// Builds the controls but nothing that depends on the image's size; that waits for OnInitDialog.
// m_nSelIndex belongs to the core base class, which is constructed before the members, so it can
// be read here.
CPaletteDlg::CPaletteDlg(CGifFrame* pFrame, UINT nIDTitle, BOOL bPickMode, QWidget* pParent)
    : QDialog(pParent),
      CPaletteDlgCore(pFrame, bPickMode),
      m_hPickCursor(LoadProgramCursor(IDC_PICK_COLOR)),
      m_strTitle(LoadStringText(nIDTitle)),
      m_nIDTitle(nIDTitle),
      m_colorPrompt(AskColor) {
  Attach(this);
  m_strIndex = QString::number(m_nSelIndex);
  setMouseTracking(true);
  SetHelpContext(this, kHelpContextBase + kEditHelpId);
  BuildControls();
}

// Texts registered with m_texts are renewed in one call. The title and the zoom actions come from
// string ids instead and are loaded again here, the actions by the command id that OnInitDialog
// stored in their data.
void CPaletteDlg::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) {
    m_texts.Retranslate();
    m_strTitle = LoadStringText(m_nIDTitle);
    // Before OnInitDialog the window has no title yet; it will then take the renewed m_strTitle.
    if (m_bInitialised) setWindowTitle(m_strTitle);
    if (m_wndZoomBar)
      for (QAction* action : m_wndZoomBar->actions()) {
        action->setText(LoadStringText(action->data().toUInt()));
        action->setToolTip(action->text());
      }
  }
  QDialog::changeEvent(event);
}

// A press on the grid in pick mode takes the capture, and the dialog may go away before the button
// is released.
CPaletteDlg::~CPaletteDlg() {
  if (CWnd::GetCapture() == this) CWnd::ReleaseCapture();
}

void CPaletteDlg::BuildControls() {
  // The canvas and the grid are made once the image is known; these empty places in the layout
  // say where they go, and the surfaces follow them.
  auto place = [this](const DLURECT& r) {
    auto* w = new QWidget(this);
    // The holders only reserve space, so mouse events pass through them.
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    w->setFixedSize(DluRectToPixels(this, r).size());
    // Moves and resizes of the holders reach eventFilter, which makes the surfaces follow.
    w->installEventFilter(this);
    return w;
  };
  m_pCanvasHolder = place(kCanvasDu);
  m_pGridHolder = place(kGridDu);

  m_pIndexLabel = m_texts.Text(new QLabel(this), QT_TR_NOOP("颜色:"));
  m_pIndex = new QLabel(this);
  m_pIndex->setMinimumWidth(DluToPixelsX(this, kValueWidthDu));
  m_pChange = m_texts.Text(new QPushButton(this), QT_TR_NOOP("更改颜色(&C)"));
  // Buttons in a QDialog are auto-default unless told otherwise, and would take Enter when
  // focused. With it off here and for Cancel, Enter goes to OK.
  m_pChange->setAutoDefault(false);
  m_pLine = new QFrame(this);
  m_pLine->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  m_pOK = m_texts.Text(new QPushButton(this), QT_TR_NOOP("确定(&O)"));
  m_pOK->setDefault(true);
  m_pCancel = m_texts.Text(new QPushButton(this), QT_TR_NOOP("取消"));
  m_pCancel->setAutoDefault(false);
  const int buttonHeight = DluToPixelsY(this, kButtonHeightDu);
  m_pChange->setMinimumSize(DluToPixelsX(this, kChangeWidthDu), buttonHeight);
  for (QPushButton* b : {m_pOK, m_pCancel})
    b->setMinimumSize(DluToPixelsX(this, kButtonWidthDu), buttonHeight);

  m_wndZoomBar = new QToolBar(this);
  m_wndZoomBar->setObjectName(QStringLiteral("zoomBar"));
  m_wndZoomBar->setMovable(false);
  m_wndZoomBar->setIconSize(QSize(16, 16));
  m_wndZoomBar->setFixedSize(kZoomBarWidth, kZoomBarHeight);
  // Three 22-pixel buttons fit the bar.
  m_wndZoomBar->setStyleSheet(QStringLiteral(
      "QToolBar { border: 0; padding: 0; spacing: 0; }"
      "QToolButton { min-width: 20px; max-width: 20px; min-height: 20px; max-height: 20px;"
      " padding: 0; margin: 0; }"));

  // The image with its zoom bar under its right end; the palette grid beside it with the
  // chosen index and the change button under it; a line, then OK and Cancel at the bottom right.
  auto* left = new QVBoxLayout;
  left->setSpacing(kZoomBarGap);
  left->addWidget(m_pCanvasHolder);
  left->addWidget(m_wndZoomBar, 0, Qt::AlignRight);
  left->addStretch();
  auto* colour = new QHBoxLayout;
  colour->addWidget(m_pIndexLabel);
  colour->addWidget(m_pIndex);
  colour->addStretch();
  colour->addWidget(m_pChange);
  auto* right = new QVBoxLayout;
  right->setSpacing(DluToPixelsY(this, kRowGapDu));
  right->addWidget(m_pGridHolder, 0, Qt::AlignRight);
  right->addLayout(colour);
  right->addStretch();
  auto* top = new QHBoxLayout;
  top->setSpacing(DluToPixelsX(this, kColumnGapDu));
  top->addLayout(left);
  top->addLayout(right);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(DluToPixelsX(this, kButtonGapDu));
  buttons->addStretch();
  buttons->addWidget(m_pOK);
  buttons->addWidget(m_pCancel);

  auto* outer = new QVBoxLayout(this);
  const int side = DluToPixelsX(this, kMarginDu);
  outer->setContentsMargins(side, DluToPixelsY(this, kTopMarginDu), side,
                            DluToPixelsY(this, kBottomMarginDu));
  outer->setSpacing(DluToPixelsY(this, kLineGapDu));
  outer->addLayout(top);
  outer->addWidget(m_pLine);
  outer->addLayout(buttons);
  // The dialog is as large as its contents, also when a language switch lengthens a text.
  outer->setSizeConstraint(QLayout::SetFixedSize);

  connect(m_pChange, &QPushButton::clicked, this, [this] { OnChangeColor(); });
  connect(m_pOK, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(m_pCancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

// Watches the two holders only to react to layout changes; the event itself still goes on to them.
bool CPaletteDlg::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == m_pCanvasHolder || watched == m_pGridHolder) &&
      (event->type() == QEvent::Move || event->type() == QEvent::Resize))
    PlaceSurfaces();
  return QDialog::eventFilter(watched, event);
}

// Records both rectangles even before the surfaces exist, since OnInitDialog creates the canvas
// from m_rcCanvas. Hit testing and drawing use m_rcGrid, so it must change together with the
// surface's geometry.
void CPaletteDlg::PlaceSurfaces() {
  m_rcCanvas = ToRect(m_pCanvasHolder->geometry());
  m_rcGrid = ToRect(m_pGridHolder->geometry());
  if (m_wndCanvas.parentWidget() == this) m_wndCanvas.MoveWindow(m_rcCanvas);
  if (m_pGrid) m_pGrid->setGeometry(m_pGridHolder->geometry());
}

// Centres over the parent's window, else the active window, else the primary screen. The size must
// be final by now, so OnInitDialog calls this after activating the layout.
void CPaletteDlg::CentreOnOwner() {
  QWidget* owner = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
  if (owner == this) owner = nullptr;
  QRect area;
  if (owner) {
    area = owner->frameGeometry();
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    area = screen->availableGeometry();
  }
  if (!area.isValid()) return;
  QPoint at = area.center() - QPoint(width() / 2, height() / 2);
  // A large dialog over a small owner near the screen's edge still shows its buttons.
  if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen()) {
    const QRect avail = screen->availableGeometry();
    // The + 1 makes up for QRect::right() being the last pixel: on a screen 1920 wide a 500-pixel
    // dialog gets x = 1420 at most. The outer max wins when the dialog is larger than the screen,
    // which keeps its top left corner visible.
    at.setX(std::max(avail.left(), std::min(at.x(), avail.right() + 1 - frameGeometry().width())));
    at.setY(std::max(avail.top(), std::min(at.y(), avail.bottom() + 1 - frameGeometry().height())));
  }
  move(at);
}

// Does its work once. A caller may run it before DoModal, which calls it again; without the early
// return the zoom actions and the grid would be made twice.
BOOL CPaletteDlg::OnInitDialog() {
  if (m_bInitialised) return TRUE;
  m_bInitialised = true;
  UpdateData(FALSE);
  setWindowTitle(m_strTitle);

  // The sizes of the grid's cells and of the canvas come from the template and the image; the
  // layout places them.
  PALETTELAYOUT tmpl{};
  tmpl.canvas = ToRect(DluRectToPixels(this, kCanvasDu));
  tmpl.grid = ToRect(DluRectToPixels(this, kGridDu));
  const PALETTELAYOUT sizes = ComputePaletteLayout(tmpl, m_nImageWidth, m_nImageHeight, 0);
  m_cxCell = sizes.cxCell;
  m_cyCell = sizes.cyCell;
  // Only the sizes of the computed rectangles are used. The holders take them on, and the layout
  // decides the positions.
  m_pCanvasHolder->setFixedSize(sizes.canvas.right - sizes.canvas.left,
                                sizes.canvas.bottom - sizes.canvas.top);
  m_pGridHolder->setFixedSize(sizes.grid.right - sizes.grid.left,
                              sizes.grid.bottom - sizes.grid.top);

  for (std::size_t i = 0; i < std::size(kZoomCommands); ++i) {
    const UINT id = kZoomCommands[i];
    const COMMANDDEF* image = FindCommand(kZoomImages[i]);
    QAction* action =
        m_wndZoomBar->addAction(image ? CommandIcon(*image) : QIcon(), LoadStringText(id));
    // changeEvent reads this id back to reload the action's text.
    action->setData(id);
    action->setToolTip(LoadStringText(id));
    connect(action, &QAction::triggered, this, [this, id] { OnZoomCommand(id); });
  }
  // In pick mode no colour can be changed. Deleting the button also takes it out of the layout,
  // and this happens before the layout is activated so that its room is not counted. From here on
  // m_pChange may be null.
  if (m_bPickMode) {
    delete m_pChange;
    m_pChange = nullptr;
    SetHelpContext(this, kHelpContextBase + kPickHelpId);
  }
  // Forces the layout to run now. Otherwise the holders would still have their old geometry when
  // PlaceSurfaces reads it, and the canvas would be created in the wrong rectangle.
  layout()->activate();
  PlaceSurfaces();
  CentreOnOwner();

  CreatePens();

  m_wndCanvas.Create(this, m_rcCanvas, 3);
  m_pGrid = new CPaletteGridWnd(this);
  m_pGrid->setGeometry(m_pGridHolder->geometry());
  m_pGrid->SetCursor(m_hPickCursor);
  m_pGrid->show();

  // The copies must exist before SetSource, which is given the working image and palette rather
  // than the frame's own.
  MakeWorkingCopies();
  const SIZE client = m_wndCanvas.GetClientSize();
  m_wndCanvas.SetSource(m_bPickMode, m_hWorkDIB, m_hPal, m_nImageWidth, m_nImageHeight,
                        static_cast<int>(client.cx), static_cast<int>(client.cy));

  return TRUE;
}

int CPaletteDlg::DoModal() {
  OnInitDialog();
  return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// The picked index arrives in lParam and takes the same path as a click on the grid.
LRESULT CPaletteDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PALETTE_INDEX_PICKED) {
    OnPaletteIndexPicked(static_cast<int>(lParam));
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// TRUE copies the label into m_strIndex, FALSE copies m_strIndex to the label.
void CPaletteDlg::UpdateData(BOOL bSaveAndValidate) {
  if (bSaveAndValidate)
    m_strIndex = m_pIndex->text();
  else
    m_pIndex->setText(m_strIndex);
}

// Returns null until OnInitDialog has made the grid. The origin is shifted as in OnPaint, so
// drawing outside a paint event uses the same dialog coordinates.
HDC CPaletteDlg::GetGridDC() {
  if (!m_pGrid) return nullptr;
  HDC hdc = m_pGrid->GetDC();
  if (hdc) SetViewportOrgEx(hdc, -m_rcGrid.left, -m_rcGrid.top, nullptr);
  return hdc;
}

void CPaletteDlg::ReleaseGridDC(HDC hdc) {
  if (m_pGrid) m_pGrid->ReleaseDC(hdc);
}

// Before the grid exists there is nothing to draw on and just the index is kept. The text is made
// from m_nSelIndex and not from nIndex, so it shows what SelectIndex settled on.
void CPaletteDlg::OnPaletteIndexPicked(int nIndex) {
  HDC hdc = GetGridDC();
  if (hdc) {
    SelectIndex(hdc, nIndex);
    ReleaseGridDC(hdc);
  } else {
    m_nSelIndex = nIndex;
  }
  m_strIndex = QString::number(m_nSelIndex);
  UpdateData(FALSE);
}

void CPaletteDlg::OnLButtonDown(UINT, POINT point) {
  if (HitZone(point) != kHitGrid) return;
  const int index = IndexFromPoint(point);
  // The grid has room for 256 cells, but a palette may have fewer colours: with 16, a click on
  // cell 16 or later is ignored.
  if (index >= m_nColors) return;
  if (m_bPickMode) {
    // The capture brings the release to this dialog even when the pointer has left the grid;
    // OnLButtonUp then ends the canvas display started here.
    SetCapture();
    m_wndCanvas.ShowIndexOnWindow(index);
  }
  OnPaletteIndexPicked(index);
}

void CPaletteDlg::OnLButtonUp(UINT, POINT) {
  // Without the capture there was no press in pick mode, so there is nothing to undo.
  if (CWnd::GetCapture() != this) return;
  CWnd::ReleaseCapture();
  if (m_bPickMode) m_wndCanvas.RedrawErased();
}

void CPaletteDlg::OnMouseMove(UINT, POINT point) {
  m_bOverGrid = HitZone(point) == kHitGrid;
}

// Each step runs only if the one before succeeded, so a cancelled prompt records nothing and a
// failed rebuild leaves the canvas with the image handle it had.
void CPaletteDlg::OnChangeColor() {
  if (m_bPickMode || m_nSelIndex < 0 || m_nSelIndex >= m_nColors) return;
  COLORREF chosen = 0;
  if (!m_colorPrompt || !m_colorPrompt(m_colors[m_nSelIndex], &chosen)) return;
  if (!RecordColorChange(chosen)) return;
  if (!RebuildWorkImage()) return;
  // The canvas keeps a handle of its own, which must follow m_hWorkDIB after the rebuild before it
  // is told to repaint.
  m_wndCanvas.m_hDIB = m_hWorkDIB;
  m_wndCanvas.InvalidateImage();
  HDC hdc = GetGridDC();
  if (hdc) {
    DrawCell(hdc, m_nSelIndex, TRUE);
    ReleaseGridDC(hdc);
  }
}

void CPaletteDlg::OnZoomCommand(UINT nID) {
  switch (nID) {
    case ID_PAL_ZOOM_IN:
      m_wndCanvas.ZoomIn();
      break;
    case ID_PAL_ZOOM_OUT:
      m_wndCanvas.ZoomOut();
      break;
    case ID_PAL_ZOOM_ACTUAL:
      m_wndCanvas.ZoomActual();
      break;
    default:
      break;
  }
}

void CPaletteDlg::OnOK() {
  UpdateData(TRUE);
  QDialog::accept();
}

// Calls the base class by name; a plain reject() would come back here through the override and
// never end.
void CPaletteDlg::OnCancel() {
  QDialog::reject();
}

// Qt calls this for Escape and for closing the window, so these take the same path as the Cancel
// button.
void CPaletteDlg::reject() {
  OnCancel();
}

// Events that reach the dialog itself are already in its client coordinates and need no shift,
// unlike those from the grid's surface.
void CPaletteDlg::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    const QPoint p = event->position().toPoint();
    OnLButtonDown(MouseFlags(*event), POINT{p.x(), p.y()});
  }
  QDialog::mousePressEvent(event);
}

void CPaletteDlg::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    const QPoint p = event->position().toPoint();
    OnLButtonUp(MouseFlags(*event), POINT{p.x(), p.y()});
  }
  QDialog::mouseReleaseEvent(event);
}

void CPaletteDlg::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  OnMouseMove(MouseFlags(*event), POINT{p.x(), p.y()});
  QDialog::mouseMoveEvent(event);
}
