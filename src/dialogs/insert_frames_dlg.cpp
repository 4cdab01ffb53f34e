// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/insert_frames_dlg.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/open_file_dlg.h"
#include "platform/framework/ui_services.h"
#include "platform/ui/dialog_units.h"
#include "platform/ui/help_key.h"
#include "platform/ui/strings.h"
#include "res/string_ids.h"

namespace {

// The template's size and spacing, in dialog units: a list on the left, the buttons in a column
// on the right, OK and Cancel at its foot.
constexpr int kTemplateWidth = 242, kTemplateHeight = 172;
// kMarginDu also serves as the space between the list and the button column. kGroupGapDu sets Add
// and Remove apart from Up and Down, on top of the layout's own spacing.
constexpr int kMarginDu = 7, kButtonWidthDu = 50, kButtonGapDu = 4, kGroupGapDu = 10;

constexpr DWORD kHelpContext = kHelpContextBase + 142;

// The default m_addPrompt. OnAdd goes through the member, so a prompt given to SetAddPrompt
// replaces the modal run.
int RunAddDialog(COpenFileDlg& dlg) {
  return dlg.DoModal();
}

}  // namespace

// Button states are not computed here; that waits for OnInitDialog, which DoModal runs first.
CInsertFramesDlg::CInsertFramesDlg(QWidget* pParent) : QDialog(pParent), m_addPrompt(RunAddDialog) {
  m_texts.Title(this, QT_TR_NOOP("插入帧"));
  SetHelpContext(this, kHelpContext);
  BuildControls();
}

CInsertFramesDlg::~CInsertFramesDlg() = default;

void CInsertFramesDlg::BuildControls() {
  auto* label = m_texts.Text(new QLabel(this), QT_TR_NOOP("插入文件:"));
  m_pList = new QListWidget(this);
  m_pList->setObjectName(QStringLiteral("list%1").arg(IDC_INSERT_LIST));
  // Extended selection allows gaps between the selected rows, so the move handlers have to check
  // for one block.
  m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Sorting would break the rule that row i shows m_arrFiles[i].
  m_pList->setSortingEnabled(false);
  m_pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  label->setBuddy(m_pList);

  auto button = [&](const char* text) {
    auto* b = m_texts.Text(new QPushButton(this), text);
    b->setMinimumWidth(DluToPixelsX(this, kButtonWidthDu));
    // Push buttons in a QDialog are auto-default unless told otherwise, and a focused one would
    // then take Enter away from OK.
    b->setAutoDefault(false);
    return b;
  };
  m_pAdd = button(QT_TR_NOOP("添加(&A)..."));
  m_pRemove = button(QT_TR_NOOP("删除(&R)"));
  m_pUp = button(QT_TR_NOOP("上移(&U)"));
  m_pDown = button(QT_TR_NOOP("下移(&D)"));
  m_pOK = button(QT_TR_NOOP("确定(&O)"));
  m_pOK->setDefault(true);
  m_pCancel = button(QT_TR_NOOP("取消"));

  auto* buttons = new QVBoxLayout;
  buttons->setSpacing(DluToPixelsY(this, kButtonGapDu));
  buttons->addWidget(m_pAdd);
  buttons->addWidget(m_pRemove);
  buttons->addSpacing(DluToPixelsY(this, kGroupGapDu));
  buttons->addWidget(m_pUp);
  buttons->addWidget(m_pDown);
  buttons->addStretch(1);
  buttons->addWidget(m_pOK);
  buttons->addWidget(m_pCancel);
  auto* grid = new QGridLayout(this);
  const int margin = DluToPixelsX(this, kMarginDu);
  grid->setContentsMargins(margin, margin, margin, margin);
  grid->setHorizontalSpacing(margin);
  grid->addWidget(label, 0, 0);
  grid->addWidget(m_pList, 1, 0);
  grid->addLayout(buttons, 1, 1);
  grid->setColumnStretch(0, 1);
  grid->setRowStretch(1, 1);
  // The size hint wins where translated texts need more room than the template gives.
  resize(DialogUnitsToPixels(this, QSize(kTemplateWidth, kTemplateHeight)).expandedTo(sizeHint()));

  connect(m_pAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
  connect(m_pRemove, &QPushButton::clicked, this, [this] { OnRemove(); });
  connect(m_pUp, &QPushButton::clicked, this, [this] { OnMoveUp(); });
  connect(m_pDown, &QPushButton::clicked, this, [this] { OnMoveDown(); });
  connect(m_pOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_pList, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
}

// Qt sends LanguageChange when a translator is installed or removed; the texts registered through
// m_texts are then set again.
void CInsertFramesDlg::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) m_texts.Retranslate();
  QDialog::changeEvent(event);
}

// The guard makes repeated calls harmless: a caller may run this before DoModal, which calls it
// every time.
BOOL CInsertFramesDlg::OnInitDialog() {
  if (!m_bInitialised) {
    m_bInitialised = true;
    UpdateButtons();
  }
  return TRUE;
}

