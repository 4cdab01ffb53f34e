// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/anim_prop_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <algorithm>

#include "model/gif_viewer_doc.h"
#include "platform/framework/private_messages.h"
#include "platform/ui/up_down.h"
#include "view/undo/undo_record.h"
#include "view/view.h"

namespace {

// Template 3619 with the comment below the options; widths and gaps in dialog units.
constexpr int kTemplateId = 3619;
constexpr int kFieldWidthDu = 38, kCommentWidthDu = 104, kGroupGapDu = 10;
// The arrows step only inside this range. Typed values go through OnCommitEdit, which has its own,
// higher limits.
constexpr int kSpinMin = 1, kSpinMax = 32767;
// What the file can hold: 16-bit canvas sizes, and a loop count (the repeat count less one)
// of 16 bits. Larger typed values are cut to these and shown so.
constexpr int kCanvasMax = 65535;
constexpr int kRepeatCountMax = 65536;

}  // namespace

CAnimPropPage::CAnimPropPage(QWidget* parent) : CPropPage(kTemplateId, parent) {
  BuildControls();
}

// Creates the controls, lays them out, then binds the edits and connects the check boxes.
// BindEditText gives each edit a current text and a last committed text; OnCommitEdit, OnOK and
// OnCancel reach the pair by control id through EditText and PrevText, so an edit added here needs
// its binding too.
void CAnimPropPage::BuildControls() {
  auto* widthLabel =
      AddControl(IDC_ANIM_WIDTH_LABEL, m_texts.Text(new QLabel(this), QT_TR_NOOP("宽度:")));
  m_pWidthEdit = AddEdit(IDC_ANIM_WIDTH, false);
  m_pWidthSpin = AddUpDown(IDC_ANIM_WIDTH_SPIN, IDC_ANIM_WIDTH, kSpinMin, kSpinMax);
  auto* heightLabel =
      AddControl(IDC_ANIM_HEIGHT_LABEL, m_texts.Text(new QLabel(this), QT_TR_NOOP("高度:")));
  m_pHeightEdit = AddEdit(IDC_ANIM_HEIGHT, false);
  m_pHeightSpin = AddUpDown(IDC_ANIM_HEIGHT_SPIN, IDC_ANIM_HEIGHT, kSpinMin, kSpinMax);
  auto* framesLabel =
      AddControl(IDC_ANIM_FRAMES_LABEL, m_texts.Text(new QLabel(this), QT_TR_NOOP("帧数:")));
  m_pFrameCountText = AddControl(IDC_ANIM_FRAME_COUNT, new QLabel(this));
  m_pFrameCountText->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  m_pFrameCountText->setFixedWidth(DluToPixelsX(this, kFieldWidthDu));

  auto* options =
      AddControl(IDC_ANIM_OPTIONS, m_texts.Text(new QGroupBox(this), QT_TR_NOOP("选项")));
  m_pRepeatCheck =
      AddControl(IDC_ANIM_REPEAT, m_texts.Text(new QCheckBox(options), QT_TR_NOOP("重复")));
  m_pLoopForeverCheck = AddControl(IDC_ANIM_LOOP_FOREVER,
                                   m_texts.Text(new QCheckBox(options), QT_TR_NOOP("始终循环")));
  auto* countLabel =
      AddControl(IDC_ANIM_COUNT_LABEL, m_texts.Text(new QLabel(options), QT_TR_NOOP("重复:")));
  m_pCountEdit = AddEdit(IDC_ANIM_REPEAT_COUNT, false);
  m_pCountSpin = AddUpDown(IDC_ANIM_COUNT_SPIN, IDC_ANIM_REPEAT_COUNT, kSpinMin, kSpinMax);
  auto* commentLabel =
      AddControl(IDC_ANIM_COMMENT_LABEL, m_texts.Text(new QLabel(this), QT_TR_NOOP("注释:")));
  m_pCommentEdit = AddControl(IDC_ANIM_COMMENT, new QLineEdit(this));
  m_pCommentEdit->setMinimumWidth(DluToPixelsX(this, kCommentWidthDu));

  QGridLayout* grid = MakeGrid(this);
  grid->addWidget(widthLabel, 0, 0);
  grid->addWidget(SpinField(IDC_ANIM_WIDTH, IDC_ANIM_WIDTH_SPIN, kFieldWidthDu), 0, 1);
  grid->addWidget(heightLabel, 1, 0);
  grid->addWidget(SpinField(IDC_ANIM_HEIGHT, IDC_ANIM_HEIGHT_SPIN, kFieldWidthDu), 1, 1);
  grid->setRowMinimumHeight(2, DluToPixelsY(this, kGroupGapDu));
  grid->addWidget(framesLabel, 3, 0);
  grid->addWidget(m_pFrameCountText, 3, 1);
  grid->setRowMinimumHeight(4, DluToPixelsY(this, kGroupGapDu));
  grid->addWidget(options, 5, 0, 1, 3);
  grid->addWidget(commentLabel, 6, 0, 1, 3);
  grid->addWidget(m_pCommentEdit, 7, 0, 1, 3);
  grid->setRowStretch(8, 1);
  KeepFieldsNarrow(grid);

  QGridLayout* inner = MakeGrid(options);
  inner->addWidget(m_pRepeatCheck, 0, 0, 1, 2);
  inner->addWidget(m_pLoopForeverCheck, 1, 0, 1, 2);
  inner->addWidget(countLabel, 2, 0);
  QWidget* count = SpinField(IDC_ANIM_REPEAT_COUNT, IDC_ANIM_COUNT_SPIN, kFieldWidthDu);
  // Inside the group box the count field is disabled along with the box.
  count->setParent(options);
  inner->addWidget(count, 2, 1);
  KeepFieldsNarrow(inner);

  BindEditText(IDC_ANIM_WIDTH, &m_strCanvasWidth, &m_strPrevCanvasWidth);
  BindEditText(IDC_ANIM_HEIGHT, &m_strCanvasHeight, &m_strPrevCanvasHeight);
  BindEditText(IDC_ANIM_REPEAT_COUNT, &m_strRepeatCount, &m_strPrevRepeatCount);
  BindEditText(IDC_ANIM_COMMENT, &m_strComment, &m_strPrevComment);
  // clicked comes from the user's action and not from setChecked, so UpdateData(FALSE) can set the
  // boxes without making an undo step.
  connect(m_pRepeatCheck, &QCheckBox::clicked, this, [this] { OnRepeatClicked(); });
  connect(m_pLoopForeverCheck, &QCheckBox::clicked, this, [this] { OnLoopForeverClicked(); });
  UpdateData(FALSE);
}

