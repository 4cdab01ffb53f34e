// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The About box: program icon, name and version, and the legal notice.

#include <QDialog>

class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
};
