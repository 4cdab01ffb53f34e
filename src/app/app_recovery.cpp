// SPDX-License-Identifier: GPL-3.0-or-later
// The application's side of recovery files and of the options that drive them and undo.

#include <QCoreApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

#include "app/gif_viewer_app.h"
#include "app/recovery/recovery_manager.h"
#include "dialogs/options_dlg.h"
#include "model/gif_viewer_doc.h"
#include "platform/framework/translate.h"
#include "platform/framework/ui_services.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/strings.h"
#include "res/string_ids.h"
#include "view/view.h"

namespace {

// Links the application to the recovery manager and to leftovers of an earlier run. StartRecovery
// builds the manager and feeds it document events. OfferRecovery claims what an earlier run left
// under the root, reopens the documents the user wants and then lets the old folder go. If a
// manager is running by then, it first secures the reopened documents in new recovery files;
// without one the folder is discarded at once. The options command passes its new values to the
// settings, the open views and the manager.
QString Tr(const char* text) {
  return QCoreApplication::translate("CRecovery", text);
}

std::vector<CGifViewerView*> ViewsOf(CDocument* doc) {
  std::vector<CGifViewerView*> views;
  // The loop has no step of its own: GetNextView moves pos on. Views of another class fail the
  // cast and are left out.
  for (POSITION pos = doc->GetFirstViewPosition(); pos;)
    if (auto* view = dynamic_cast<CGifViewerView*>(doc->GetNextView(pos))) views.push_back(view);
  return views;
}

// Puts back what a GIF cannot hold (negative offsets) and the selection.
void RestoreRecovered(CDocument* doc, const RecoveredDocument& rec) {
  auto* gif = dynamic_cast<CGifViewerDoc*>(doc);
  if (!gif) return;
  // Offsets are matched to frames by index alone, so they are used only when the counts agree.
  // Three offsets for a document of four frames change nothing.
  if (rec.offsets.size() == gif->m_frameList.size()) {
    for (std::size_t i = 0; i < rec.offsets.size(); ++i) {
      gif->m_frameList[i]->m_nLeft = rec.offsets[i].x;
      gif->m_frameList[i]->m_nTop = rec.offsets[i].y;
    }
    gif->UpdateAllViews(nullptr, kHintFramesChanged);
  }
  for (CGifViewerView* view : ViewsOf(doc)) {
    view->ClearSelection();
    // Indices outside the reopened document are skipped, so a selection of 1 and 5 in a document
    // of three frames selects only frame 1.
    for (int i : rec.selected)
      if (i >= 0 && i < gif->GetFrameCount()) view->SelectTile(i);
    view->Invalidate();
  }
}

QString DocumentLine(const RecoveredDocument& rec) {
  const QString name = rec.path.isEmpty() ? rec.title : rec.path;
  return Tr(QT_TRANSLATE_NOOP("CRecovery", "%1（%2）"))
      .arg(name, QLocale().toString(rec.time, QLocale::ShortFormat));
}

bool AskToRecover(const QStringList& lines, QWidget* parent) {
  QMessageBox box(QMessageBox::Question, LoadStringText(AFX_IDS_APP_TITLE),
                  Tr(QT_TRANSLATE_NOOP("CRecovery",
                                       "上次运行时以下文档的更改没有保存，可以恢复：\n\n%1\n\n"
                                       "恢复后请保存它们。"))
                      .arg(lines.join(QLatin1Char('\n'))),
                  QMessageBox::NoButton, parent);
  // File names go into this text, and plain format keeps characters such as < or & in them from
  // being read as markup.
  box.setTextFormat(Qt::PlainText);
  QPushButton* recover =
      box.addButton(Tr(QT_TRANSLATE_NOOP("CRecovery", "恢复")), QMessageBox::AcceptRole);
  box.addButton(Tr(QT_TRANSLATE_NOOP("CRecovery", "放弃")), QMessageBox::RejectRole);
  box.setDefaultButton(recover);
  box.exec();
  // Only the recover button counts as yes. Closing the box gives false, and the caller then
  // discards the files just as it does for the other button.
  return box.clickedButton() == recover;
}

}  // namespace