// Switches the whole page, then narrows the loop controls to what the check members allow.
// m_bRepeatCheck and m_bLoopForeverCheck must therefore be current before a call with TRUE.
void CAnimPropPage::EnableAnimControls(BOOL bEnable) {
  m_bControlsEnabled = bEnable;
  for (int id :
       {IDC_ANIM_WIDTH_LABEL, IDC_ANIM_WIDTH_SPIN, IDC_ANIM_HEIGHT_LABEL, IDC_ANIM_HEIGHT_SPIN,
        IDC_ANIM_FRAMES_LABEL, IDC_ANIM_OPTIONS, IDC_ANIM_WIDTH, IDC_ANIM_HEIGHT, IDC_ANIM_REPEAT,
        IDC_ANIM_LOOP_FOREVER, IDC_ANIM_REPEAT_COUNT, IDC_ANIM_COUNT_LABEL, IDC_ANIM_COUNT_SPIN,
        IDC_ANIM_COMMENT_LABEL, IDC_ANIM_COMMENT})
    EnableDlgItem(id, bEnable);
  if (!bEnable) return;
  // Repeat off leaves neither loop-forever nor the count usable. Repeat on with loop-forever on
  // locks only the count, so the user can still clear loop-forever.
  if (!m_bRepeatCheck) {
    EnableDlgItem(IDC_ANIM_LOOP_FOREVER, false);
    EnableCountControls(false);
  } else if (m_bLoopForeverCheck) {
    EnableCountControls(false);
  }
}

