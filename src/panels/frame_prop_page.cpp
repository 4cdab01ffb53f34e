// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/frame_prop_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <algorithm>

#include "model/gif_viewer_doc.h"
#include "panels/color_swatch_button.h"
#include "platform/framework/private_messages.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/strings.h"
#include "platform/ui/up_down.h"
#include "res/command_ids.h"
#include "res/string_ids.h"
#include "view/undo/undo_record.h"
#include "view/view.h"

namespace {

// Template 3618; widths and gaps in dialog units.
constexpr int kTemplateId = 3618;
constexpr int kFieldWidthDu = 38, kFrameComboWidthDu = 78, kGroupGapDu = 10;
constexpr int kSwatchWidthDu = 13, kSwatchHeightDu = 14;
// How far the margin arrows reach on either side of zero; a negative margin is allowed.
constexpr int kOffsetRange = 32767;
// The file keeps the delay in 16 bits; a larger typed value is cut to this and shown so, and
// the arrows step through the whole range.
constexpr int kDelayMax = 65535;
// The real disposal choices, at indexes 0 to 3. While the selected frames differ,
// LoadFromSelection appends a blank item at index 4, so this constant is also the index that
// stands for mixed.
constexpr int kDisposalItems = 4;

// Looks up one palette entry as an RGBQUAD. A null palette, a negative index such as -1 for no
// transparent colour, or an index the palette does not have gives black.
RGBQUAD PaletteColor(HPALETTE hPal, LONG nIndex) {
  PALETTEENTRY e{};
  if (!hPal || nIndex < 0 || GetPaletteEntries(hPal, static_cast<UINT>(nIndex), 1, &e) != 1)
    return RGBQUAD{};
  return RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
}

// Compares the three colour channels and leaves out the reserved byte.
bool SameColor(const RGBQUAD& a, const RGBQUAD& b) {
  return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
}

}  // namespace

CFramePropPage::CFramePropPage(QWidget* parent) : CPropPage(kTemplateId, parent) {
  BuildControls();
}

