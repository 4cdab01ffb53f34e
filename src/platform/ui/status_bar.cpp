// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/status_bar.h"

#include <QLabel>

// Shows lasting text in a label, over which QStatusBar lays its temporary messages; the
// messageChanged signal tells when such a message ends.
CStatusBar::CStatusBar(QWidget* parent, const QString& idleText)
    : QStatusBar(parent), m_pPane(new QLabel(idleText, this)), m_strIdle(idleText) {
  Attach(this);
  setSizeGripEnabled(true);
  addWidget(m_pPane, 1);
  connect(this, &QStatusBar::messageChanged, this, &CStatusBar::OnMessageChanged);
}

void CStatusBar::SetPaneText(const QString& text) {
  m_pPane->setText(text);
}

QString CStatusBar::GetPaneText() const {
  const QString prompt = currentMessage();
  return prompt.isEmpty() ? m_pPane->text() : prompt;
}

void CStatusBar::OnMessageChanged(const QString& message) {
  // Text given to SetPaneText earlier is replaced here too.
  if (message.isEmpty()) m_pPane->setText(m_strIdle);
}

void CStatusBar::SetIdleText(const QString& text) {
  // Compared before m_strIdle changes, or the old idle text could not be recognised.
  if (m_pPane->text() == m_strIdle) m_pPane->setText(text);
  m_strIdle = text;
}
