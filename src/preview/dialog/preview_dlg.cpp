// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/dialog/preview_dlg.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QToolBar>
#include <QVBoxLayout>
#include <cstdio>

#include "platform/framework/private_messages.h"
#include "platform/ui/help_key.h"
#include "platform/ui/strings.h"
#include "preview/dialog/preview_icons.h"
#include "res/string_ids.h"
#include "view/view.h"

namespace {

// F1 inside the window asks for the topic of dialog template 130.
constexpr DWORD kPreviewHelpContext = kHelpContextBase + 130;

// The template, in dialog units: client 107 × 91 and the controls' rectangles.
constexpr int kTemplateWidth = 107, kTemplateHeight = 91;
// A rectangle in dialog units, given as corner and size. BuildControls turns it into pixels: a
// horizontal unit is a quarter of the average character width, a vertical one an eighth of the
// font height.
struct DuRect {
  int x, y, cx, cy;
};
constexpr DuRect kImageDu{49, 20, 8, 8};
constexpr DuRect kLabelDu{3, 49, 101, 9};
constexpr DuRect kOkDu{16, 76, 78, 11};
constexpr DuRect kSliderDu{3, 59, 101, 12};
constexpr DuRect kBoxDu{3, 3, 101, 42};

// Moves a rectangle by an offset and converts it to exclusive right and bottom edges. These come
// from left plus width because QRect::right() is one less: left 10 and width 5 give right() 14,
// but the RECT needs 15.
RECT Offset(const QRect& r, QPoint by) {
  return RECT{r.left() + by.x(), r.top() + by.y(), r.left() + by.x() + r.width(),
              r.top() + by.y() + r.height()};
}

int Width(const RECT& r) {
  return r.right - r.left;
}
int Height(const RECT& r) {
  return r.bottom - r.top;
}

// The image placeholder doubles as the surface the canvas is shown on.
class CPreviewImage : public CCustomWnd {
 public:
  // Holds no picture of its own; every paint is handed to the callback, through which the dialog
  // draws the current frame.
  CPreviewImage(QWidget* parent, std::function<void(HDC)> paint)
      : CCustomWnd(parent), m_paint(std::move(paint)) {
    // A click on the picture must not take the keyboard focus away from the slider.
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void OnPaint(HDC hdc) override { m_paint(hdc); }

 private:
  std::function<void(HDC)> m_paint;
};

// A trackbar's keys: Up and Page Up go back, Down and Page Down forwards.
struct SliderKey {
  // Pairs a Qt key with the trackbar code that OnHScroll expects.
  int key;
  int code;
};
// QSlider by itself counts Up and Page Up as increases, so the event filter looks keys up here
// before the slider sees them.
constexpr SliderKey kSliderKeys[] = {
    {Qt::Key_Left, TB_LINEUP},   {Qt::Key_Up, TB_LINEUP},     {Qt::Key_Right, TB_LINEDOWN},
    {Qt::Key_Down, TB_LINEDOWN}, {Qt::Key_PageUp, TB_PAGEUP}, {Qt::Key_PageDown, TB_PAGEDOWN},
    {Qt::Key_Home, TB_TOP},      {Qt::Key_End, TB_BOTTOM},
};

// One entry of the playback bar; the order in the table is the order on the bar.
struct ToolButton {
  UINT id;  // 0: separator
  int image;
};
constexpr ToolButton kToolButtons[] = {
    {ID_PREVIEW_PLAY, 0},   {ID_PREVIEW_STOP, 1}, {0, -1},
    {ID_PREVIEW_REWIND, 2}, {ID_PREVIEW_PREV, 3}, {ID_PREVIEW_NEXT, 4},
    {ID_PREVIEW_LAST, 5},
};

}  // namespace

// Builds the window and its controls only. The view, the engine's settings and the real sizes come
// with Create, which must run before the dialog is of use.
CPreviewDlg::CPreviewDlg(CGifViewerView* pParent) : QDialog(pParent) {
  Attach(this);
  m_texts.Title(this, QT_TR_NOOP("预览"));
  setModal(false);
  // OnCancel schedules the deletion itself, so closing must not delete the object a second way.
  setAttribute(Qt::WA_DeleteOnClose, false);
  SetHelpContext(this, kPreviewHelpContext);
  BuildControls();
}

// Playback ends before the canvas it draws on is destroyed.
CPreviewDlg::~CPreviewDlg() {
  m_engine.Stop();
  m_engine.DestroyCanvas();
}

// Creates the controls once and keeps the template's rectangles in pixels. RecordInitialRects
// later moves those to screen coordinates, and LayoutPreview derives the final margins and sizes
// from them.
void CPreviewDlg::BuildControls() {
  // Dialog units of the template font to pixels.
  QFont font(QStringLiteral("SimSun"), 9);
  setFont(font);
  const QFontMetrics fm(font);
  const int baseX = std::max(1, fm.averageCharWidth()), baseY = std::max(1, fm.height());
  auto px = [&](const DuRect& r) {
    // Integer division drops the fraction: with baseX 6 and baseY 12 the box 3, 3, 101, 42 becomes
    // 4, 4, 151, 63.
    return QRect(r.x * baseX / 4, r.y * baseY / 8, r.cx * baseX / 4, r.cy * baseY / 8);
  };
  m_templateClient = QSize(kTemplateWidth * baseX / 4, kTemplateHeight * baseY / 8);
  m_templateImage = px(kImageDu);
  m_templateBox = px(kBoxDu);
  m_templateLabel = px(kLabelDu);
  m_templateSlider = px(kSliderDu);
  m_templateOK = px(kOkDu);

  m_pBox = new QFrame(this);
  m_pBox->setFrameStyle(QFrame::Box | QFrame::Plain);
  m_pBox->setStyleSheet(QStringLiteral("color: black"));
  m_pImageArea = new QScrollArea(m_pBox);
  m_pImageArea->setFrameShape(QFrame::NoFrame);
  // The picture keeps the size LayoutPreview gives it, so a canvas larger than the area scrolls
  // instead of being squeezed.
  m_pImageArea->setWidgetResizable(false);
  m_pImage = new CPreviewImage(m_pImageArea, [this](HDC hdc) { PaintImage(hdc); });
  m_pImage->resize(m_templateImage.size());
  m_pImageArea->setWidget(m_pImage);
  m_pLabel = new QLabel(this);
  m_pLabel->setAlignment(Qt::AlignCenter);
  m_pSlider = new QSlider(Qt::Horizontal, this);
  m_pSlider->setTickPosition(QSlider::NoTicks);
  m_pSlider->installEventFilter(this);
  m_pOK = new QPushButton(this);
  m_pOK->hide();  // Enter restarts playback; the button itself is never shown
  m_pOK->setAutoDefault(false);

  // Translates Qt's slider actions into trackbar codes, so mouse and keyboard both end in
  // OnHScroll. The signal reports actions on the slider; setValue does not raise it.
  connect(m_pSlider, &QSlider::actionTriggered, this, [this](int action) {
    switch (action) {
      case QAbstractSlider::SliderSingleStepSub:
        OnHScroll(TB_LINEUP, 0);
        break;
      case QAbstractSlider::SliderSingleStepAdd:
        OnHScroll(TB_LINEDOWN, 0);
        break;
      case QAbstractSlider::SliderPageStepSub:
        OnHScroll(TB_PAGEUP, 0);
        break;
      case QAbstractSlider::SliderPageStepAdd:
        OnHScroll(TB_PAGEDOWN, 0);
        break;
      case QAbstractSlider::SliderToMinimum:
        OnHScroll(TB_TOP, 0);
        break;
      case QAbstractSlider::SliderToMaximum:
        OnHScroll(TB_BOTTOM, 0);
        break;
      case QAbstractSlider::SliderMove:
        // During this signal value() still has the old number; sliderPosition() already has the
        // new one.
        OnHScroll(TB_THUMBTRACK, m_pSlider->sliderPosition());
        break;
      default:
        break;
    }
  });

  m_wndPlayBar = new QToolBar(this);
  m_wndPlayBar->setIconSize(QSize(16, 15));
  m_wndPlayBar->setMovable(false);
  m_wndPlayBar->setFixedSize(kPreviewToolbarWidth, kPreviewToolbarHeight);
  // Six 23 × 22 buttons and a separator fill the 146-pixel corner the layout gives the bar.
  m_wndPlayBar->setStyleSheet(QStringLiteral(
      "QToolBar { border: 0; padding: 0; spacing: 0; }"
      "QToolButton { min-width: 21px; max-width: 21px; min-height: 20px; max-height: 20px;"
      " padding: 0; margin: 0; }"));
  for (const ToolButton& b : kToolButtons) {
    if (b.id == 0) {
      m_wndPlayBar->addSeparator();
      continue;
    }
    QAction* a = m_wndPlayBar->addAction(PreviewToolIcon(b.image), QString());
    // The id stored here is what GetToolAction searches for and what changeEvent uses to reload
    // the tooltip.
    a->setData(b.id);
    a->setToolTip(LoadStringText(b.id));
    const UINT id = b.id;
    if (id == ID_PREVIEW_PLAY) {
      a->setCheckable(true);
      // Qt flips the check mark of a checkable action before it emits triggered, so the mark has
      // to be put back first.
      connect(a, &QAction::triggered, this, [this, a] {
        a->setChecked(m_engine.m_bPlaying);  // the engine's state decides the pressed look
        Play();
      });
    } else if (id == ID_PREVIEW_STOP) {
      connect(a, &QAction::triggered, this, [this] { Stop(); });
    } else {
      connect(a, &QAction::triggered, this, [this, id] { OnToolCommand(id); });
    }
  }

  // The picture centred in its black box, the frame number and the slider under it, the
  // playback bar at the bottom right; LayoutPreview gives the distances and the least sizes.
  m_pBoxLayout = new QVBoxLayout(m_pBox);
  m_pBoxLayout->addWidget(m_pImageArea, 0, Qt::AlignCenter);
  m_pLayout = new QVBoxLayout(this);
  m_pLayout->setSpacing(0);
  m_pLayout->addWidget(m_pBox);
  // This spacer and the two below start at zero; LayoutPreview finds them by their index in the
  // layout, so adding or moving an item here means changing the indices there.
  m_pLayout->addSpacing(0);
  m_pLayout->addWidget(m_pLabel);
  m_pLayout->addSpacing(0);
  m_pLayout->addWidget(m_pSlider);
  m_pLayout->addSpacing(0);
  m_pLayout->addWidget(m_wndPlayBar, 0, Qt::AlignRight);
  // As large as its contents: a longer frame label widens the window rather than being cut.
  m_pLayout->setSizeConstraint(QLayout::SetFixedSize);
}

void CPreviewDlg::changeEvent(QEvent* event) {
  // Texts set from code do not follow a language change by themselves, so title, tooltips and
  // frame label are each set again.
  if (event->type() == QEvent::LanguageChange) {
    m_texts.Retranslate();
    for (QAction* a : m_wndPlayBar->actions())
      if (!a->isSeparator()) a->setToolTip(LoadStringText(a->data().toUInt()));
    // A negative m_nLabelFrame leaves the label as it is.
    if (m_engine.m_nLabelFrame >= 0)
      SetFrameLabel(CPlaybackEngine::FrameLabel(m_engine.m_nLabelFrame));
  }
  QDialog::changeEvent(event);
}

// Finds a button by the command id in its data, or gives null. Separators carry no data, which
// reads as 0, so they are ruled out explicitly.
QAction* CPreviewDlg::GetToolAction(UINT nID) const {
  for (QAction* a : m_wndPlayBar->actions()) {
    if (a->data().toUInt() == nID && !a->isSeparator()) return a;
  }
  return nullptr;
}

// The order matters: the layout needs the canvas size and frames taken from the document and the
// recorded rectangles, and centring needs the final window size. The dialog stays hidden until it
// is shown, as BringToFront does.
BOOL CPreviewDlg::Create(CGifViewerView* pView, CGifViewerDoc* pDoc) {
  m_pView = pView;
  m_engine.TakeSettings(pDoc);
  RecordInitialRects();
  LayoutPreview();
  // Centred over the owner's window.
  if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr) {
    const QRect o = owner->frameGeometry();
    move(o.center() - QPoint(width() / 2, height() / 2));
  }
  return TRUE;
}