// Creates the controls, lays them out, then binds the three edits to their text pairs and connects
// the rest. The frame combo stays empty here, as its items depend on the document; FillFrameCombo
// adds them on attach.
void CFramePropPage::BuildControls() {
  auto label = [this](int nId, const char* text) {
    return AddControl(nId, m_texts.Text(new QLabel(this), text));
  };
  QLabel* frameLabel = label(IDC_FRAME_LABEL, QT_TR_NOOP("帧:"));
  m_pFrameCombo = AddControl(IDC_FRAME_COMBO, new QComboBox(this));
  m_pFrameCombo->setMinimumWidth(DluToPixelsX(this, kFrameComboWidthDu));
  QLabel* widthLabel = label(IDC_FRAME_WIDTH_LABEL, QT_TR_NOOP("宽度:"));
  m_pWidthText = AddControl(IDC_FRAME_WIDTH, new QLabel(this));
  QLabel* heightLabel = label(IDC_FRAME_HEIGHT_LABEL, QT_TR_NOOP("高度:"));
  m_pHeightText = AddControl(IDC_FRAME_HEIGHT, new QLabel(this));
  QLabel* leftLabel = label(IDC_FRAME_LEFT_LABEL, QT_TR_NOOP("左边距:"));
  m_pLeftEdit = AddEdit(IDC_FRAME_LEFT, true);
  m_pLeftSpin = AddUpDown(IDC_FRAME_LEFT_SPIN, IDC_FRAME_LEFT, -kOffsetRange, kOffsetRange);
  QLabel* topLabel = label(IDC_FRAME_TOP_LABEL, QT_TR_NOOP("上边距:"));
  m_pTopEdit = AddEdit(IDC_FRAME_TOP, true);
  m_pTopSpin = AddUpDown(IDC_FRAME_TOP_SPIN, IDC_FRAME_TOP, -kOffsetRange, kOffsetRange);
  m_pTransparentCheck =
      AddControl(IDC_FRAME_TRANSPARENT, m_texts.Text(new QCheckBox(this), QT_TR_NOOP("透明:")));
  m_pTransIndexText = AddControl(IDC_FRAME_TRANS_INDEX, new QLabel(this));
  m_btnTransColor = AddControl(IDC_FRAME_TRANS_COLOR, new CColorSwatchButton(this));
  m_btnTransColor->setFixedSize(DialogUnitsToPixels(this, QSize(kSwatchWidthDu, kSwatchHeightDu)));
  // The button paints no text, so its caption serves as tooltip and accessible name instead.
  m_texts.Custom(m_btnTransColor, QT_TR_NOOP("修改..."), [this](const QString& text) {
    m_btnTransColor->setToolTip(text);
    m_btnTransColor->setAccessibleName(text);
  });
  QLabel* delayLabel = label(IDC_FRAME_DELAY_LABEL, QT_TR_NOOP("延迟时间:"));
  m_pDelayEdit = AddEdit(IDC_FRAME_DELAY, false);
  m_pDelaySpin = AddUpDown(IDC_FRAME_DELAY_SPIN, IDC_FRAME_DELAY, 0, kDelayMax);
  QLabel* disposalLabel = label(IDC_FRAME_DISPOSAL_LABEL, QT_TR_NOOP("间隔:"));
  m_pDisposalCombo = AddControl(IDC_FRAME_DISPOSAL, new QComboBox(this));
  // The order is fixed: an item's index is the disposal value itself, read from the frame by
  // LoadFromSelection and passed to SetFramesDisposal.
  static const char* const kDisposals[kDisposalItems] = {
      QT_TR_NOOP("未定义"), QT_TR_NOOP("保持现状"), QT_TR_NOOP("背景"), QT_TR_NOOP("上一帧")};
  for (int i = 0; i < kDisposalItems; ++i) {
    // Items start empty and get their text by index from the callback. The blank fifth item for
    // mixed frames is not registered here, so it stays without text.
    m_pDisposalCombo->addItem(QString());
    m_texts.Custom(m_pDisposalCombo, kDisposals[i],
                   [this, i](const QString& text) { m_pDisposalCombo->setItemText(i, text); });
  }

  // The template's order: the frame choice, its size, its place, transparency and delay, then
  // the disposal choice across the page.
  QGridLayout* grid = MakeGrid(this);
  grid->addWidget(frameLabel, 0, 0, 1, 3);
  grid->addWidget(m_pFrameCombo, 1, 0, 1, 2, Qt::AlignLeft);
  grid->setRowMinimumHeight(2, DluToPixelsY(this, kGroupGapDu));
  auto row = [grid](int r, QWidget* left, QWidget* right) {
    grid->addWidget(left, r, 0);
    grid->addWidget(right, r, 1);
  };
  row(3, widthLabel, m_pWidthText);
  row(4, heightLabel, m_pHeightText);
  grid->setRowMinimumHeight(5, DluToPixelsY(this, kGroupGapDu));
  row(6, leftLabel, SpinField(IDC_FRAME_LEFT, IDC_FRAME_LEFT_SPIN, kFieldWidthDu));
  row(7, topLabel, SpinField(IDC_FRAME_TOP, IDC_FRAME_TOP_SPIN, kFieldWidthDu));
  grid->setRowMinimumHeight(8, DluToPixelsY(this, kGroupGapDu));
  auto* transparency = new QWidget(this);
  auto* transparencyRow = new QHBoxLayout(transparency);
  transparencyRow->setContentsMargins(0, 0, 0, 0);
  transparencyRow->setSpacing(DluToPixelsX(this, 1));
  transparencyRow->addWidget(m_pTransIndexText, 1);
  transparencyRow->addWidget(m_btnTransColor);
  row(9, m_pTransparentCheck, transparency);
  row(10, delayLabel, SpinField(IDC_FRAME_DELAY, IDC_FRAME_DELAY_SPIN, kFieldWidthDu));
  grid->setRowMinimumHeight(11, DluToPixelsY(this, kGroupGapDu));
  grid->addWidget(disposalLabel, 12, 0, 1, 3);
  grid->addWidget(m_pDisposalCombo, 13, 0, 1, 2);
  grid->setRowStretch(14, 1);
  KeepFieldsNarrow(grid);
  for (QLabel* text : {m_pWidthText, m_pHeightText})
    text->setFixedWidth(DluToPixelsX(this, kFieldWidthDu));
  for (QLabel* text : {m_pWidthText, m_pHeightText, m_pTransIndexText})
    text->setFrameStyle(QFrame::Panel | QFrame::Sunken);

  BindEditText(IDC_FRAME_LEFT, &m_strLeft, &m_strPrevLeft);
  BindEditText(IDC_FRAME_TOP, &m_strTop, &m_strPrevTop);
  BindEditText(IDC_FRAME_DELAY, &m_strDelay, &m_strPrevDelay);
  // activated and clicked come from the user's action, not from setCurrentIndex or setChecked, so
  // UpdateData(FALSE) can fill the page without committing anything.
  connect(m_pDisposalCombo, &QComboBox::activated, this, [this] { OnCommitDisposal(); });
  connect(m_pTransparentCheck, &QCheckBox::clicked, this, [this] { OnCommitTransparent(); });
  connect(m_pFrameCombo, &QComboBox::activated, this, [this] { OnFrameChoice(); });
  // The page does not choose the colour itself. It asks the view to start picking, and does
  // nothing while no view is bound.
  connect(m_btnTransColor, &QPushButton::clicked, this, [this] {
    if (m_pView) m_pView->SendMessage(WM_PICK_TRANSPARENT, 0, 0);
  });
  UpdateData(FALSE);
}