void CGifViewerApp::ExitInstance() {
  CWinApp::ExitInstance();
  // The destructor calls this function again, so the pointer is cleared after Finish and the
  // second call skips the block.
  if (m_recovery) {
    m_recovery->Finish();
    m_recovery.reset();
  }
}

void CGifViewerApp::StartRecovery(const QString& root) {
  CMultiDocTemplate* tmpl = GetDocTemplate();
  m_recovery = std::make_unique<CRecoveryManager>(
      tmpl,
      [](CDocument* doc) {
        std::vector<CGifViewerView*> views = ViewsOf(doc);
        // The first view's selection stands for the document; a document without such a view
        // reports an empty one.
        return views.empty() ? std::vector<int>{} : views.front()->GetSelIndices();
      },
      root);
  tmpl->SetDocumentHook(
      [this](CDocument* doc, bool closing) { m_recovery->OnDocumentEvent(doc, closing); });
  m_recovery->SetInterval(GetRecoveryIntervalSetting());
}

int CGifViewerApp::OfferRecovery(const QString& root) {
  // Shared, because the callback queued at the end may run after this function has returned and
  // still needs the claim.
  auto claim = std::make_shared<CRecoveryClaim>(root);
  QStringList damaged = claim->Damaged();
  int opened = 0;
  if (!claim->Documents().empty()) {
    QStringList lines;
    for (const RecoveredDocument& rec : claim->Documents()) lines << DocumentLine(rec);
    // A prompt that has been set replaces the message box, and its answer is used the same way.
    if (m_recoveryPrompt ? m_recoveryPrompt(lines) : AskToRecover(lines, m_pMainWnd)) {
      for (const RecoveredDocument& rec : claim->Documents()) {
        CDocument* doc = GetDocTemplate()->OpenRecoveredDocument(rec.gifPath, rec.path, rec.title);
        if (!doc) {
          // Files that fail to open join those the claim found damaged, so the user gets one
          // message for both.
          damaged << rec.gifPath;
          continue;
        }
        RestoreRecovered(doc, rec);
        ++opened;
      }
    }
  }
  if (!damaged.isEmpty())
    AfxMessageBox(Tr(QT_TRANSLATE_NOOP("CRecovery", "以下恢复文件已损坏，已跳过：\n%1"))
                      .arg(damaged.join(QLatin1Char('\n')))
                      .toStdString(),
                  MB_OK | MB_ICONEXCLAMATION);
  // The recovered documents are this editor's now: the old folder goes once their own
  // recovery files are written.
  if (m_recovery) {
    // This must come before the discard is queued: until the new files are written, the old folder
    // holds the only saved copy of the reopened documents.
    if (opened > 0) m_recovery->WriteChanged();
    m_recovery->AfterQueuedWork([claim] { claim->Discard(); });
  } else {
    claim->Discard();
  }
  return opened;
}

void CGifViewerApp::OnViewOptions() {
  COptionsDlg dlg(GetUndoLevelsSetting(),
                  m_recovery ? m_recovery->Interval() : GetRecoveryIntervalSetting(), m_pMainWnd);
  if (dlg.exec() != QDialog::Accepted) return;
  SetUndoLevelsSetting(dlg.UndoLevels());
  SetRecoveryIntervalSetting(dlg.RecoverySeconds());
  // The settings alone would not reach views that are already open, so each gets the new undo
  // limit here.
  for (CDocument* doc : GetDocTemplate()->GetDocuments())
    for (CGifViewerView* view : ViewsOf(doc)) view->SetUndoLevels(dlg.UndoLevels());
  if (m_recovery) m_recovery->SetInterval(dlg.RecoverySeconds());
}