// Records where window and controls would be on the screen if the dialog still had its template
// size. LayoutPreview starts from these rectangles each time, so repeated layouts do not build on
// one another.
void CPreviewDlg::RecordInitialRects() {
  const QRect frame = frameGeometry();
  const QPoint inset = geometry().topLeft() - frame.topLeft();
  const QPoint origin = mapToGlobal(QPoint(0, 0));
  m_rcInitClient = Offset(QRect(QPoint(0, 0), m_templateClient), origin);
  const QSize decoration = frame.size() - size();
  // The inset is the frame's left and top thickness, the decoration both sides together. With
  // inset 8 and decoration width 16 the window runs from 8 left of the client to -8 + 16 = 8 right
  // of it.
  m_rcInitWindow = RECT{m_rcInitClient.left - inset.x(), m_rcInitClient.top - inset.y(),
                        m_rcInitClient.right - inset.x() + decoration.width(),
                        m_rcInitClient.bottom - inset.y() + decoration.height()};
  m_rcInitImage = Offset(m_templateImage, origin);
  m_rcInitBox = Offset(m_templateBox, origin);
  m_rcInitLabel = Offset(m_templateLabel, origin);
  m_rcInitSlider = Offset(m_templateSlider, origin);
  m_rcInitOK = Offset(m_templateOK, origin);
}