// The frame combo has its own switch because it must stay usable when no frame is selected: it is
// the way to select one from this page. Only a detached page turns both off.
void CFramePropPage::EnablePageControls(BOOL bEnableControls, BOOL bEnableFrameCombo) {
  m_bControlsEnabled = bEnableControls;
  m_bFrameComboEnabled = bEnableFrameCombo;
  for (int id : {IDC_FRAME_WIDTH_LABEL, IDC_FRAME_HEIGHT_LABEL, IDC_FRAME_DELAY_LABEL,
                 IDC_FRAME_DISPOSAL_LABEL, IDC_FRAME_LEFT_LABEL, IDC_FRAME_TOP_LABEL,
                 IDC_FRAME_LEFT, IDC_FRAME_TOP, IDC_FRAME_TRANSPARENT, IDC_FRAME_TRANS_INDEX,
                 IDC_FRAME_LEFT_SPIN, IDC_FRAME_TOP_SPIN, IDC_FRAME_TRANS_COLOR, IDC_FRAME_DELAY,
                 IDC_FRAME_DELAY_SPIN, IDC_FRAME_DISPOSAL, IDC_FRAME_WIDTH, IDC_FRAME_HEIGHT})
    EnableDlgItem(id, bEnableControls);
  EnableDlgItem(IDC_FRAME_COMBO, bEnableFrameCombo);
  EnableDlgItem(IDC_FRAME_LABEL, bEnableFrameCombo);
}

// TRUE copies the editable controls into the members, FALSE the members into the controls. Sizes
// and the transparent index are labels, so they go only outwards.
void CFramePropPage::UpdateData(BOOL bSaveAndValidate) {
  if (bSaveAndValidate) {
    m_strDelay = m_pDelayEdit->text();
    m_nDisposalSel = m_pDisposalCombo->currentIndex();
    m_bTransparentCheck = m_pTransparentCheck->isChecked() ? 1 : 0;
    m_strLeft = m_pLeftEdit->text();
    m_strTop = m_pTopEdit->text();
    m_nFrameSel = m_pFrameCombo->currentIndex();
    return;
  }
  m_pDelayEdit->setText(m_strDelay);
  m_pDisposalCombo->setCurrentIndex(m_nDisposalSel);
  m_pHeightText->setText(m_strHeight);
  m_pWidthText->setText(m_strWidth);
  m_pTransparentCheck->setChecked(m_bTransparentCheck != 0);
  m_pTransIndexText->setText(m_strTransIndex);
  m_pLeftEdit->setText(m_strLeft);
  m_pTopEdit->setText(m_strTop);
  // An index the list does not have yet shows as no choice. This happens on attach, where
  // LoadFromSelection runs before the list is filled.
  m_pFrameCombo->setCurrentIndex(m_nFrameSel < m_pFrameCombo->count() ? m_nFrameSel : -1);
}

std::vector<int> CFramePropPage::Selection() const {
  return m_pView ? m_pView->GetSelIndices() : std::vector<int>{};
}

// Blanks the fields for a page with no selected frame. A disposal of -1 selects no item, and frame
// item 1 is the one for no selection.
void CFramePropPage::EmptyFields() {
  for (QString* text :
       {&m_strWidth, &m_strHeight, &m_strLeft, &m_strTop, &m_strDelay, &m_strTransIndex})
    text->clear();
  m_nDisposalSel = -1;
  m_bTransparentCheck = 0;
  m_nFrameSel = 1;
}

