// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/prop_page.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <algorithm>
#include <climits>

#include "platform/ui/help_key.h"
#include "platform/ui/up_down.h"

namespace {
constexpr int kSignedEditMaxLength = 6;
}  // namespace

CPropPage::CPropPage(int nTemplateId, int nTemplateWidth, int nTemplateHeight, QWidget* parent)
    : QWidget(parent), m_nTemplateWidth(nTemplateWidth), m_nTemplateHeight(nTemplateHeight) {
  Attach(this);
  SetHelpContext(this, kHelpContextBase + static_cast<DWORD>(nTemplateId));
  setMinimumSize(DialogUnitsToPixels(this, QSize(nTemplateWidth, nTemplateHeight)));
}

QWidget* CPropPage::GetDlgItem(int nId) const {
  const auto it = m_items.find(nId);
  return it == m_items.end() ? nullptr : it->second.widget;
}

void CPropPage::EnableDlgItem(int nId, bool bEnable) {
  if (QWidget* w = GetDlgItem(nId)) w->setEnabled(bEnable);
}

int CPropPage::ReadNumber(const QString& text) {
  int i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i].unicode() - '0');
    if (v > INT_MAX) {
      v = static_cast<long long>(INT_MAX) + 1;
      break;
    }
  }
  if (negative) v = -v;
  return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

QLineEdit* CPropPage::AddEdit(int nId, const DLURECT& rc, bool bSigned) {
  auto* edit = new QLineEdit(this);
  static const QRegularExpression kDigits(QStringLiteral("[0-9]*"));
  static const QRegularExpression kSigned(QStringLiteral("-?[0-9]*"));
  edit->setValidator(new QRegularExpressionValidator(bSigned ? kSigned : kDigits, edit));
  // Offsets are not limited to what the file holds (saving cuts frames to the canvas), but six
  // characters keep them where the view's zoomed coordinates cannot overflow.
  if (bSigned) edit->setMaxLength(kSignedEditMaxLength);
  Place(nId, edit, rc);
  return edit;
}

CUpDownCtrl* CPropPage::AddUpDown(int nId, int nBuddyId, const DLURECT& rc, int nLower,
                                  int nUpper) {
  auto* upDown = new CUpDownCtrl(this);
  upDown->SetRange(nLower, nUpper);
  upDown->SetBuddy(qobject_cast<QLineEdit*>(GetDlgItem(nBuddyId)));
  upDown->SetDeltaPosHandler([this, nId](int pos, int delta) { OnSpin(nId, pos, delta); });
  Place(nId, upDown, rc);
  m_items[nId].nBuddyId = nBuddyId;
  PlaceUpDown(m_items[nId]);
  return upDown;
}

int CPropPage::FocusedChildId() const {
  const QWidget* focus = QApplication::focusWidget();
  for (const auto& [id, item] : m_items) {
    if (focus && (item.widget == focus || item.widget->isAncestorOf(focus))) return id;
  }
  return 0;
}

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

void CPropPage::OnChildSetFocus(int nId) {
  if (QString* text = EditText(nId)) {
    *text = GetDlgItem(nId)->property("text").toString();
    *PrevText(nId) = *text;
  }
}

void CPropPage::OnChildKillFocus(int nId) {
  if (EditText(nId)) OnCommitEdit(nId);
}

void CPropPage::Place(int nId, QWidget* control, const DLURECT& rc) {
  control->setProperty("ctrlId", nId);
  control->installEventFilter(this);
  m_items[nId] = Item{control, rc, 0};
  control->setGeometry(DluRectToPixels(this, rc));
}

void CPropPage::Relayout() {
  setMinimumSize(DialogUnitsToPixels(this, QSize(m_nTemplateWidth, m_nTemplateHeight)));
  for (auto& [id, item] : m_items) item.widget->setGeometry(DluRectToPixels(this, item.rc));
  for (auto& [id, item] : m_items) {
    if (item.nBuddyId) PlaceUpDown(item);
  }
}

void CPropPage::PlaceUpDown(const Item& upDown) {
  QWidget* buddy = GetDlgItem(upDown.nBuddyId);
  if (!buddy) return;
  // The arrows take the right end of the buddy's rectangle, never less than a thumb's width.
  const QRect b = DluRectToPixels(this, m_items.at(upDown.nBuddyId).rc);
  const int w = std::max(DluToPixelsX(this, upDown.rc.cx), QFontMetrics(font()).height() * 2 / 3);
  buddy->setGeometry(b.x(), b.y(), b.width() - w, b.height());
  upDown.widget->setGeometry(b.x() + b.width() - w, b.y(), w, b.height());
}

void CPropPage::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) Relayout();
  if (event->type() == QEvent::LanguageChange) {
    m_texts.Retranslate();
    OnLanguageChange();
  }
  QWidget::changeEvent(event);
}

bool CPropPage::eventFilter(QObject* watched, QEvent* event) {
  auto* w = qobject_cast<QWidget*>(watched);
  const int id = w ? w->property("ctrlId").toInt() : 0;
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
