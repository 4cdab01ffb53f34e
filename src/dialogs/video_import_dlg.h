// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opening or inserting a video: a small dialog for the sampling (pictures a second, start,
// length, width) before the clip is read.

#include <QDialog>

#include "formats/picture_stream.h"
#include "model/video_import.h"

class QDoubleSpinBox;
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
  bool AskOptions(const std::string& path, VideoOptions* options) override;
};
