// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// 文件 → 导出…: what to write the shown pictures as (PNG frames in a folder, APNG, WebP, MP4),
// WebP's quality, and where. The location follows the format: a folder for PNG frames, a file
// with the format's extension otherwise.

#include <QDialog>
#include <QString>

#include "anim/doc_export.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class CExportDlg : public QDialog {
  Q_OBJECT
 public:
  // `base` is the proposed location without an extension (beside the document, under its name).
  CExportDlg(const QString& base, const ExportOptions& options, QWidget* pParent = nullptr);

  ExportOptions Options() const;
  QString Path() const;
  // The format's extension ("apng", "webp", "mp4"), empty for a folder of PNG frames.
  static QString Extension(ExportFormat format);

  // Accepts when a location is given and the user agreed to replace what is there.
  void accept() override;

  QComboBox* m_pFormat;
  QCheckBox* m_pLossless;
  QSpinBox* m_pQuality;
  QLineEdit* m_pPath;
  QPushButton* m_pBrowse;
  QLabel* m_pNote;

 private:
  void FormatChanged();
  void Browse();
  ExportFormat CurrentFormat() const;

  QString m_confirmed;  // a location the file dialog already asked about
};