// The flags tell whether the selected frames agree on a value. They start as agreeing, and
// LoadFromSelection clears one when it finds a frame that differs from the first.
void CFramePropPage::SetSameFlags() {
  m_bSameLeft = m_bSameTop = m_bSameHeight = m_bSameWidth = 1;
  m_bSameDisposal = m_bSameDelay = m_bSameTransparent = m_bSameTransColor = 1;
}

// Shows the first selected frame's values and, with several frames, blanks those on which another
// frame differs. The commit handlers read the flags set here to tell a field left blank for mixed
// values from one the user emptied.
void CFramePropPage::LoadFromSelection() {
  if (!m_pView || !m_pDoc) return;
  // Disabling the focused edit moves the focus, which must not commit half-loaded members.
  const QScopedValueRollback<bool> loading(m_bLoading, true);
  const std::vector<int> sel = Selection();
  SetSameFlags();
  // With nothing selected only the frame combo stays enabled.
  if (sel.empty()) {
    EmptyFields();
    EnablePageControls(FALSE, TRUE);
    UpdateData(FALSE);
    return;
  }
  EnablePageControls(TRUE, TRUE);
  const CGifFrame* f = m_pDoc->GetFrame(sel[0]);
  m_strWidth = QString::number(f->m_nWidth);
  m_strHeight = QString::number(f->m_nHeight);
  m_strLeft = QString::number(f->m_nLeft);
  m_strTop = QString::number(f->m_nTop);
  m_strDelay = QString::number(f->m_nDelay);
  m_strTransIndex = QString::number(f->m_nTransIndex);
  m_bTransparentCheck = f->m_bTransparent ? 1 : 0;
  m_nDisposalSel = static_cast<int>(f->m_nDisposal);
  if (sel.size() == 1) {
    // Items 0 and 1 are the undetermined and no-selection entries, so frame index 0 is item 2,
    // which SetFrameComboTexts labels with the number 1.
    m_nFrameSel = sel[0] + 2;
  } else {
    const RGBQUAD fColor = PaletteColor(f->m_hPalette, f->m_nTransIndex);
    for (std::size_t i = 1; i < sel.size(); ++i) {
      const CGifFrame* g = m_pDoc->GetFrame(sel[i]);
      if (g->m_nWidth != f->m_nWidth) m_bSameWidth = 0;
      if (g->m_nHeight != f->m_nHeight) m_bSameHeight = 0;
      if (g->m_nLeft != f->m_nLeft) m_bSameLeft = 0;
      if (g->m_nTop != f->m_nTop) m_bSameTop = 0;
      if (g->m_nDisposal != f->m_nDisposal) m_bSameDisposal = 0;
      if (g->m_nDelay != f->m_nDelay) m_bSameDelay = 0;
      // Both sides are reduced to true or false first, so two different nonzero values count as
      // equal.
      if ((g->m_bTransparent != 0) != (f->m_bTransparent != 0)) m_bSameTransparent = 0;
      // Index and colour must both match. Two frames with transparent index 5 still differ if
      // entry 5 is red in one palette and blue in the other.
      if (g->m_nTransIndex != f->m_nTransIndex ||
          !SameColor(PaletteColor(g->m_hPalette, g->m_nTransIndex), fColor))
        m_bSameTransColor = 0;
    }
    if (!m_bSameWidth) m_strWidth.clear();
    if (!m_bSameHeight) m_strHeight.clear();
    if (!m_bSameLeft) m_strLeft.clear();
    if (!m_bSameTop) m_strTop.clear();
    if (!m_bSameDelay) m_strDelay.clear();
    if (!m_bSameTransColor) m_strTransIndex.clear();
    if (!m_bSameDisposal) m_nDisposalSel = kDisposalItems;
    if (!m_bSameTransparent) m_bTransparentCheck = 0;
    // Several frames fit no single frame item, so the undetermined one is shown.
    m_nFrameSel = 0;
  }
  // The blank item must exist before UpdateData(FALSE) selects index 4, and must go again once the
  // frames agree. Testing the count keeps repeated loads from adding a second one or removing a
  // real choice.
  if (!m_bSameDisposal && m_pDisposalCombo->count() == kDisposalItems)
    m_pDisposalCombo->addItem(QString());
  if (m_bSameDisposal && m_pDisposalCombo->count() == kDisposalItems + 1)
    m_pDisposalCombo->removeItem(kDisposalItems);
  // When the frames agree, the index text still holds the first frame's index, and its palette
  // entry colours the swatch. Otherwise no single colour is right, and the swatch takes the button
  // face colour.
  if (m_bSameTransColor) {
    const RGBQUAD c = PaletteColor(f->m_hPalette, ReadNumber(m_strTransIndex));
    m_btnTransColor->m_crColor = RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
  } else {
    m_btnTransColor->m_crColor = GetSysColor(COLOR_BTNFACE);
  }
  // m_crColor is a plain field, so the repaint has to be requested.
  m_btnTransColor->update();
  // What was loaded counts as committed: leaving a field unchanged makes no undo step, and
  // cancelling returns to this state. For mixed frames the previous text is empty, so a typed
  // number counts as a change.
  m_strPrevLeft = m_strLeft;
  m_strPrevTop = m_strTop;
  m_strPrevDelay = m_strDelay;
  m_nPrevDisposalSel = m_nDisposalSel;
  UpdateData(FALSE);
}

