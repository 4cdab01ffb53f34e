// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/up_down.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

// Steps an integer held as text in a line edit up or down by one, from auto-repeating arrow clicks
// or from Up and Down keys caught by an event filter on that edit. Both routes end in Spin, which
// reads the text through GetPos, tells the handler, checks the range and writes the number back.
CUpDownCtrl::CUpDownCtrl(QWidget* parent)
    : QWidget(parent), m_pUp(new QToolButton(this)), m_pDown(new QToolButton(this)) {
  setFocusPolicy(Qt::NoFocus);
  for (QToolButton* b : {m_pUp, m_pDown}) {
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRepeat(true);
    b->setAutoRaise(false);
  }
  m_pUp->setArrowType(Qt::UpArrow);
  m_pDown->setArrowType(Qt::DownArrow);
  connect(m_pUp, &QToolButton::clicked, this, [this] { Spin(1); });
  connect(m_pDown, &QToolButton::clicked, this, [this] { Spin(-1); });
}

void CUpDownCtrl::SetRange(int nLower, int nUpper) {
  m_nLower = nLower;
  m_nUpper = nUpper;
}

void CUpDownCtrl::SetBuddy(QLineEdit* buddy) {
  // The filter comes off the old edit before the pointer moves on; passing null just detaches.
  if (m_pBuddy) m_pBuddy->removeEventFilter(this);
  m_pBuddy = buddy;
  if (m_pBuddy) m_pBuddy->installEventFilter(this);
}

int CUpDownCtrl::GetPos() const {
  if (m_pBuddy) {
    bool ok = false;
    const int v = m_pBuddy->text().toInt(&ok);
    // A parsed number is remembered even in this const method, so text such as "abc" falls back to
    // the last one read or written.
    if (ok) m_nPos = v;
  }
  return m_nPos;
}

void CUpDownCtrl::Spin(int nDelta) {
  if (!isEnabled()) return;
  const int pos = GetPos();
  // The handler also hears of a step that the range check then refuses.
  if (m_onDeltaPos) m_onDeltaPos(pos, nDelta);
  // Widened so that 2147483647 plus 1 fails the range check instead of overflowing.
  const long long next = static_cast<long long>(pos) + nDelta;
  if (next < m_nLower || next > m_nUpper) return;
  m_nPos = static_cast<int>(next);
  if (m_pBuddy) m_pBuddy->setText(QString::number(m_nPos));
}

bool CUpDownCtrl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_pBuddy && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      Spin(key == Qt::Key_Up ? 1 : -1);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void CUpDownCtrl::resizeEvent(QResizeEvent*) {
  const int half = height() / 2;
  m_pUp->setGeometry(0, 0, width(), half);
  // The lower button takes the odd pixel: height 21 splits into 10 and 11.
  m_pDown->setGeometry(0, half, width(), height() - half);
}
