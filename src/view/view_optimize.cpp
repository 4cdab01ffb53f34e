// SPDX-License-Identifier: GPL-3.0-or-later
// 文件 → 优化另存为…: the same pictures in the smallest frames, under a new name.

#include <QFileInfo>

#include "anim/doc_optimize.h"
#include "anim/doc_optimize_choices.h"
#include "dialogs/optimize_options_dlg.h"
#include "platform/file/file.h"
#include "platform/framework/ui_services.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/strings.h"
#include "platform/ui/win_app.h"
#include "res/command_ids.h"
#include "res/string_ids.h"
#include "view/view.h"

void CGifViewerView::AddOptimizeHandlers() {
  m_promptOptimizedPath = [](const QString& proposed) {
    return PromptSaveFileName(tr("优化另存为"), proposed, QStringLiteral("GIF (*.gif)|*.gif||"));
  };
  m_askOptimizeChoices = [this](OptimizeChoices* choices) {
    // The estimate optimises as the save would, as long work (取消 stops it).
    auto estimate = [this](const OptimizeChoices& c) {
      OptimizeChoicesResult result;
      const LongWorkOutcome run = GetUiServices().RunLongWork(
          tr("正在估算大小…").toStdString(),
          [&](const WorkProgress& progress, std::stop_token stop) {
            return OptimizeDocumentWithChoices(*GetDocument(), c, &result, progress, stop);
          });
      if (run != LongWorkOutcome::kDone) return QString();
      if (result.ok)
        return tr("约 %1").arg(QString::fromStdString(ByteSizeText(result.bytes.size())));
      if (c.mode == OptimizeChoices::Mode::kTargetSize && result.fit.smallest > 0)
        return tr("放不下：最小 %1").arg(QString::fromStdString(ByteSizeText(result.fit.smallest)));
      return tr("无法估算");
    };
    COptimizeOptionsDlg dlg(*choices, estimate, this);
    if (dlg.exec() != QDialog::Accepted) return false;
    *choices = dlg.Choices();
    return true;
  };
  OnCommand(ID_FILE_OPTIMIZE_SAVE_AS, [this] { OnFileOptimizeSaveAs(); });
  OnUpdateCommand(ID_FILE_OPTIMIZE_SAVE_AS,
                  [this](CCmdUI* ui) { ui->Enable(GetDocument()->GetFrameCount() > 0); });
}

void CGifViewerView::OnFileOptimizeSaveAs() {
  CGifViewerDoc* doc = GetDocument();
  if (!doc->CanSaveDocument()) return;
  OptimizeChoices choices = COptimizeOptionsDlg::Remembered();
  if (!m_askOptimizeChoices || !m_askOptimizeChoices(&choices)) return;
  COptimizeOptionsDlg::Remember(choices);
  const QString current = QString::fromStdString(doc->GetPathName());
  // Beside the file, under its name: the dialog adds the extension.
  const QFileInfo info(current);
  const QString proposed = current.isEmpty() ? QString::fromStdString(doc->GetTitle())
                                             : info.absolutePath() + '/' + info.completeBaseName();
  const QString path = m_promptOptimizedPath ? m_promptOptimizedPath(proposed) : QString();
  if (path.isEmpty()) return;
  const std::string target = path.toStdString();
  // The optimiser only reads the document, so it runs while the window goes on painting it.
  OptimizeOutcome optimized = OptimizeOutcome::kFailed;
  OptimizeChoicesResult chosen;
  const bool plain = choices.colours >= 256 && choices.mode == OptimizeChoices::Mode::kExact;
  bool written = false;
  const LongWorkOutcome run = GetUiServices().RunLongWork(
      tr("正在优化 %1…").arg(QFileInfo(path).fileName()).toStdString(),
      [&](const WorkProgress& progress, std::stop_token stop) {
        std::vector<std::uint8_t> bytes;
        if (plain) {
          optimized = OptimizeDocument(*doc, OptimizeOptions{}, &bytes, progress, stop);
        } else {
          if (!OptimizeDocumentWithChoices(*doc, choices, &chosen, progress, stop)) return false;
          optimized = chosen.ok ? OptimizeOutcome::kOptimized : OptimizeOutcome::kFailed;
          bytes = std::move(chosen.bytes);
        }
        if (stop.stop_requested()) return false;
        if (optimized == OptimizeOutcome::kOptimized) {
          CSafeFileWriter file;
          written = file.Create(target) && file.Write(bytes.data(), bytes.size()) && file.Commit();
        }
        return true;
      });
  if (run == LongWorkOutcome::kCancelled) return;  // nothing was written
  bool ok = written;
  if (!plain && run == LongWorkOutcome::kDone && optimized != OptimizeOutcome::kOptimized) {
    // Chosen colours or loss: the plain save would not honour them, so nothing is written.
    if (choices.mode == OptimizeChoices::Mode::kTargetSize && chosen.fit.smallest > 0)
      AfxMessageBox(tr("无法把动画放进 %1：能做到的最小是 %2。未保存。")
                        .arg(QString::fromStdString(ByteSizeText(choices.targetKiB * 1024)),
                             QString::fromStdString(ByteSizeText(chosen.fit.smallest)))
                        .toStdString()
                        .c_str(),
                    MB_OK);
    else
      AfxMessageBox(IDS_SAVE_ANIMATION_FAILED, MB_OK);
    return;
  }
  // Never a picture that differs: the plain save keeps every frame as it is (and may ask).
  if (run == LongWorkOutcome::kDone && optimized != OptimizeOutcome::kOptimized)
    ok = doc->OnSaveDocument(target.c_str()) != FALSE;
  if (!ok) {
    AfxMessageBox(IDS_SAVE_ANIMATION_FAILED, MB_OK);
    return;
  }
  // Like 另存为: the document now is that file, under that name in its window and the recent
  // files. With colours or loss chosen the file shows other pictures than the document, which
  // stays as it is, unsaved.
  if (!plain && !chosen.exact) return;
  doc->SetModifiedFlag(FALSE);
  if (CWinApp* app = AfxGetApp(); app && app->GetDocTemplate())
    app->GetDocTemplate()->SavedAs(doc, QFileInfo(path).absoluteFilePath());
  else
    doc->SetPathName(target);
}
