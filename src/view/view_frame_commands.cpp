// SPDX-License-Identifier: GPL-3.0-or-later
// The commands that change the frame list (delete, move, insert) and save single frames.

#include <QDir>
#include <QFileInfo>

#include "platform/framework/private_messages.h"
#include "platform/framework/ui_services.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/strings.h"
#include "res/command_ids.h"
#include "res/string_ids.h"
#include "res/string_table.h"
#include "view/strip/frame_edit.h"
#include "view/view.h"

namespace {
// Frames saved into a folder are written as GIF, the editor's own format.
constexpr const char* kFolderFrameSuffix = ".gif";

// One prompt serves all views. It is built on first use and stays empty until SetInsertFilesPrompt
// fills it.
CGifViewerView::InsertFilesPrompt& InsertPrompt() {
  static CGifViewerView::InsertFilesPrompt prompt;
  return prompt;
}
}  // namespace

void CGifViewerView::SetInsertFilesPrompt(InsertFilesPrompt prompt) {
  InsertPrompt() = std::move(prompt);
}

void CGifViewerView::AddFrameCommandHandlers() {
  // The shared prompt is looked up at each call, so one set after this view was built still takes
  // effect. Without a prompt the list is empty and OnFrameInsert does nothing.
  m_chooseInsertFiles = [this] {
    const InsertFilesPrompt& prompt = InsertPrompt();
    return prompt ? prompt(this) : QStringList();
  };
  m_promptFramePath = [](const QString& proposed) {
    return PromptSaveFileName(LoadStringText(IDS_SAVE_FRAME_TITLE), proposed,
                              LoadStringText(IDS_FRAME_FILE_FILTER));
  };
  m_promptFrameFolder = [](const QString& start) {
    return PromptFolder(LoadStringText(IDS_SAVE_FRAMES_FOLDER_TITLE), start);
  };

  OnCommand(ID_FRAME_DELETE, [this] { OnFrameDelete(); });
  OnCommand(ID_FRAME_MOVE_UP, [this] { OnFrameMoveUp(); });
  OnCommand(ID_FRAME_MOVE_DOWN, [this] { OnFrameMoveDown(); });
  OnCommand(ID_FRAME_INSERT, [this] { OnFrameInsert(); });
  OnCommand(ID_FRAME_SAVE, [this] { OnFrameSave(); });

  OnUpdateCommand(ID_FRAME_DELETE, [this](CCmdUI* ui) { ui->Enable(GetSelCount() > 0); });
  OnUpdateCommand(ID_FRAME_SAVE, [this](CCmdUI* ui) { ui->Enable(GetSelCount() >= 1); });
  // Moving up needs one unbroken block that does not already start at frame 0.
  OnUpdateCommand(ID_FRAME_MOVE_UP, [this](CCmdUI* ui) {
    ui->Enable(GetFirstSelected() != 0 && m_nSelCount > 0 && IsSelectionContiguous());
  });
  // Moving down needs a block that ends before the last frame. With 5 frames and frames 3 and 4
  // selected, 2 + 3 equals 5, so the command is disabled.
  OnUpdateCommand(ID_FRAME_MOVE_DOWN, [this](CCmdUI* ui) {
    ui->Enable(m_nSelCount > 0 && IsSelectionContiguous() &&
               GetSelCount() + GetFirstSelected() != m_nFrameCount);
  });
  // The frame page's combo is there whenever a view is.
  OnUpdateCommand(IDC_FRAME_COMBO, [](CCmdUI* ui) { ui->Enable(true); });
}

// Tells the frame page, the animation page and the preview about a changed frame list. Call it
// after m_nFrameCount is up to date, because the preview is sent that count.
void CGifViewerView::NotifyFrameListChanged() {
  NotifyFramePage(WM_FRAMEPAGE_FRAMELIST, 0);
  NotifyAnimPage(WM_ANIMPAGE_REFRESH);
  NotifyPreview(WM_PREVIEW_FRAMECOUNT, 0, m_nFrameCount);
}