void CAnimPropPage::EnableCountControls(bool bEnable) {
  for (int id : {IDC_ANIM_REPEAT_COUNT, IDC_ANIM_COUNT_LABEL, IDC_ANIM_COUNT_SPIN})
    EnableDlgItem(id, bEnable);
}

// TRUE copies the controls into the members, FALSE the members into the controls. The frame count
// goes only outwards, as the user cannot edit it. The m_strPrev members are left alone, so after a
// TRUE call they still hold the values to compare with or return to.
void CAnimPropPage::UpdateData(BOOL bSaveAndValidate) {
  if (bSaveAndValidate) {
    m_bRepeatCheck = m_pRepeatCheck->isChecked() ? 1 : 0;
    m_bLoopForeverCheck = m_pLoopForeverCheck->isChecked() ? 1 : 0;
    m_strCanvasHeight = m_pHeightEdit->text();
    m_strCanvasWidth = m_pWidthEdit->text();
    m_strRepeatCount = m_pCountEdit->text();
    m_strComment = m_pCommentEdit->text();
    return;
  }
  m_pRepeatCheck->setChecked(m_bRepeatCheck != 0);
  m_pLoopForeverCheck->setChecked(m_bLoopForeverCheck != 0);
  m_pFrameCountText->setText(m_strFrameCount);
  m_pHeightEdit->setText(m_strCanvasHeight);
  m_pWidthEdit->setText(m_strCanvasWidth);
  m_pCountEdit->setText(m_strRepeatCount);
  m_pCommentEdit->setText(m_strComment);
}

void CAnimPropPage::LoadFromDocument() {
  if (!m_pDoc) return;
  // The flag stays set until the function returns, so a focus change caused by enabling or filling
  // controls does not commit half-loaded members.
  const QScopedValueRollback<bool> loading(m_bLoading, true);
  m_strCanvasWidth = QString::number(m_pDoc->m_nScreenWidth);
  m_strCanvasHeight = QString::number(m_pDoc->m_nScreenHeight);
  m_bRepeatCheck = m_pDoc->m_bRepeat ? 1 : 0;
  m_bLoopForeverCheck = m_pDoc->m_bLoopForever ? 1 : 0;
  m_strRepeatCount = QString::number(m_pDoc->m_nRepeatCount);
  m_strFrameCount = QString::number(m_pDoc->GetFrameCount());
  m_strComment = QString::fromStdString(m_pDoc->GetComment());
  // Text and previous text start equal, so CommitComment writes nothing until the user edits the
  // comment.
  m_strPrevComment = m_strComment;
  // Comes after the check members are loaded, because it reads them to decide which loop controls
  // stay disabled.
  EnableAnimControls(TRUE);
  UpdateData(FALSE);
}

// Records the animation settings for undo and must run before the document changes, while the old
// values are still there. The callers give up their change when it returns FALSE. The settings
// belong to no single frame, so index 0 is passed as the one entry of the list.
BOOL CAnimPropPage::Snapshot() {
  const int first = 0;
  return m_pView->PushUndo(UNDO_ANIM_PROPS, 1, &first);
}

// Expects a bound view and document, a value already checked against its limits, and a Snapshot
// already taken. nId is the id of an edit, not of its arrows; any id other than width and height
// is taken as the repeat count.
void CAnimPropPage::Apply(int nId, int nValue) {
  switch (nId) {
    case IDC_ANIM_WIDTH:
      // The selection is stored while the canvas still has its old size.
      m_pView->StoreSelection();
      m_pDoc->SetScreenWidth(nValue, TRUE);
      m_pView->NotifyPreview(WM_PREVIEW_SETTING, PREVIEW_SET_CANVAS_WIDTH, nValue);
      break;
    case IDC_ANIM_HEIGHT:
      m_pView->StoreSelection();
      m_pDoc->SetScreenHeight(nValue, TRUE);
      m_pView->NotifyPreview(WM_PREVIEW_SETTING, PREVIEW_SET_CANVAS_HEIGHT, nValue);
      break;
    default:
      m_pDoc->m_nRepeatCount = nValue;
      m_pView->NotifyPreview(WM_PREVIEW_SETTING, PREVIEW_SET_REPEAT_COUNT, nValue);
      break;
  }
  m_pDoc->SetModifiedFlag();
}

