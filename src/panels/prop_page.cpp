// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/prop_page.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpacerItem>
#include <algorithm>
#include <climits>

#include "platform/ui/help_key.h"
#include "platform/ui/up_down.h"

namespace {
// The sign counts towards the six characters, so a signed field holds -99999 to 999999.
constexpr int kSignedEditMaxLength = 6;
// The templates' spacing, in dialog units.
constexpr int kMarginDu = 7, kTopMarginDu = 3, kColumnGapDu = 4, kRowGapDu = 3;
}  // namespace

CPropPage::CPropPage(int nTemplateId, QWidget* parent) : QWidget(parent) {
  Attach(this);
  SetHelpContext(this, kHelpContextBase + static_cast<DWORD>(nTemplateId));
}

// Null for an id that was never registered. AddUpDown and SpinField find their controls here, so
// those have to be added before them.
QWidget* CPropPage::GetDlgItem(int nId) const {
  const auto it = m_items.find(nId);
  return it == m_items.end() ? nullptr : it->second;
}

void CPropPage::EnableDlgItem(int nId, bool bEnable) {
  if (QWidget* w = GetDlgItem(nId)) w->setEnabled(bEnable);
}

// Reading stops at the first character that is no digit: "-12ab" gives -12, while "", "-" and "+"
// give 0.
int CPropPage::ReadNumber(const QString& text) {
  int i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i].unicode() - '0');
    // Checked after every digit, so v never grows beyond what long long holds. Stopping at INT_MAX
    // + 1 rather than INT_MAX lets both limits come out exactly: 2147483648 is clamped to
    // 2147483647, but with a minus sign it becomes INT_MIN.
    if (v > INT_MAX) {
      v = static_cast<long long>(INT_MAX) + 1;
      break;
    }
  }
  if (negative) v = -v;
  return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// The patterns also accept an empty field and a lone minus, since both occur while typing;
// ReadNumber turns either into 0. The validator is a child of the edit and is deleted with it.
QLineEdit* CPropPage::AddEdit(int nId, bool bSigned) {
  auto* edit = new QLineEdit(this);
  static const QRegularExpression kDigits(QStringLiteral("[0-9]*"));
  static const QRegularExpression kSigned(QStringLiteral("-?[0-9]*"));
  edit->setValidator(new QRegularExpressionValidator(bSigned ? kSigned : kDigits, edit));
  // Offsets are not limited to what the file holds (saving cuts frames to the canvas), but six
  // characters keep them where the view's zoomed coordinates cannot overflow.
  if (bSigned) edit->setMaxLength(kSignedEditMaxLength);
  Register(nId, edit);
  return edit;
}

CUpDownCtrl* CPropPage::AddUpDown(int nId, int nBuddyId, int nLower, int nUpper) {
  auto* upDown = new CUpDownCtrl(this);
  upDown->SetRange(nLower, nUpper);
  // The buddy is looked up by id at this moment, so its edit must already be registered; an id
  // that is unknown or belongs to another kind of control passes null.
  upDown->SetBuddy(qobject_cast<QLineEdit*>(GetDlgItem(nBuddyId)));
  upDown->SetDeltaPosHandler([this, nId](int pos, int delta) { OnSpin(nId, pos, delta); });
  Register(nId, upDown);
  return upDown;
}

// Both controls must be registered, because their pointers are used unchecked. Moving them into
// the field changes only their parent: the id map and the event filter still refer to the same
// widgets.
QWidget* CPropPage::SpinField(int nEditId, int nUpDownId, int nWidthDu) {
  auto* field = new QWidget(this);
  auto* row = new QHBoxLayout(field);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  QWidget* edit = GetDlgItem(nEditId);
  QWidget* upDown = GetDlgItem(nUpDownId);
  edit->setParent(field);
  upDown->setParent(field);
  // The arrows are never narrower than a thumb's width.
  upDown->setFixedWidth(QFontMetrics(font()).height() * 2 / 3);
  row->addWidget(edit, 1);
  row->addWidget(upDown);
  // The fixed width covers the pair. The up-down has its own fixed width and the edit, with
  // stretch 1, takes the rest.
  field->setFixedWidth(DluToPixelsX(this, nWidthDu));
  return field;
}