// Fits the window to the current canvas size, then resets the slider to the first position,
// disables Stop and creates the canvas anew. Since it replaces what playback draws on, WindowProc
// stops playback before calling it.
void CPreviewDlg::LayoutPreview() {
  const PreviewInitRects init{m_rcInitWindow, m_rcInitClient, m_rcInitLabel, m_rcInitSlider,
                              m_rcInitOK,     m_rcInitImage,  m_rcInitBox};
  const QRect frame = frameGeometry();
  const POINT topLeft{frame.left(), frame.top()};
  const int w = m_engine.m_nCanvasWidth, h = m_engine.m_nCanvasHeight;
  // The first pass assumes the whole canvas can be shown; a second one follows only if the result
  // is larger than the screen has room for.
  PreviewLayout lay = ComputePreviewLayout(init, topLeft, w, h);
  // A window that would not fit the screen is laid out around as much of the canvas as fits;
  // the rest scrolls.
  // The frame around the client keeps its thickness.
  const int frameW =
      (m_rcInitWindow.right - m_rcInitWindow.left) - (m_rcInitClient.right - m_rcInitClient.left);
  const int frameH =
      (m_rcInitWindow.bottom - m_rcInitWindow.top) - (m_rcInitClient.bottom - m_rcInitClient.top);
  if (const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen()) {
    // Before the window is first shown its decoration is unknown; allow a usual one.
    QSize deco = frameGeometry().size() - size();
    if (deco.width() <= 0 && deco.height() <= 0) deco = QSize(16, 40);
    const QSize room = shown->availableGeometry().size() - deco;
    // The excess over the free client width is taken off the canvas width: with room for 1904
    // pixels and a client of 2104, a canvas 2000 wide is laid out as 1800. Height is treated the
    // same way, and an axis that fits keeps its full size.
    const int overW = (lay.rcWindow.right - lay.rcWindow.left - frameW) - room.width();
    const int overH = (lay.rcWindow.bottom - lay.rcWindow.top - frameH) - room.height();
    if (overW > 0 || overH > 0)
      lay = ComputePreviewLayout(init, topLeft, std::max(1, w - std::max(0, overW)),
                                 std::max(1, h - std::max(0, overH)));
  }
  const int clientW = Width(lay.rcWindow) - frameW, clientH = Height(lay.rcWindow) - frameH;
  // The computed rectangles become the layout's margins, gaps and least sizes.
  m_pLayout->setContentsMargins(lay.rcLabel.left, lay.rcBox.top, clientW - lay.rcLabel.right,
                                std::max(0, clientH - lay.rcToolbar.bottom));
  // Spacers count as items: box 0, gap 1, label 2, gap 3, slider 4, gap 5, bar 6. A negative
  // distance becomes no gap.
  auto gap = [this](int index, int pixels) {
    if (QSpacerItem* spacer = m_pLayout->itemAt(index)->spacerItem())
      spacer->changeSize(0, std::max(0, pixels), QSizePolicy::Fixed, QSizePolicy::Fixed);
  };
  gap(1, lay.rcLabel.top - lay.rcBox.bottom);
  gap(3, lay.rcSlider.top - lay.rcLabel.bottom);
  gap(5, lay.rcToolbar.top - lay.rcSlider.bottom);
  const int above = lay.rcImage.top - lay.rcBox.top;
  // The bottom margin is what remains of the box: height 200 with 10 above and an image of 150
  // leaves 40.
  m_pBoxLayout->setContentsMargins(0, above, 0, Height(lay.rcBox) - above - Height(lay.rcImage));
  m_pBox->setMinimumWidth(Width(lay.rcLabel));
  m_pLabel->setMinimumSize(Width(lay.rcLabel), Height(lay.rcLabel));
  m_pSlider->setMinimumSize(Width(lay.rcSlider), Height(lay.rcSlider));
  m_pImageArea->setFixedSize(Width(lay.rcImage), Height(lay.rcImage));
  // The widget takes the full canvas size while the area around it is fixed to the visible part;
  // the difference is what scrolls.
  m_pImage->resize(std::max(1, w), std::max(1, h));
  // Changed spacers take effect only after the layout is invalidated. Activating both layouts now,
  // outer before inner, gives the image area its final place before mapTo reads it below.
  m_pLayout->invalidate();
  m_pLayout->activate();
  m_pBoxLayout->activate();
  // The engine draws the whole canvas where the layout put the picture; the area shows what
  // fits of it.
  const QPoint image = m_pImageArea->mapTo(this, QPoint(0, 0));
  m_engine.m_rcImage = RECT{image.x(), image.y(), image.x() + w, image.y() + h};

  const int count = static_cast<int>(m_engine.m_arrFrames.size());
  {
    const QSignalBlocker block(m_pSlider);
    // Positions count from 0, so five frames give 0 to 4; with no frames the range is 0 to 0
    // rather than ending at -1.
    m_pSlider->setRange(0, std::max(0, count - 1));
    m_pSlider->setValue(0);
  }
  if (QAction* stop = GetToolAction(ID_PREVIEW_STOP)) stop->setEnabled(false);

  // The image's DC is borrowed only as the reference for creating the canvas and is given back at
  // once.
  HDC ref = m_pImage->GetDC();
  m_engine.CreateCanvas(ref);
  m_pImage->ReleaseDC(ref);
}