// Rebuilds the list with two fixed items and one for each frame, so 5 frames give 7 items.
// Clearing loses the current choice; both callers restore it afterwards through UpdateData(FALSE).
void CFramePropPage::FillFrameCombo(int nCount) {
  m_pFrameCombo->clear();
  for (int i = 0; i < nCount + 2; ++i) m_pFrameCombo->addItem(QString());
  SetFrameComboTexts();
}

// Needs at least the two fixed items. Kept apart from filling so that a language change can rename
// the items without losing the choice.
void CFramePropPage::SetFrameComboTexts() {
  m_pFrameCombo->setItemText(0, LoadStringText(IDS_UNDETERMINED));
  m_pFrameCombo->setItemText(1, LoadStringText(IDS_NO_SELECTION));
  // The loaded text is a pattern whose %d becomes the frame number counted from 1; each item works
  // on a copy.
  const QString format = LoadStringText(IDS_PREVIEW_FRAME);
  for (int i = 2; i < m_pFrameCombo->count(); ++i)
    m_pFrameCombo->setItemText(i, QString(format).replace("%d", QString::number(i - 1)));
}

void CFramePropPage::OnLanguageChange() {
  // The frame choice's items only exist once a document filled them.
  if (m_pFrameCombo->count() >= 2) SetFrameComboTexts();
}

// Commits a margin or the delay to all selected frames. The flag picked below tells whether those
// frames shared one value, which decides what an empty field means.
void CFramePropPage::OnCommitEdit(int nId) {
  if (!m_pView || !m_pDoc) return;
  UpdateData(TRUE);
  QString& text = *EditText(nId);
  QString& prev = *PrevText(nId);
  int& same = nId == IDC_FRAME_LEFT  ? m_bSameLeft
              : nId == IDC_FRAME_TOP ? m_bSameTop
                                     : m_bSameDelay;
  // An empty field over mixed values means leave them as they are. If the frames agreed, the user
  // has emptied a known value, and the last committed text comes back.
  if (text.isEmpty()) {
    if (same) {
      text = prev;
      UpdateData(FALSE);
    }
    return;
  }
  int value = ReadNumber(text);
  if (nId == IDC_FRAME_DELAY) {
    // A delay of 70000 becomes 65535 and a negative one 0. This comes before the comparison below,
    // so a value cut to the one already committed makes no undo step.
    const int limited = std::clamp(value, 0, kDelayMax);
    if (limited != value) {
      value = limited;
      text = QString::number(value);
      UpdateData(FALSE);
    }
  }
  if (text != prev) {
    std::vector<int> sel = Selection();
    const int n = static_cast<int>(sel.size());
    // The undo record is taken before the frames change. If it fails, the previous text stays as
    // it was, so the next commit tries again.
    if (!m_pView->PushUndo(UNDO_FRAME_PROPS, n, sel.data())) return;
    m_pView->StoreSelection();
    if (nId == IDC_FRAME_LEFT) {
      m_pDoc->SetFramesLeft(sel.data(), n, value, TRUE);
    } else if (nId == IDC_FRAME_TOP) {
      m_pDoc->SetFramesTop(sel.data(), n, value, TRUE);
    } else {
      m_pDoc->SetFramesDelay(sel.data(), n, value);
    }
    prev = text;
    m_pDoc->SetModifiedFlag();
    // The margins change where a frame is drawn, so the preview is told to repaint; a new delay
    // changes no pixels and sends nothing.
    if (nId != IDC_FRAME_DELAY) m_pView->NotifyPreview(WM_PREVIEW_SETTING, PREVIEW_SET_REPAINT, 0);
  }
  // The selected frames now share this value, so emptying the field later restores it instead of
  // being taken as mixed.
  same = 1;
}