void CAnimPropPage::CommitComment() {
  if (m_strComment == m_strPrevComment) return;
  if (!Snapshot()) return;
  // Updated only once the undo record exists. If Snapshot fails, the two texts still differ and
  // the next commit tries again.
  m_strPrevComment = m_strComment;
  // Only an edited comment is written anew: one the user never touched keeps its bytes, even
  // those that are no UTF-8.
  m_pDoc->SetComment(m_strComment.toStdString());
}

// Commits one edit: read the controls, repair the typed number, stop if nothing changed, take the
// undo record, then store. The comment has no number to check and takes its own path.
void CAnimPropPage::OnCommitEdit(int nId) {
  if (!m_pView || !m_pDoc) return;
  // Reads all the controls, not just the edit, so m_bRepeatCheck below is current as well.
  UpdateData(TRUE);
  if (nId == IDC_ANIM_COMMENT) {
    CommitComment();
    return;
  }
  QString& text = *EditText(nId);
  QString& prev = *PrevText(nId);
  int value = ReadNumber(text);
  // Zero and negative numbers are no valid size or count, so the last committed text comes back
  // and the document stays as it is.
  if (value <= 0) {
    text = prev;
    UpdateData(FALSE);
    return;
  }
  const int limit = nId == IDC_ANIM_REPEAT_COUNT ? kRepeatCountMax : kCanvasMax;
  // The cut comes before the comparison with the previous text. A width typed as 70000 becomes
  // 65535, and if 65535 was already committed no undo step is made. The same 70000 typed as a
  // repeat count becomes 65536.
  if (value > limit) {
    value = limit;
    text = QString::number(value);
    UpdateData(FALSE);
  }
  if (text == prev) return;
  if (!Snapshot()) return;
  prev = text;
  // The count is still kept in the document while repeat is off; OnRepeatClicked sends it to the
  // preview when repeat is turned on again.
  if (nId == IDC_ANIM_REPEAT_COUNT && !m_bRepeatCheck) {
    // The preview plays once while repeat is off, whatever the count says.
    m_pDoc->m_nRepeatCount = value;
    m_pView->NotifyPreview(WM_PREVIEW_SETTING, PREVIEW_SET_REPEAT_COUNT, 1);
    m_pDoc->SetModifiedFlag();
    return;
  }
  Apply(nId, value);
}

// Stores the repeat flag and sends the preview the flag and the count in one message. The
// document's loop-forever flag and count are not touched, so they apply again when repeat comes
// back.
void CAnimPropPage::OnRepeatClicked() {
  if (!m_pView || !m_pDoc) return;
  UpdateData(TRUE);
  if (!Snapshot()) return;
  m_pDoc->m_bRepeat = m_bRepeatCheck;
  EnableDlgItem(IDC_ANIM_LOOP_FOREVER, m_bRepeatCheck != 0);
  // The count matters only for a limited number of repeats: repeat on and loop-forever off.
  EnableCountControls(m_bRepeatCheck && !m_bLoopForeverCheck);
  // The low word holds 16 bits; the largest count the file keeps is one more than that.
  const int count = m_bRepeatCheck ? std::min(ReadNumber(m_strRepeatCount), 0xFFFF) : 1;
  // With repeat off this packs a cleared forever flag and a count of 1, whatever the other
  // controls hold. With repeat on and a count of 65536, the packed count is 65535.
  m_pView->NotifyPreview(WM_PREVIEW_SETTING, PREVIEW_SET_LOOP,
                         MakePreviewLoopValue(m_bRepeatCheck && m_bLoopForeverCheck, count));
  m_pDoc->SetModifiedFlag();
}

