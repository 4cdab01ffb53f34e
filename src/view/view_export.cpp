// SPDX-License-Identifier: GPL-3.0-or-later
// 文件 → 导出…: the shown pictures written as PNG frames, an APNG, an animated WebP or an MP4.

#include <QFileInfo>

#include "anim/doc_export.h"
#include "dialogs/export_dlg.h"
#include "platform/framework/ui_services.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/profile.h"
#include "res/command_ids.h"
#include "view/view.h"

namespace {
const QString kSection = QStringLiteral("Export");
const QString kFormatEntry = QStringLiteral("Format");
const QString kQualityEntry = QStringLiteral("Quality");

// The choices of the last export, so a second one is a click.
ExportOptions RememberedOptions() {
  ExportOptions o;
  const int format = GetProfileInt(kSection, kFormatEntry, static_cast<int>(o.format));
  if (format >= static_cast<int>(ExportFormat::kPng) &&
      format <= static_cast<int>(ExportFormat::kMp4))
    o.format = static_cast<ExportFormat>(format);
  o.quality = std::clamp(GetProfileInt(kSection, kQualityEntry, o.quality), -1, 100);
  return o;
}

void RememberOptions(const ExportOptions& o) {
  WriteProfileInt(kSection, kFormatEntry, static_cast<int>(o.format));
  WriteProfileInt(kSection, kQualityEntry, o.quality);
}
}  // namespace

void CGifViewerView::AddExportHandlers() {
  m_runExportDlg = [](CExportDlg& dlg) { return dlg.exec(); };
  OnCommand(ID_FILE_EXPORT, [this] { OnFileExport(); });
  OnUpdateCommand(ID_FILE_EXPORT,
                  [this](CCmdUI* ui) { ui->Enable(GetDocument()->GetFrameCount() > 0); });
}

void CGifViewerView::OnFileExport() {
  CGifViewerDoc* doc = GetDocument();
  if (doc->GetFrameCount() == 0) return;
  const QString current = QString::fromStdString(doc->GetPathName());
  // Beside the file, under its name; a new document's go where the file dialogs start.
  const QFileInfo info(current);
  const QString base = current.isEmpty()
                           ? FileDialogStartFolder() + '/' + QString::fromStdString(doc->GetTitle())
                           : info.absolutePath() + '/' + info.completeBaseName();
  CExportDlg dlg(base, RememberedOptions(), window());
  if (!m_runExportDlg || m_runExportDlg(dlg) != QDialog::Accepted) return;
  const ExportOptions options = dlg.Options();
  const QString path = dlg.Path();
  RememberOptions(options);

  // The export only reads the document, so it runs while the window goes on painting it.
  const std::string target = path.toStdString();
  FormatResult result;
  const LongWorkOutcome run = GetUiServices().RunLongWork(
      tr("正在导出 %1…").arg(QFileInfo(path).fileName()).toStdString(),
      [&](const WorkProgress& progress, std::stop_token stop) {
        result = ExportDocument(*doc, target, options, [&](int done, int total) {
          progress(done, total);
          return !stop.stop_requested();
        });
        return result.status != FormatStatus::kCancelled;
      });
  if (run == LongWorkOutcome::kCancelled) return;  // nothing was written
  if (run == LongWorkOutcome::kFailed)
    result = FormatFailure(FormatStatus::kTooLarge, "out of memory");
  if (result) return;
  AfxMessageBox(
      tr("无法导出到“%1”：\n%2").arg(path, QString::fromStdString(result.reason)).toStdString(),
      MB_OK | MB_ICONEXCLAMATION);
}