void CFramePropPage::OnCommitDisposal() {
  if (!m_pView || !m_pDoc) return;
  UpdateData(TRUE);
  // Neither -1 nor the blank item at index 4 is a disposal value, so they never reach the
  // document.
  if (m_nDisposalSel >= 0 && m_nDisposalSel != kDisposalItems) {
    std::vector<int> sel = Selection();
    const int n = static_cast<int>(sel.size());
    if (!m_pView->PushUndo(UNDO_FRAME_PROPS, n, sel.data())) return;
    m_pView->StoreSelection();
    m_pDoc->SetFramesDisposal(sel.data(), n, m_nDisposalSel);
    m_nPrevDisposalSel = m_nDisposalSel;
    m_bSameDisposal = 1;
    // The frames agree now, so the blank item goes. It is the last one, and the chosen index below
    // it does not move.
    if (m_pDisposalCombo->count() == kDisposalItems + 1)
      m_pDisposalCombo->removeItem(kDisposalItems);
    m_pDoc->SetModifiedFlag();
  } else if (m_bSameDisposal) {
    m_nDisposalSel = m_nPrevDisposalSel;
    UpdateData(FALSE);
  }
}

// Gives all selected frames the state of the box. Mixed frames show it unchecked, so the first
// click makes them all transparent.
void CFramePropPage::OnCommitTransparent() {
  if (!m_pView || !m_pDoc) return;
  UpdateData(TRUE);
  std::vector<int> sel = Selection();
  const int n = static_cast<int>(sel.size());
  if (!m_pView->PushUndo(UNDO_FRAME_PROPS, n, sel.data())) return;
  m_pView->StoreSelection();
  m_pDoc->SetFramesTransparent(sel.data(), n, m_bTransparentCheck, TRUE);
  m_pDoc->SetModifiedFlag();
}

void CFramePropPage::OnFrameChoice() {
  if (!m_pView || !m_pDoc) return;
  UpdateData(TRUE);
  // Item 0 only reports a mixed selection and cannot be chosen; picking it puts the earlier item
  // back.
  if (m_nFrameSel != 0) {
    m_pView->SelectFromFrameCombo(m_nFrameSel);
    // The reload sets m_nFrameSel from the selection the view really has, and only then is it kept
    // as the item to return to.
    LoadFromSelection();
    m_nPrevFrameSel = m_nFrameSel;
  } else {
    m_nFrameSel = m_nPrevFrameSel;
    UpdateData(FALSE);
  }
}

// Applies one arrow step to all selected frames. The sum is formed in 64 bits, and a step past
// either end is dropped before an undo record is made: a delay of 65535 does not go to 65536.
void CFramePropPage::OnSpin(int nId, int nPos, int nDelta) {
  if (!m_pView || !m_pDoc) return;
  const CUpDownCtrl* spin = static_cast<CUpDownCtrl*>(GetDlgItem(nId));
  const long long next = static_cast<long long>(nPos) + nDelta;
  if (next < spin->GetLower() || next > spin->GetUpper()) return;
  const int value = static_cast<int>(next);
  std::vector<int> sel = Selection();
  const int n = static_cast<int>(sel.size());
  if (!m_pView->PushUndo(UNDO_FRAME_PROPS, n, sel.data())) return;
  if (nId == IDC_FRAME_DELAY_SPIN) {
    m_pDoc->SetFramesDelay(sel.data(), n, value);
    // Keeping the previous text in step means a later commit of the same number makes no second
    // undo step. The delay ends here, since it moves nothing that needs the selection stored or
    // the preview repainted.
    m_strPrevDelay = QString::number(value);
    return;
  }
  m_pView->StoreSelection();
  if (nId == IDC_FRAME_LEFT_SPIN) {
    m_pDoc->SetFramesLeft(sel.data(), n, value, TRUE);
    m_strPrevLeft = QString::number(value);
  } else {
    m_pDoc->SetFramesTop(sel.data(), n, value, TRUE);
    m_strPrevTop = QString::number(value);
  }
  m_pView->NotifyPreview(WM_PREVIEW_SETTING, PREVIEW_SET_REPAINT, 0);
}

