// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opening or inserting a video: a small dialog for the sampling (pictures a second, start,
// length, width), then a progress dialog with a cancel button while the pictures arrive.

#include <QDialog>
#include <memory>

#include "formats/picture_stream.h"
#include "model/video_import.h"

class QDoubleSpinBox;
class QProgressDialog;
class QSpinBox;

class CVideoImportDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CVideoImportDlg(const QString& fileName, const VideoOptions& options,
                           QWidget* pParent = nullptr);
  VideoOptions Options() const;

  QDoubleSpinBox* m_pFps;
  QDoubleSpinBox* m_pStart;
  QDoubleSpinBox* m_pDuration;
  QSpinBox* m_pWidth;
};

// The editor's way of taking part in a video read; installed once by the program.
class CQtVideoImportUi : public CVideoImportUi {
 public:
  CQtVideoImportUi();
  ~CQtVideoImportUi();
  bool AskOptions(const std::string& path, VideoOptions* options) override;
  bool Progress(int done, int expected) override;
  void Finished() override;

 private:
  std::unique_ptr<QProgressDialog> m_pProgress;
};