void CPreviewDlg::BringToFront() {
  show();
  raise();
  activateWindow();
}

// Handles the two preview messages and leaves the rest to CWnd. Both change the engine only while
// it is stopped and start it again if it was playing.
LRESULT CPreviewDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PREVIEW_SETTING) {
    // Read before Stop, because afterwards the flag no longer tells whether to resume.
    const BOOL wasPlaying = m_engine.m_bPlaying;
    Stop();
    switch (wParam) {
      case PREVIEW_SET_LOOP:
        // Both loop settings travel in one lParam, the forever flag in the upper 16 bits and the
        // count in the lower: 0x00010003 means flag 1 and count 3.
        m_engine.m_bLoopForever = static_cast<BOOL>((lParam >> 16) & 0xFFFF);
        m_engine.m_nRepeatCount = static_cast<LONG>(lParam & 0xFFFF);
        break;
      case PREVIEW_SET_LOOP_FOREVER:
        m_engine.m_bLoopForever = static_cast<BOOL>(lParam);
        break;
      case PREVIEW_SET_REPEAT_COUNT:
        m_engine.m_nRepeatCount = static_cast<LONG>(lParam);
        break;
      case PREVIEW_SET_CANVAS_WIDTH:
        m_engine.m_nCanvasWidth = static_cast<LONG>(lParam);
        // A new canvas size changes the window's size and needs a new canvas, so a repaint alone
        // would not do.
        LayoutPreview();
        m_pImage->Invalidate();
        break;
      case PREVIEW_SET_CANVAS_HEIGHT:
        m_engine.m_nCanvasHeight = static_cast<LONG>(lParam);
        LayoutPreview();
        m_pImage->Invalidate();
        break;
      case PREVIEW_SET_REPAINT:
      case PREVIEW_SET_REPAINT_ALT:
        m_pImage->Invalidate();
        break;
      default:
        break;
    }
    if (wasPlaying) Play();
    return 0;
  }
  if (message == WM_PREVIEW_FRAMECOUNT) {
    const int count = static_cast<int>(lParam);
    // Without frames there is nothing to show, so the preview closes itself; below this point
    // count - 1 is a valid last position.
    if (count == 0) {
      OnCancel();
      return 0;
    }
    const BOOL wasPlaying = m_engine.m_bPlaying;
    Stop();
    m_engine.ReloadFrames(count);  // also brings the play position back into range
    {
      // The slider must reach every frame there now is, and the picture must not keep
      // showing one that was deleted.
      const QSignalBlocker block(m_pSlider);
      m_pSlider->setRange(0, count - 1);
    }
    ShowCurrentFrame();
    if (wasPlaying) Play();
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void CPreviewDlg::OnOK() {
  Stop();
  Play();
}

// The common end for Escape, the window's close button and the loss of all frames. The flag lets
// only the first call through, so the view is told once.
void CPreviewDlg::OnCancel() {
  if (m_bClosing) return;
  // Set before the view is told, since SendMessage runs its handler at once and that may lead back
  // here.
  m_bClosing = true;
  Stop();
  if (m_pView) m_pView->SendMessage(WM_PREVIEW_CLOSED, 0, 0);
  hide();
  // Deletion waits for the event loop, because callers such as closeEvent and WindowProc are still
  // running inside this object.
  deleteLater();  // the object goes once its window is gone
}

void CPreviewDlg::OnHScroll(int nCode, int nPos) {
  // Only thumb tracking passes a real position; the other codes pass 0 and move relative to the
  // play frame or to an end. Playback is not stopped here.
  m_engine.m_nPlayFrame = SliderPlayFrame(nCode, nPos, m_engine.m_nPlayFrame,
                                          static_cast<int>(m_engine.m_arrFrames.size()));
  ShowCurrentFrame();
}

void CPreviewDlg::OnToolCommand(UINT nID) {
  // Rewind, previous, next and last work like the slider: pick a new play frame from the old one
  // and the frame count, then draw it.
  m_engine.m_nPlayFrame =
      ToolbarPlayFrame(nID, m_engine.m_nPlayFrame, static_cast<int>(m_engine.m_arrFrames.size()));
  ShowCurrentFrame();
}

// Draws straight onto the image surface without waiting for a paint event. With no frames or no DC
// it does nothing.
void CPreviewDlg::ShowCurrentFrame() {
  if (m_engine.m_arrFrames.empty()) return;
  HDC hdc = GetClientDC();
  if (!hdc) return;
  m_engine.ShowFrame(hdc, m_engine.m_rcImage);
  ReleaseClientDC(hdc);
}

void CPreviewDlg::PaintImage(HDC hdc) {
  if (m_engine.m_arrFrames.empty()) return;
  // Client coordinates of the dialog land on the image surface.
  SetViewportOrgEx(hdc, -m_engine.m_rcImage.left, -m_engine.m_rcImage.top, nullptr);
  m_engine.ShowFrame(hdc, m_engine.m_rcImage);
}

// Enter and Escape are taken here because QDialog would press a default button or call reject(),
// which would bypass OnOK and OnCancel.
void CPreviewDlg::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      OnOK();
      break;
    case Qt::Key_Escape:
      OnCancel();
      break;
    default:
      QDialog::keyPressEvent(event);
  }
}