// The combos have no bound text pair, so their current items are noted when they get the focus.
// OnCommitDisposal, OnFrameChoice and OnCancel go back to these.
void CFramePropPage::OnChildSetFocus(int nId) {
  CPropPage::OnChildSetFocus(nId);
  if (nId == IDC_FRAME_DISPOSAL) {
    m_nPrevDisposalSel = m_pDisposalCombo->currentIndex();
  } else if (nId == IDC_FRAME_COMBO) {
    m_nPrevFrameSel = m_pFrameCombo->currentIndex();
  }
}

// Commits the focused control through the handler its own event uses; other controls do nothing.
void CFramePropPage::OnOK() {
  const int id = FocusedChildId();
  if (EditText(id)) {
    OnCommitEdit(id);
  } else if (id == IDC_FRAME_TRANSPARENT) {
    OnCommitTransparent();
  } else if (id == IDC_FRAME_DISPOSAL) {
    OnCommitDisposal();
  } else if (id == IDC_FRAME_COMBO) {
    OnFrameChoice();
  }
}

// Restores the focused field's last committed value in the members and shows the members again.
// The document is not changed.
void CFramePropPage::OnCancel() {
  const int id = FocusedChildId();
  if (!id) return;
  if (EditText(id)) {
    *EditText(id) = *PrevText(id);
  } else if (id == IDC_FRAME_DISPOSAL) {
    m_nDisposalSel = m_nPrevDisposalSel;
  }
  UpdateData(FALSE);
}

// Returns the page to its unbound state. The view and document pointers stay set until the end, so
// it is the loading flag that keeps focus changes from committing the emptied fields while the
// controls are disabled.
void CFramePropPage::Detach() {
  const QScopedValueRollback<bool> loading(m_bLoading, true);
  EmptyFields();
  m_strPrevLeft.clear();
  m_strPrevTop.clear();
  m_strPrevDelay.clear();
  m_nPrevDisposalSel = -1;
  m_nPrevFrameSel = 1;
  SetSameFlags();
  // With the list empty, the item index 1 set by EmptyFields does not fit, and UpdateData(FALSE)
  // shows no choice.
  m_pFrameCombo->clear();
  if (m_pDisposalCombo->count() == kDisposalItems + 1) m_pDisposalCombo->removeItem(kDisposalItems);
  m_btnTransColor->m_crColor = 0;
  m_btnTransColor->update();
  EnablePageControls(FALSE, FALSE);
  UpdateData(FALSE);
  m_pView = nullptr;
  m_pDoc = nullptr;
}

// Binds the page to a view, reloads it and releases it. Refresh and detach act only for the bound
// view, so a late message from an earlier one has no effect. The frame-list message reads wParam
// and does not use the view pointer.
LRESULT CFramePropPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  auto* view = reinterpret_cast<CGifViewerView*>(lParam);
  switch (message) {
    case WM_FRAMEPAGE_ATTACH:
      if (!view || view == m_pView) return 0;
      m_pView = view;
      m_pDoc = view->GetDocument();
      LoadFromSelection();
      FillFrameCombo(m_pDoc->GetFrameCount());
      // The load above ran while the new list was not there yet. With frame index 3 selected,
      // m_nFrameSel is 5; once 10 frames have given 12 items, this call can show it.
      UpdateData(FALSE);
      return 0;
    case WM_FRAMEPAGE_REFRESH:
      if (view && view == m_pView) LoadFromSelection();
      return 0;
    case WM_FRAMEPAGE_DETACH:
      if (view && view == m_pView) Detach();
      return 0;
    case WM_FRAMEPAGE_FRAMELIST: {
      if (!m_pView || !m_pDoc) return 0;
      // A nonzero wParam is the frame count to show; zero means ask the document.
      const int count = wParam ? static_cast<int>(wParam) : m_pDoc->GetFrameCount();
      // Item texts depend only on their position, so a list of the right length needs no rebuild.
      if (m_pFrameCombo->count() == count + 2) return 0;
      FillFrameCombo(count);
      // Filling the list dropped the choice, and the load selects the matching item again.
      LoadFromSelection();
      return 0;
    }
    default:
      return CPropPage::WindowProc(message, wParam, lParam);
  }
}
