// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The About box: program icon, name and version, and the legal notice.

#include <QDialog>

#include "platform/ui/ui_texts.h"

class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent = nullptr);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  CUiTexts m_texts{this};
};