void CAnimPropPage::OnLoopForeverClicked() {
  if (!m_pView || !m_pDoc) return;
  UpdateData(TRUE);
  if (!Snapshot()) return;
  m_pDoc->m_bLoopForever = m_bLoopForeverCheck;
  // Repeat need not be tested here: this box is disabled while repeat is off, so a click means
  // repeat is on.
  EnableCountControls(!m_bLoopForeverCheck);
  m_pView->NotifyPreview(WM_PREVIEW_SETTING, PREVIEW_SET_LOOP_FOREVER,
                         m_bRepeatCheck && m_bLoopForeverCheck ? 1 : 0);
  m_pDoc->SetModifiedFlag();
}

// Handles one arrow step. nId is the up-down control, nPos its position before the step and nDelta
// the change.
void CAnimPropPage::OnSpin(int nId, int nPos, int nDelta) {
  if (!m_pView || !m_pDoc) return;
  const auto* spin = static_cast<CUpDownCtrl*>(GetDlgItem(nId));
  // The sum is formed in 64 bits so that it cannot overflow. At the upper end 32767 + 1 gives
  // 32768, which is refused before an undo record is made.
  const long long next = static_cast<long long>(nPos) + nDelta;
  if (next < spin->GetLower() || next > spin->GetUpper()) return;
  if (!Snapshot()) return;
  const int value = static_cast<int>(next);
  // PrevText and Apply work with edit ids, so the arrows' id is turned into that of the edit
  // beside them, for example 1097 into 1026. Moving the previous text along means a later commit
  // of the same number finds no change and adds no second undo step.
  const int edit = spin->GetBuddy()->property("ctrlId").toInt();
  *PrevText(edit) = QString::number(value);
  Apply(edit, value);
}

// Commits the control that has the focus through the same handler its own event uses. Other
// controls, or no focus on the page, do nothing.
void CAnimPropPage::OnOK() {
  const int id = FocusedChildId();
  if (EditText(id)) {
    OnCommitEdit(id);
  } else if (id == IDC_ANIM_LOOP_FOREVER) {
    OnLoopForeverClicked();
  } else if (id == IDC_ANIM_REPEAT) {
    OnRepeatClicked();
  }
}

// Puts the last committed text back into the focused edit, then rewrites the controls from the
// members. The document is not touched, since an uncommitted text never reached it.
void CAnimPropPage::OnCancel() {
  const int id = FocusedChildId();
  if (!id) return;
  if (QString* text = EditText(id)) *text = *PrevText(id);
  UpdateData(FALSE);
}

// Binds the page to a view and releases it. The three page messages carry the view in lParam; for
// other messages the cast pointer is not used and the base class gets the original arguments.
LRESULT CAnimPropPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  auto* view = reinterpret_cast<CGifViewerView*>(lParam);
  switch (message) {
    case WM_ANIMPAGE_ATTACH:
      // A repeated attach of the bound view is ignored, so it does not overwrite text being typed.
      if (!view || view == m_pView) return 0;
      m_pView = view;
      m_pDoc = view->GetDocument();
      LoadFromDocument();
      return 0;
    case WM_ANIMPAGE_REFRESH:
      if (view && view == m_pView) LoadFromDocument();
      return 0;
    case WM_ANIMPAGE_DETACH:
      // Only the bound view can release the page. If another view has attached meanwhile, a late
      // detach from the earlier one leaves the new binding alone.
      if (view && view == m_pView) {
        const QScopedValueRollback<bool> loading(m_bLoading, true);
        m_strFrameCount.clear();
        m_strCanvasHeight.clear();
        m_strCanvasWidth.clear();
        m_strRepeatCount.clear();
        m_strPrevCanvasHeight.clear();
        m_strPrevCanvasWidth.clear();
        m_strPrevRepeatCount.clear();
        m_strComment.clear();
        m_strPrevComment.clear();
        m_bRepeatCheck = m_bLoopForeverCheck = 0;
        // The pointers are dropped before the controls are disabled, so a handler set off by the
        // moving focus returns at its null check.
        m_pView = nullptr;
        m_pDoc = nullptr;
        EnableAnimControls(FALSE);
        UpdateData(FALSE);
      }
      return 0;
    default:
      return CPropPage::WindowProc(message, wParam, lParam);
  }
}