// Closing by Escape also ends as IDCANCEL. Cancelling does not undo edits to m_arrFiles.
int CInsertFramesDlg::DoModal() {
  OnInitDialog();
  return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// The result is in ascending order, which IsSelContiguous and OnRemove both rely on.
std::vector<int> CInsertFramesDlg::GetSelIndices() const {
  std::vector<int> indices;
  for (int i = 0; i < m_pList->count(); ++i)
    if (m_pList->item(i)->isSelected()) indices.push_back(i);
  return indices;
}

int CInsertFramesDlg::GetFirstSel() const {
  for (int i = 0; i < m_pList->count(); ++i)
    if (m_pList->item(i)->isSelected()) return i;
  return -1;
}

BOOL CInsertFramesDlg::IsSelContiguous() const {
  const std::vector<int> sel = GetSelIndices();
  if (sel.size() <= 1) return static_cast<BOOL>(sel.size());
  // The rows are sorted and distinct, so a block spans exactly as many rows as it has: 2, 3, 4
  // gives 4 - 2 + 1 = 3, while 2, 4 gives 3 against a size of 2.
  return sel.back() - sel.front() + 1 == static_cast<int>(sel.size());
}

void CInsertFramesDlg::AddFile(const QString& path) {
  m_pList->addItem(path);
  m_arrFiles.append(path);
}

void CInsertFramesDlg::OnAdd() {
  COpenFileDlg dlg(TRUE, QString(), QString(),
                   OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY,
                   LoadStringText(IDS_FILE_FILTER), nullptr);
  dlg.setWindowTitle(LoadStringText(IDS_INSERT_FRAMES_TITLE));
  const QStringList filters = dlg.nameFilters();
  // m_nFilterIndex counts from 1, the filter list from 0. An index out of range leaves the
  // dialog's own choice.
  if (m_nFilterIndex >= 1 && m_nFilterIndex <= filters.size())
    dlg.selectNameFilter(filters[m_nFilterIndex - 1]);
  // Cancelling keeps both the files and the remembered filter.
  if (m_addPrompt(dlg) != IDOK) return;
  const int chosen = static_cast<int>(filters.indexOf(dlg.selectedNameFilter()));
  if (chosen >= 0) m_nFilterIndex = chosen + 1;
  // Paths are appended in the order given, and a path already in the list is added again.
  for (const QString& path : dlg.GetPathNames()) AddFile(path);
  UpdateButtons();
}

void CInsertFramesDlg::OnRemove() {
  const std::vector<int> sel = GetSelIndices();
  if (sel.empty()) return;
  for (std::size_t k = 0; k < sel.size(); ++k) {
    // Each removal moves the later rows up by one, so the k-th row is now k places higher: rows 1,
    // 3, 4 are removed at 1, 2, 2.
    const int at = sel[k] - static_cast<int>(k);
    m_arrFiles.removeAt(at);
    // takeItem hands the item over to the caller, so it must be deleted here.
    delete m_pList->takeItem(at);
  }
  m_pList->clearSelection();
  UpdateButtons();
}

// Only the texts change places; the items, and with them the selection, stay in their rows. The
// move handlers therefore call SelectRange afterwards.
void CInsertFramesDlg::SwapItems(int a, int b) {
  m_arrFiles.swapItemsAt(a, b);
  m_pList->item(a)->setText(m_arrFiles[a]);
  m_pList->item(b)->setText(m_arrFiles[b]);
}

void CInsertFramesDlg::SelectRange(int first, int last) {
  // Without the blocker each row changed would fire itemSelectionChanged on a half-made selection.
  // The callers run UpdateButtons themselves.
  const QSignalBlocker block(m_pList);
  for (int i = 0; i < m_pList->count(); ++i) m_pList->item(i)->setSelected(i >= first && i <= last);
  // NoUpdate moves the current row alone; the default would change the selection just made.
  m_pList->setCurrentRow(first, QItemSelectionModel::NoUpdate);
}

void CInsertFramesDlg::OnMoveUp() {
  const int first = GetFirstSel();
  const int n = static_cast<int>(GetSelIndices().size());
  const int last = first + n - 1;
  if (first <= 0 || n <= 0 || !IsSelContiguous()) return;
  // Top down, so the item above the block sinks through it: A B C with B C selected becomes B A C,
  // then B C A.
  for (int i = first; i <= last; ++i) SwapItems(i - 1, i);
  SelectRange(first - 1, last - 1);
  UpdateButtons();
}

void CInsertFramesDlg::OnMoveDown() {
  const int first = GetFirstSel();
  const int n = static_cast<int>(GetSelIndices().size());
  const int last = first + n - 1;
  if (n <= 0 || last >= m_pList->count() - 1 || !IsSelContiguous()) return;
  // Bottom up, the mirror of OnMoveUp: A B C with A B selected becomes A C B, then C A B. The
  // other order would carry A along past its place.
  for (int i = last; i >= first; --i) SwapItems(i, i + 1);
  SelectRange(first + 1, last + 1);
  UpdateButtons();
}

void CInsertFramesDlg::UpdateButtons() {
  const int first = GetFirstSel();
  const int n = static_cast<int>(GetSelIndices().size());
  const bool block = n > 0 && IsSelContiguous();
  m_pRemove->setEnabled(n > 0);
  m_pUp->setEnabled(block && first > 0);
  // The last selected row is first + n - 1 only for a contiguous block, hence the test of block
  // first.
  m_pDown->setEnabled(block && first + n - 1 < m_pList->count() - 1);
}