void CGifViewerView::OnFrameDelete() {
  std::vector<int> sel = GetSelIndices();
  const int n = static_cast<int>(sel.size());
  // The undo step is recorded while the frames are still in the document; if that fails, nothing
  // is deleted.
  if (n == 0 || !PushUndo(UNDO_DELETE, n, sel.data())) return;
  // Runs while m_nFrameCount still holds the old count, which RefreshLayout replaces further down.
  EraseLastTiles(n);
  GetDocument()->RemoveFrames(sel.data(), n);
  // The old indices would now point at other frames or past the end.
  ClearSelection();
  RefreshLayout(TRUE);
  NotifyFrameListChanged();
  GetDocument()->SetModifiedFlag();
}

void CGifViewerView::OnFrameMoveUp() {
  MoveSelectedBlock(TRUE);
}

void CGifViewerView::OnFrameMoveDown() {
  MoveSelectedBlock(FALSE);
}

// Moves the selected block one way for both move commands, repeating the menu's conditions so that
// a call from elsewhere cannot push a block off either end.
void CGifViewerView::MoveSelectedBlock(BOOL bUp) {
  const int first = GetFirstSelected();
  std::vector<int> sel = GetSelIndices();
  const int n = static_cast<int>(sel.size());
  // An empty selection gives a negative first and fails both tests. With 5 frames, a block of 2
  // starting at 2 can move down (4 < 5), but one starting at 3 cannot.
  const bool room = bUp ? first >= 1 : first >= 0 && first + n < m_nFrameCount;
  if (!room || !IsSelectionContiguous() ||
      !PushUndo(bUp ? UNDO_MOVE_UP : UNDO_MOVE_DOWN, n, sel.data()))
    return;
  // Must come before the move, as RestoreSelection depends on what is stored here.
  StoreSelection();
  if (bUp)
    GetDocument()->MoveFramesUp(first, n);
  else
    GetDocument()->MoveFramesDown(first, n);
  // The selection moves with the block.
  RestoreSelection();
  NotifyFramePage(WM_FRAMEPAGE_REFRESH, 0);
  NotifyPreview(WM_PREVIEW_FRAMECOUNT, 0, m_nFrameCount);
  RedrawAllTiles();
}

void CGifViewerView::OnFrameInsert() {
  const QStringList files = m_chooseInsertFiles();
  if (files.isEmpty()) return;
  CGifViewerDoc* doc = GetDocument();
  const int first = GetFirstSelected();
  // With nothing selected the files go in at the front.
  const int at = first < 0 ? 0 : first;
  // Fixed before the loop, so every file of the batch gets the same value even after the first one
  // has added frames.
  const BOOL bGrow = m_nFrameCount == 0 ? TRUE : FALSE;
  // Each file goes in at the same place, from the last to the first, so the frames come out in
  // the order of the list.
  std::vector<std::string> failures(static_cast<std::size_t>(files.size()));
  // For files A, B, C at position 2, C goes in first, then B at 2 pushes C back, then A pushes
  // both, which leaves A, B, C.
  InsertFramesAt(at, [&] {
    for (qsizetype i = files.size() - 1; i >= 0; --i) {
      const std::string path = files[i].toStdString();
      // A cancelled load is not reported as a failure, and the loop goes on to the next file.
      if (doc->InsertFramesFromFile(at, path, bGrow) || doc->m_bLoadCancelled) continue;
      // Stored under the file's own index, so the backward loop does not reverse the message.
      failures[static_cast<std::size_t>(i)] = FormatStringResource(
          IDS_FILE_AND_REASON,
          {QFileInfo(files[i]).fileName().toStdString(), doc->DescribeLoadFailure(path)});
    }
  });
  // One box for all, naming each file and why, in the order of the list.
  std::string lines;
  // Empty entries belong to files that loaded or were cancelled.
  for (const std::string& line : failures)
    if (!line.empty()) lines += (lines.empty() ? "" : "\n") + line;
  if (!lines.empty())
    AfxMessageBox(FormatStringResource(IDS_INSERT_FAILED_FILES, {lines}),
                  MB_OK | MB_ICONEXCLAMATION, IDS_INSERT_OPEN_FAILED);
}

