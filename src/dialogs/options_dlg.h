// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// 选项: the undo levels and the interval of the recovery files.

#include <QDialog>

class QSpinBox;

class COptionsDlg : public QDialog {
 public:
  COptionsDlg(int nUndoLevels, int nRecoverySeconds, QWidget* parent = nullptr);

  int UndoLevels() const;
  int RecoverySeconds() const;

  QSpinBox* m_pUndoLevels;
  QSpinBox* m_pRecoverySeconds;
};
