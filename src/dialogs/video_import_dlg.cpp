// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/video_import_dlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Asks how a video is to be sampled before it is read. AskOptions fills the dialog from the
// caller's options, runs it modally and writes the choices back only when it is accepted. Zero in
// the length or width box is a real value with its own wording, and Options passes it on as plain
// 0.
constexpr double kMaxFps = 100;
constexpr double kMaxSeconds = 24 * 3600;
constexpr int kMaxWidth = 65535;
}  // namespace

CVideoImportDlg::CVideoImportDlg(const QString& fileName, const VideoOptions& options,
                                 QWidget* pParent)
    : QDialog(pParent) {
  setWindowTitle(tr("导入视频"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(
      new QLabel(tr("“%1”将按下面的设置取帧，颜色减少到每帧 256 色。").arg(fileName)));
  auto* form = new QFormLayout;
  m_pFps = new QDoubleSpinBox(this);
  m_pFps->setRange(0.5, kMaxFps);
  m_pFps->setDecimals(1);
  // The box rounds to its decimals, so a starting rate of 29.97 is shown and read back as 30.0.
  m_pFps->setValue(options.fps);
  form->addRow(tr("每秒帧数(&F):"), m_pFps);
  m_pStart = new QDoubleSpinBox(this);
  m_pStart->setRange(0, kMaxSeconds);
  m_pStart->setDecimals(2);
  m_pStart->setSuffix(tr(" 秒"));
  m_pStart->setValue(options.startSeconds);
  form->addRow(tr("开始于(&S):"), m_pStart);
  m_pDuration = new QDoubleSpinBox(this);
  m_pDuration->setRange(0, kMaxSeconds);
  m_pDuration->setDecimals(2);
  m_pDuration->setSuffix(tr(" 秒"));
  // Qt shows this text in place of the number when the box is at its minimum, here 0, so the
  // minimum has to stay 0 for the wording to be reachable.
  m_pDuration->setSpecialValueText(tr("到结尾"));
  m_pDuration->setValue(options.durationSeconds);
  form->addRow(tr("长度(&L):"), m_pDuration);
  m_pWidth = new QSpinBox(this);
  m_pWidth->setRange(0, kMaxWidth);
  m_pWidth->setSuffix(tr(" 像素"));
  m_pWidth->setSpecialValueText(tr("原始宽度"));
  m_pWidth->setValue(options.width);
  form->addRow(tr("宽度(&W):"), m_pWidth);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

VideoOptions CVideoImportDlg::Options() const {
  VideoOptions o;
  o.fps = m_pFps->value();
  o.startSeconds = m_pStart->value();
  o.durationSeconds = m_pDuration->value();
  o.width = m_pWidth->value();
  return o;
}

bool CQtVideoImportUi::AskOptions(const std::string& path, VideoOptions* options) {
  CVideoImportDlg dlg(QFileInfo(QString::fromStdString(path)).fileName(), *options,
                      QApplication::activeWindow());
  // On cancel the caller's options are left untouched.
  if (dlg.exec() != QDialog::Accepted) return false;
  *options = dlg.Options();
  return true;
}