void CGifViewerView::OnFrameSave() {
  const std::vector<int> sel = GetSelIndices();
  if (sel.empty()) return;
  // Frames are offered beside the animation they come from, not in the working folder.
  const std::string& docPath = GetDocument()->GetPathName();
  // An unsaved document has an empty path and so no folder of its own, which is why docPath is
  // tested before folder is used below.
  const QDir folder = QFileInfo(QString::fromStdString(docPath)).dir();
  if (sel.size() > 1) {
    const int answer = AfxMessageBox(
        FormatStringResource(
            IDS_SAVE_FRAMES_TO_FOLDER,
            {std::to_string(sel.size()), ProposedFrameFileName(sel.front()) + kFolderFrameSuffix}),
        MB_YESNOCANCEL | MB_ICONQUESTION, IDS_SAVE_FRAMES_TO_FOLDER);
    if (answer == IDCANCEL) return;
    // Yes writes all frames to one folder, while No falls through to a separate dialog for each
    // frame.
    if (answer == IDYES) {
      SaveFramesToFolder(sel, docPath.empty() ? QDir::currentPath() : folder.path());
      return;
    }
  }
  for (int index : sel) {
    QString name = QString::fromStdString(ProposedFrameFileName(index));
    if (!docPath.empty()) name = folder.filePath(name);
    // Cancel ends the whole command, not just this frame's dialog.
    if (!SaveFrameAs(index, name)) return;
  }
}

// Returns false only when the user cancels the dialog. A failed write is reported but still
// returns true, so the caller goes on to the next frame.
bool CGifViewerView::SaveFrameAs(int nIndex, QString name) {
  for (;;) {
    const QString path = m_promptFramePath(name);
    if (path.isEmpty()) return false;
    const std::string file = path.toStdString();
    // A name with an unsupported type leads back to the dialog until it is changed or cancelled.
    if (!CGifViewerDoc::IsFrameFileType(file)) {
      AfxMessageBox(FormatStringResource(IDS_SAVE_FRAME_EXTENSION,
                                         {QFileInfo(path).fileName().toStdString()}),
                    MB_OK | MB_ICONEXCLAMATION, IDS_SAVE_FRAME_EXTENSION);
      name = path;  // back to the dialog with the name kept
      continue;
    }
    if (!GetDocument()->SaveFrame(nIndex, file)) AfxMessageBox(IDS_SAVE_FRAME_FAILED, MB_OK);
    return true;
  }
}

// Works out all target names and asks about replacing before the first write, so answering
// anything but Yes leaves the folder untouched.
void CGifViewerView::SaveFramesToFolder(const std::vector<int>& frames, const QString& start) {
  const QString chosen = m_promptFrameFolder(start);
  if (chosen.isEmpty()) return;
  const QDir dir(chosen);
  std::vector<QString> paths;
  int existing = 0;
  QString firstExisting;
  for (int index : frames) {
    // paths runs parallel to frames; the save loop relies on both having the same index.
    paths.push_back(
        dir.filePath(QString::fromStdString(ProposedFrameFileName(index) + kFolderFrameSuffix)));
    if (!QFileInfo::exists(paths.back())) continue;
    // Only the first existing name is kept, as the example shown in the question.
    if (existing++ == 0) firstExisting = QFileInfo(paths.back()).fileName();
  }
  // One question for all, so that a folder of earlier frames is not 500 questions.
  if (existing > 0 &&
      AfxMessageBox(FormatStringResource(IDS_SAVE_FRAMES_REPLACE,
                                         {QDir::toNativeSeparators(chosen).toStdString(),
                                          std::to_string(existing), firstExisting.toStdString()}),
                    MB_YESNO | MB_ICONQUESTION, IDS_SAVE_FRAMES_REPLACE) != IDYES)
    return;
  CWaitCursor wait;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    // Stops at the first failure and keeps the files already written. If the third of 5 frames
    // fails, i is 2, which is the number saved so far.
    if (GetDocument()->SaveFrame(frames[i], paths[i].toStdString())) continue;
    AfxMessageBox(FormatStringResource(IDS_SAVE_FRAMES_FOLDER_FAILED,
                                       {QDir::toNativeSeparators(paths[i]).toStdString(),
                                        std::to_string(i), std::to_string(frames.size())}),
                  MB_OK | MB_ICONEXCLAMATION, IDS_SAVE_FRAMES_FOLDER_FAILED);
    return;
  }
}
