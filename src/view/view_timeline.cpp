// SPDX-License-Identifier: GPL-3.0-or-later
// 帧 → 倒序, 往返, 调整速度…, 减少帧…, 删除重复帧, 缩放…: the timeline tools on the selected frames
// (all when none is selected), each one undoable step.

#include "anim/doc_timeline.h"
#include "dialogs/timeline_dlgs.h"
#include "platform/framework/ui_services.h"
#include "res/command_ids.h"
#include "res/string_ids.h"
#include "view/view.h"

namespace {
// The last values asked, offered again next time.
int g_nSpeedPercent = 200;
int g_nDropEvery = 2;
}  // namespace

// Sets the three questions first, then the commands, then the rules that enable them. A question
// returns false on cancel and writes its answer back only when accepted; a command whose question
// is unset does nothing.
void CGifViewerView::AddTimelineHandlers() {
  m_askSpeed = [this](int* pPercent) {
    CTimelineValueDlg dlg(tr("调整速度"), tr("速度(&S):"), QStringLiteral(" %"), 1, 100000,
                          *pPercent, GetWidget());
    if (dlg.exec() != QDialog::Accepted) return false;
    *pPercent = dlg.Value();
    return true;
  };
  m_askDropEvery = [this](int* pEvery) {
    CTimelineValueDlg dlg(tr("减少帧"), tr("每几帧删除一帧(&N):"), QString(), 2, 1000, *pEvery,
                          GetWidget());
    if (dlg.exec() != QDialog::Accepted) return false;
    *pEvery = dlg.Value();
    return true;
  };
  m_askResize = [this](int* pWidth, int* pHeight) {
    CResizeDlg dlg(*pWidth, *pHeight, GetWidget());
    if (dlg.exec() != QDialog::Accepted) return false;
    *pWidth = dlg.NewWidth();
    *pHeight = dlg.NewHeight();
    return true;
  };

  OnCommand(ID_FRAME_REVERSE, [this] {
    RunTimelineTool(tr("正在倒序…"), false, [](Timeline* t, std::stop_token) {
      ReverseTimeline(t);
      return true;
    });
  });
  OnCommand(ID_FRAME_YOYO, [this] {
    RunTimelineTool(tr("正在生成往返…"), false, [](Timeline* t, std::stop_token) {
      YoYoTimeline(t);
      return true;
    });
  });
  OnCommand(ID_FRAME_SPEED, [this] {
    // The remembered value itself is passed, so an accepted answer is the starting value next
    // time, in whichever view asks.
    if (!m_askSpeed || !m_askSpeed(&g_nSpeedPercent)) return;
    // A copy for the tool, so the job does not depend on the shared value while it runs.
    const double percent = g_nSpeedPercent;
    RunTimelineTool(tr("正在调整速度…"), false, [percent](Timeline* t, std::stop_token) {
      ScaleTimelineSpeed(t, percent);
      return true;
    });
  });
  OnCommand(ID_FRAME_DROP, [this] {
    if (!m_askDropEvery || !m_askDropEvery(&g_nDropEvery)) return;
    const int every = g_nDropEvery;
    RunTimelineTool(tr("正在减少帧…"), false, [every](Timeline* t, std::stop_token) {
      DropEveryNthFrame(t, every);
      return true;
    });
  });
  OnCommand(ID_FRAME_DEDUPE, [this] {
    RunTimelineTool(tr("正在删除重复帧…"), false, [](Timeline* t, std::stop_token) {
      RemoveDuplicateFrames(t);
      return true;
    });
  });
  OnCommand(ID_FRAME_RESIZE, [this] {
    // Starts from the present canvas size; this answer is not remembered.
    int width = GetDocument()->m_nScreenWidth, height = GetDocument()->m_nScreenHeight;
    if (!m_askResize || !m_askResize(&width, &height)) return;
    // The canvas is one for all frames: scaling it scales every one.
    RunTimelineTool(tr("正在缩放…"), true, [width, height](Timeline* t, std::stop_token stop) {
      // Scaling is given the stop token and its own result is passed on, where the other tools
      // report true.
      return ResizeTimeline(t, width, height, stop);
    });
  });

  // Order tools need two frames to work on; speed and size one.
  auto framesToWorkOn = [this] {
    // With one of ten frames selected this is 1, which greys the order tools; with none selected
    // it is 10.
    return GetSelCount() > 0 ? GetSelCount() : GetDocument()->GetFrameCount();
  };
  for (UINT id : {ID_FRAME_REVERSE, ID_FRAME_YOYO, ID_FRAME_DROP, ID_FRAME_DEDUPE})
    OnUpdateCommand(id, [framesToWorkOn](CCmdUI* ui) { ui->Enable(framesToWorkOn() >= 2); });
  for (UINT id : {ID_FRAME_SPEED, ID_FRAME_RESIZE})
    OnUpdateCommand(id, [this](CCmdUI* ui) { ui->Enable(GetDocument()->GetFrameCount() > 0); });
}

// The tool changes the Timeline it is handed, and the outcome lands in edit. New frames are built
// from edit.gif only after the long work is done, then put in with their canvas size and
// selection, so a cancel or a failure before that leaves the document as it was.
void CGifViewerView::RunTimelineTool(const QString& label, bool bAllFrames,
                                     const std::function<bool(Timeline*, std::stop_token)>& tool) {
  CGifViewerDoc* doc = GetDocument();
  if (doc->GetFrameCount() == 0) return;
  // bAllFrames sets the selection aside by passing an empty list.
  const std::vector<int> selected = bAllFrames ? std::vector<int>{} : GetSelIndices();
  DocTimelineEdit edit;
  // The work only reads the document; the result is put in place here, on the window's thread.
  const LongWorkOutcome run = GetUiServices().RunLongWork(
      label.toStdString(), [&](const WorkProgress& progress, std::stop_token stop) {
        return EditDocumentTimeline(*doc, selected, tool, &edit, progress, stop);
      });
  if (run == LongWorkOutcome::kCancelled) return;  // nothing changed
  CFramePtrArray frames;
  // The outcome is tested first, so edit.gif is converted only after a finished run. A failed run
  // and a failed conversion give the same message.
  if (run != LongWorkOutcome::kDone || !FramesFromGifRead(edit.gif, frames)) {
    AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // The order of the test matters: the note about reduced colours appears only once the new frames
  // are in place.
  if (ReplaceAllFrames(frames, edit.gif.nScreenWidth, edit.gif.nScreenHeight, edit.selection) &&
      edit.reduced)
    AfxMessageBox(IDS_TIMELINE_COLOURS_REDUCED, MB_OK | MB_ICONASTERISK);
}
