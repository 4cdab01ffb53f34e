// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/palette_dlg.h"

#include <QApplication>
#include <QColorDialog>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>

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
  explicit CPaletteGridWnd(CPaletteDlg* dlg) : CCustomWnd(dlg), m_pDlg(dlg) {
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void OnPaint(HDC hdc) override {
    const RECT& grid = m_pDlg->m_rcGrid;
    SetViewportOrgEx(hdc, -grid.left, -grid.top, nullptr);
    m_pDlg->PaintGrid(hdc, grid);
  }
  void OnLButtonDown(UINT f, POINT p) override { m_pDlg->OnLButtonDown(f, ToDialog(p)); }
  void OnLButtonUp(UINT f, POINT p) override { m_pDlg->OnLButtonUp(f, ToDialog(p)); }
  void OnMouseMove(UINT f, POINT p) override { m_pDlg->OnMouseMove(f, ToDialog(p)); }

 private:
  POINT ToDialog(POINT p) const { return POINT{p.x + x(), p.y + y()}; }
  CPaletteDlg* m_pDlg;
};

namespace {

// Template 132 in dialog units.
constexpr int kTemplateWidth = 275, kTemplateHeight = 212;
constexpr DLURECT kCanvasDu{7, 2, 129, 149};
constexpr DLURECT kGridDu{139, 2, 129, 156};
constexpr DLURECT kLabelDu{139, 163, 22, 8};
constexpr DLURECT kIndexDu{163, 163, 28, 8};
constexpr DLURECT kChangeDu{206, 160, 62, 14};
constexpr DLURECT kLineDu{7, 188, 261, 1};
constexpr DLURECT kOkDu{162, 193, 50, 14};
constexpr DLURECT kCancelDu{218, 193, 50, 14};
// The client under the canvas: the zoom bar, the etched line and the buttons. Given in dialog
// units (80 pixels of the template's 9-point font) so that larger fonts still fit.
constexpr int kBelowCanvasDu = 54;

// F1 asks for these topics: the template's own, or that of the transparent-colour command.
constexpr DWORD kEditHelpId = 132;
constexpr DWORD kPickHelpId = 3620;

constexpr UINT kZoomCommands[] = {ID_PAL_ZOOM_IN, ID_PAL_ZOOM_OUT, ID_PAL_ZOOM_ACTUAL};
// The main toolbar's zoom images stand for bitmap 133.
constexpr UINT kZoomImages[] = {ID_VIEW_ZOOM_IN, ID_VIEW_ZOOM_OUT, ID_VIEW_ACTUAL_SIZE};

QRect ToQRect(const RECT& r) {
  return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

RECT ToRect(const QRect& r) {
  return RECT{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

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

void CPaletteDlg::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) {
    m_texts.Retranslate();
    m_strTitle = LoadStringText(m_nIDTitle);
    if (m_bInitialised) setWindowTitle(m_strTitle);
    if (m_wndZoomBar)
      for (QAction* action : m_wndZoomBar->actions()) {
        action->setText(LoadStringText(action->data().toUInt()));
        action->setToolTip(action->text());
      }
  }
  QDialog::changeEvent(event);
}

CPaletteDlg::~CPaletteDlg() {
  if (CWnd::GetCapture() == this) CWnd::ReleaseCapture();
}

void CPaletteDlg::BuildControls() {
  auto px = [this](const DLURECT& r) { return DluRectToPixels(this, r); };
  resize(DluToPixelsX(this, kTemplateWidth), DluToPixelsY(this, kTemplateHeight));

  m_pCanvasHolder = new QWidget(this);
  m_pCanvasHolder->setGeometry(px(kCanvasDu));
  m_pCanvasHolder->hide();
  m_pGridHolder = new QWidget(this);
  m_pGridHolder->setGeometry(px(kGridDu));
  m_pGridHolder->hide();

  m_pIndexLabel = m_texts.Text(new QLabel(this), QT_TR_NOOP("颜色:"));
  m_pIndexLabel->setGeometry(px(kLabelDu));
  m_pIndex = new QLabel(this);
  m_pIndex->setGeometry(px(kIndexDu));
  m_pChange = m_texts.Text(new QPushButton(this), QT_TR_NOOP("更改颜色(&C)"));
  m_pChange->setGeometry(px(kChangeDu));
  m_pChange->setAutoDefault(false);
  m_pLine = new QFrame(this);
  m_pLine->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  QRect line = px(kLineDu);
  line.setHeight(std::max(2, line.height()));
  m_pLine->setGeometry(line);
  m_pOK = m_texts.Text(new QPushButton(this), QT_TR_NOOP("确定(&O)"));
  m_pOK->setGeometry(px(kOkDu));
  m_pOK->setDefault(true);
  m_pCancel = m_texts.Text(new QPushButton(this), QT_TR_NOOP("取消"));
  m_pCancel->setGeometry(px(kCancelDu));
  m_pCancel->setAutoDefault(false);

  // A translation longer than the template's button widens it to the left, so the right edges
  // stay in line.
  for (QPushButton* b : {m_pChange, m_pOK, m_pCancel}) {
    const QRect r = b->geometry();
    const int need = b->sizeHint().width();
    if (need > r.width()) b->setGeometry(r.right() + 1 - need, r.y(), need, r.height());
  }
  connect(m_pChange, &QPushButton::clicked, this, [this] { OnChangeColor(); });
  connect(m_pOK, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(m_pCancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

PALETTELAYOUT CPaletteDlg::TemplateLayout() const {
  PALETTELAYOUT t{};
  t.client = SIZE{width(), height()};
  t.canvas = ToRect(m_pCanvasHolder->geometry());
  t.grid = ToRect(m_pGridHolder->geometry());
  t.change = ToRect(m_pChange->geometry());
  t.ok = ToRect(m_pOK->geometry());
  t.cancel = ToRect(m_pCancel->geometry());
  t.label = ToRect(m_pIndexLabel->geometry());
  t.value = ToRect(m_pIndex->geometry());
  t.line = ToRect(m_pLine->geometry());
  return t;
}

void CPaletteDlg::ApplyLayout(const PALETTELAYOUT& l) {
  setFixedSize(static_cast<int>(l.client.cx), static_cast<int>(l.client.cy));
  m_pCanvasHolder->setGeometry(ToQRect(l.canvas));
  m_pGridHolder->setGeometry(ToQRect(l.grid));
  m_pChange->setGeometry(ToQRect(l.change));
  m_pOK->setGeometry(ToQRect(l.ok));
  m_pCancel->setGeometry(ToQRect(l.cancel));
  m_pIndexLabel->setGeometry(ToQRect(l.label));
  m_pIndex->setGeometry(ToQRect(l.value));
  m_pLine->setGeometry(ToQRect(l.line));
  m_rcCanvas = l.canvas;
  m_rcGrid = l.grid;
  m_cxCell = l.cxCell;
  m_cyCell = l.cyCell;
}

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
    at.setX(std::max(avail.left(), std::min(at.x(), avail.right() + 1 - frameGeometry().width())));
    at.setY(std::max(avail.top(), std::min(at.y(), avail.bottom() + 1 - frameGeometry().height())));
  }
  move(at);
}

BOOL CPaletteDlg::OnInitDialog() {
  if (m_bInitialised) return TRUE;
  m_bInitialised = true;
  UpdateData(FALSE);
  setWindowTitle(m_strTitle);

  m_layout = ComputePaletteLayout(TemplateLayout(), m_nImageWidth, m_nImageHeight,
                                  DluToPixelsY(this, kBelowCanvasDu));
  ApplyLayout(m_layout);
  CentreOnOwner();

  m_wndZoomBar = new QToolBar(this);
  m_wndZoomBar->setObjectName(QStringLiteral("zoomBar"));
  m_wndZoomBar->setMovable(false);
  m_wndZoomBar->setIconSize(QSize(16, 16));
  // Three 22-pixel buttons fit the 70 pixels the layout gives the bar.
  m_wndZoomBar->setStyleSheet(QStringLiteral(
      "QToolBar { border: 0; padding: 0; spacing: 0; }"
      "QToolButton { min-width: 20px; max-width: 20px; min-height: 20px; max-height: 20px;"
      " padding: 0; margin: 0; }"));
  for (std::size_t i = 0; i < std::size(kZoomCommands); ++i) {
    const UINT id = kZoomCommands[i];
    const COMMANDDEF* image = FindCommand(kZoomImages[i]);
    QAction* action =
        m_wndZoomBar->addAction(image ? CommandIcon(*image) : QIcon(), LoadStringText(id));
    action->setData(id);
    action->setToolTip(LoadStringText(id));
    connect(action, &QAction::triggered, this, [this, id] { OnZoomCommand(id); });
  }
  m_wndZoomBar->setGeometry(ToQRect(m_layout.zoomBar));

  CreatePens();

  m_wndCanvas.Create(this, m_rcCanvas, 3);
  m_pGrid = new CPaletteGridWnd(this);
  m_pGrid->setGeometry(ToQRect(m_rcGrid));
  m_pGrid->SetCursor(m_hPickCursor);
  m_pGrid->show();

  MakeWorkingCopies();
  const SIZE client = m_wndCanvas.GetClientSize();
  m_wndCanvas.SetSource(m_bPickMode, m_hWorkDIB, m_hPal, m_nImageWidth, m_nImageHeight,
                        static_cast<int>(client.cx), static_cast<int>(client.cy));

  if (m_bPickMode) {
    delete m_pChange;
    m_pChange = nullptr;
    SetHelpContext(this, kHelpContextBase + kPickHelpId);
  }
  return TRUE;
}

int CPaletteDlg::DoModal() {
  OnInitDialog();
  return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

LRESULT CPaletteDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PALETTE_INDEX_PICKED) {
    OnPaletteIndexPicked(static_cast<int>(lParam));
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void CPaletteDlg::UpdateData(BOOL bSaveAndValidate) {
  if (bSaveAndValidate)
    m_strIndex = m_pIndex->text();
  else
    m_pIndex->setText(m_strIndex);
}

HDC CPaletteDlg::GetGridDC() {
  if (!m_pGrid) return nullptr;
  HDC hdc = m_pGrid->GetDC();
  if (hdc) SetViewportOrgEx(hdc, -m_rcGrid.left, -m_rcGrid.top, nullptr);
  return hdc;
}

void CPaletteDlg::ReleaseGridDC(HDC hdc) {
  if (m_pGrid) m_pGrid->ReleaseDC(hdc);
}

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
  if (index >= m_nColors) return;
  if (m_bPickMode) {
    SetCapture();
    m_wndCanvas.ShowIndexOnWindow(index);
  }
  OnPaletteIndexPicked(index);
}

void CPaletteDlg::OnLButtonUp(UINT, POINT) {
  if (CWnd::GetCapture() != this) return;
  CWnd::ReleaseCapture();
  if (m_bPickMode) m_wndCanvas.RedrawErased();
}

void CPaletteDlg::OnMouseMove(UINT, POINT point) {
  m_bOverGrid = HitZone(point) == kHitGrid;
}

void CPaletteDlg::OnChangeColor() {
  if (m_bPickMode || m_nSelIndex < 0 || m_nSelIndex >= m_nColors) return;
  COLORREF chosen = 0;
  if (!m_colorPrompt || !m_colorPrompt(m_colors[m_nSelIndex], &chosen)) return;
  if (!RecordColorChange(chosen)) return;
  if (!RebuildWorkImage()) return;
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

void CPaletteDlg::OnCancel() {
  QDialog::reject();
}

void CPaletteDlg::reject() {
  OnCancel();
}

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