QGridLayout* CPropPage::MakeGrid(QWidget* owner) const {
  auto* grid = new QGridLayout(owner);
  grid->setContentsMargins(DluToPixelsX(this, kMarginDu), DluToPixelsY(this, kTopMarginDu),
                           DluToPixelsX(this, kMarginDu), DluToPixelsY(this, kTopMarginDu));
  grid->setHorizontalSpacing(DluToPixelsX(this, kColumnGapDu));
  grid->setVerticalSpacing(DluToPixelsY(this, kRowGapDu));
  return grid;
}

int CPropPage::FocusedChildId() const {
  const QWidget* focus = QApplication::focusWidget();
  for (const auto& [id, item] : m_items) {
    // Focus inside a compound control, such as the line edit within an editable combo box, counts
    // as focus on the registered control around it.
    if (focus && (item == focus || item->isAncestorOf(focus))) return id;
  }
  return 0;
}

// Only the pointers are stored, so both strings must live as long as the page. Neither may be
// null, as OnChildSetFocus writes through both. Binding an id again replaces its earlier pair.
void CPropPage::BindEditText(int nId, QString* pText, QString* pPrev) {
  m_editTexts[nId] = {pText, pPrev};
}

QString* CPropPage::EditText(int nId) const {
  const auto it = m_editTexts.find(nId);
  return it == m_editTexts.end() ? nullptr : it->second.first;
}

QString* CPropPage::PrevText(int nId) const {
  const auto it = m_editTexts.find(nId);
  return it == m_editTexts.end() ? nullptr : it->second.second;
}

// Starts an edit by copying the shown text to the member and to its previous text, so that Escape
// has a value to return to. Controls without a bound text are left alone.
void CPropPage::OnChildSetFocus(int nId) {
  if (QString* text = EditText(nId)) {
    *text = GetDlgItem(nId)->property("text").toString();
    *PrevText(nId) = *text;
  }
}

// Only controls tied to a text by BindEditText commit on losing the focus; for others, such as
// check boxes, nothing happens here.
void CPropPage::OnChildKillFocus(int nId) {
  if (EditText(nId)) OnCommitEdit(nId);
}

void CPropPage::KeepFieldsNarrow(QGridLayout* grid) {
  // The spacer makes column 2 exist. As the one column given a stretch here, it absorbs the extra
  // width instead of the labels and fields.
  grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
  grid->setColumnStretch(2, 1);
}

// The property leads from widget to id and the map from id to widget; eventFilter needs the two to
// agree. If an id is registered twice, the later control wins and events of the earlier one are no
// longer acted on.
void CPropPage::Register(int nId, QWidget* control) {
  control->setProperty("ctrlId", nId);
  control->installEventFilter(this);
  m_items[nId] = control;
}
void CPropPage::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) {
    // The fixed texts come first, so what the page sets in OnLanguageChange has the last word.
    m_texts.Retranslate();
    OnLanguageChange();
  }
  QWidget::changeEvent(event);
}

bool CPropPage::eventFilter(QObject* watched, QEvent* event) {
  auto* w = qobject_cast<QWidget*>(watched);
  const int id = w ? w->property("ctrlId").toInt() : 0;
  // An id of 0 marks a widget that was never registered. While m_bLoading is set, the Return and
  // Escape handling is skipped along with the focus handling.
  if (id && GetDlgItem(id) == w && !m_bLoading) {
    switch (event->type()) {
      case QEvent::FocusIn:
        // A context menu coming and going is no new edit.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) OnChildSetFocus(id);
        break;
      case QEvent::FocusOut:
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
          OnChildKillFocus(id);
        break;
      // Return and Escape are consumed, so neither the control nor a surrounding window acts on
      // them as well. Focus events and other keys go on to the control after the page has seen
      // them.
      case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
          OnOK();
          return true;
        }
        if (key == Qt::Key_Escape) {
          OnCancel();
          return true;
        }
        break;
      }
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}