bool CPreviewDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_pSlider && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    for (const SliderKey& k : kSliderKeys) {
      // With a modifier held the key passes on to the slider's own handling.
      if (k.key == key->key() && key->modifiers() == Qt::NoModifier) {
        OnHScroll(k.code, 0);
        // Returning true keeps the slider from also acting on the key, which would move it a
        // second time.
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void CPreviewDlg::closeEvent(QCloseEvent* event) {
  OnCancel();
  // The window goes either way; an ignored close would also veto the program's quit when the
  // main window closes with the preview open, leaving the process running without windows.
  event->accept();
}

// Lends the image's DC with its origin shifted so that drawing can use dialog coordinates: with
// the picture at 20, 15 the origin becomes -20, -15 and point 20, 15 lands on the surface's
// corner. Each DC obtained here goes back through ReleaseClientDC.
HDC CPreviewDlg::GetClientDC() {
  HDC hdc = m_pImage->GetDC();
  if (hdc) SetViewportOrgEx(hdc, -m_engine.m_rcImage.left, -m_engine.m_rcImage.top, nullptr);
  return hdc;
}

void CPreviewDlg::ReleaseClientDC(HDC hdc) {
  m_pImage->ReleaseDC(hdc);
}

void CPreviewDlg::SetSliderPos(int nPos) {
  // Signals are held back so that a position set from code is not taken for a change by the user.
  const QSignalBlocker block(m_pSlider);
  m_pSlider->setValue(nPos);
}

void CPreviewDlg::SetFrameLabel(const std::string& text) {
  m_pLabel->setText(QString::fromStdString(text));
}

// Play looks pressed and Stop is enabled only while playing. setChecked does not emit triggered,
// so updating the look does not start playback again.
void CPreviewDlg::SetPlayButtons(BOOL bPlaying) {
  if (QAction* play = GetToolAction(ID_PREVIEW_PLAY)) play->setChecked(bPlaying);
  if (QAction* stop = GetToolAction(ID_PREVIEW_STOP)) stop->setEnabled(bPlaying);
}
