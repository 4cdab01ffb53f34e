// SPDX-License-Identifier: GPL-3.0-or-later
// 文件 → 优化另存为…: the same pictures in the smallest frames, under a new name.

#include <QFileInfo>

#include "anim/doc_optimize.h"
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
  OnCommand(ID_FILE_OPTIMIZE_SAVE_AS, [this] { OnFileOptimizeSaveAs(); });
  OnUpdateCommand(ID_FILE_OPTIMIZE_SAVE_AS,
                  [this](CCmdUI* ui) { ui->Enable(GetDocument()->GetFrameCount() > 0); });
}

void CGifViewerView::OnFileOptimizeSaveAs() {
  CGifViewerDoc* doc = GetDocument();
  if (!doc->CanSaveDocument()) return;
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
  bool written = false;
  const LongWorkOutcome run = GetUiServices().RunLongWork(
      tr("正在优化 %1…").arg(QFileInfo(path).fileName()).toStdString(),
      [&](const WorkProgress& progress, std::stop_token stop) {
        std::vector<std::uint8_t> bytes;
        optimized = OptimizeDocument(*doc, OptimizeOptions{}, &bytes, progress, stop);
        if (stop.stop_requested()) return false;
        if (optimized == OptimizeOutcome::kOptimized) {
          CSafeFileWriter file;
          written = file.Create(target) && file.Write(bytes.data(), bytes.size()) && file.Commit();
        }
        return true;
      });
  if (run == LongWorkOutcome::kCancelled) return;  // nothing was written
  bool ok = written;
  // Never a picture that differs: the plain save keeps every frame as it is (and may ask).
  if (run == LongWorkOutcome::kDone && optimized != OptimizeOutcome::kOptimized)
    ok = doc->OnSaveDocument(target.c_str()) != FALSE;
  if (!ok) {
    AfxMessageBox(IDS_SAVE_ANIMATION_FAILED, MB_OK);
    return;
  }
  // Like 另存为: the document now is that file, under that name in its window and the recent
  // files.
  doc->SetModifiedFlag(FALSE);
  if (CWinApp* app = AfxGetApp(); app && app->GetDocTemplate())
    app->GetDocTemplate()->SavedAs(doc, QFileInfo(path).absoluteFilePath());
  else
    doc->SetPathName(target);
}
