// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/options_dlg.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/framework/translate.h"

namespace {
// Edits two program settings in a small form and hands them back as plain integers. The
// constructor sets each spin box's range and then its value, and OK and Cancel merely end the
// dialog. The accessors read the boxes whatever the result was, so the caller must check for
// acceptance before using them.
QString Tr(const char* text) {
  return QCoreApplication::translate("COptionsDlg", text);
}
constexpr int kMaxUndoLevels = 100;
constexpr int kMaxRecoverySeconds = 3600;
}  // namespace

COptionsDlg::COptionsDlg(int nUndoLevels, int nRecoverySeconds, QWidget* parent) : QDialog(parent) {
  setWindowTitle(Tr(QT_TRANSLATE_NOOP("COptionsDlg", "选项")));
  m_pUndoLevels = new QSpinBox(this);
  m_pUndoLevels->setRange(1, kMaxUndoLevels);
  // The range comes first because setValue clamps to it: 250 becomes 100 and 0 becomes 1.
  m_pUndoLevels->setValue(nUndoLevels);
  m_pRecoverySeconds = new QSpinBox(this);
  m_pRecoverySeconds->setRange(0, kMaxRecoverySeconds);
  m_pRecoverySeconds->setSuffix(Tr(QT_TRANSLATE_NOOP("COptionsDlg", " 秒")));
  // Qt shows this text in place of the number at the range's minimum, so 0 reads 关闭; the minimum
  // must stay 0 for that.
  m_pRecoverySeconds->setSpecialValueText(Tr(QT_TRANSLATE_NOOP("COptionsDlg", "关闭")));
  m_pRecoverySeconds->setValue(nRecoverySeconds);

  auto* form = new QFormLayout;
  form->addRow(Tr(QT_TRANSLATE_NOOP("COptionsDlg", "撤消级数(&U):")), m_pUndoLevels);
  form->addRow(Tr(QT_TRANSLATE_NOOP("COptionsDlg", "自动保存恢复信息间隔(&R):")),
               m_pRecoverySeconds);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

int COptionsDlg::UndoLevels() const {
  return m_pUndoLevels->value();
}

int COptionsDlg::RecoverySeconds() const {
  return m_pRecoverySeconds->value();
}
