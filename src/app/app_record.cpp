// SPDX-License-Identifier: GPL-3.0-or-later
// 文件 → 录制屏幕…: the recording frame, and its recording as a new, unsaved document.
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryFile>

#include "app/gif_viewer_app.h"
#include "app/main_frame.h"
#include "dialogs/record_frame.h"
#include "platform/framework/ui_services.h"
#include "platform/ui/doc_template.h"

CRecordFrame* CGifViewerApp::GetRecordFrame() const {
  return static_cast<CRecordFrame*>(m_pRecordFrame.data());
}

void CGifViewerApp::OnFileRecordScreen() {
  if (m_pRecordFrame) {
    m_pRecordFrame->raise();
    m_pRecordFrame->activateWindow();
    return;
  }
  auto* frame = new CRecordFrame(
      [this](std::vector<std::uint8_t> gif) {
        // The document opens files; the recording goes through a private temporary one, and the
        // document then has no name, like a new one, and counts as changed.
        QTemporaryFile file(QDir::tempPath() + QStringLiteral("/torvane-recording-XXXXXX.gif"));
        const bool written =
            file.open() &&
            file.write(reinterpret_cast<const char*>(gif.data()),
                       static_cast<qint64>(gif.size())) == static_cast<qint64>(gif.size()) &&
            file.flush();
        if (!written) {
          AfxMessageBox(
              QCoreApplication::translate("CRecordFrame", "无法保存录制的动画：临时文件夹不可写。")
                  .toStdString());
          return;
        }
        // The document says itself why a file does not open.
        if (GetDocTemplate())
          GetDocTemplate()->OpenRecoveredDocument(file.fileName(), QString(), QString());
      },
      GetMainFrame());
  frame->setAttribute(Qt::WA_DeleteOnClose);
  m_pRecordFrame = frame;
  frame->show();
}
