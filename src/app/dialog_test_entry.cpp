// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialog_test_entry.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "app/gif_viewer_app.h"
#include "app/main_frame.h"
#include "dialogs/insert_frames_dlg.h"
#include "dialogs/palette_dlg.h"
#include "model/gif_viewer_doc.h"
#include "platform/framework/ui_services.h"
#include "res/string_ids.h"

namespace {

// Runs one dialog on a real file and prints its outcome for a calling program to read.
// StartDialogTestEntry checks the arguments, opens the document and queues the dialog; the queued
// call runs it, prints the result and ends the application. The first output line is the button,
// and details follow only after OK.
constexpr const char* kOption = "--dev-dialog";

void PrintResult(int result) {
  std::printf("%s\n", result == IDOK ? "IDOK" : "IDCANCEL");
}

void RunPalette(CGifFrame* frame, bool pick, QWidget* mainWnd) {
  CPaletteDlg dlg(frame, pick ? IDS_SELECT_TRANSPARENT : IDS_EDIT_PALETTE, pick,
                  pick ? mainWnd : nullptr);
  const int result = dlg.DoModal();
  PrintResult(result);
  if (result != IDOK) return;
  if (pick) {
    // Picking yields a single index, while editing yields the list of changed colours printed
    // below.
    std::printf("index %d\n", dlg.m_nSelIndex);
    return;
  }
  for (const PALETTECHANGE* c : dlg.m_arrChanges) {
    std::printf("change %d %d,%d,%d -> %d,%d,%d\n", c->nIndex, c->peOld.peRed, c->peOld.peGreen,
                c->peOld.peBlue, c->peNew.peRed, c->peNew.peGreen, c->peNew.peBlue);
  }
}

void RunInsert() {
  CInsertFramesDlg dlg(nullptr);
  const int result = dlg.DoModal();
  PrintResult(result);
  if (result != IDOK) return;
  for (const QString& path : dlg.m_arrFiles) std::printf("file %s\n", path.toUtf8().constData());
}

}  // namespace

bool WantsDialogTestEntry(const QStringList& args) {
  return args.contains(QLatin1String(kOption));
}

bool StartDialogTestEntry(CGifViewerApp& app, const QStringList& args) {
  const qsizetype at = args.indexOf(QLatin1String(kOption));
  // value() gives an empty string past the end, so a line that is too short reaches the usage
  // message below.
  const QString kind = args.value(at + 1);
  const QString file = args.value(at + 2);
  bool frameOk = true;
  // A missing frame number means frame 0; one that is not a number, such as "abc", clears frameOk
  // and is refused.
  const int frameIndex = args.size() > at + 3 ? args.value(at + 3).toInt(&frameOk) : 0;
  if ((kind != "palette" && kind != "transparent" && kind != "insert") || file.isEmpty() ||
      !frameOk) {
    std::fprintf(stderr, "usage: ludra-torvane %s palette|transparent|insert FILE [FRAME]\n",
                 kOption);
    return false;
  }
  auto* doc = dynamic_cast<CGifViewerDoc*>(app.OpenDocumentFile(file));
  CGifFrame* frame = doc ? doc->GetFrame(frameIndex) : nullptr;
  if (!frame) {
    std::fprintf(stderr, "no frame %d in %s\n", frameIndex, file.toUtf8().constData());
    return false;
  }
  QWidget* mainWnd = app.GetMainFrame();
  // A zero timer delays the dialog until the event loop runs, so this function can return first.
  // The frame is held by plain pointer, so its document must stay open until then.
  QTimer::singleShot(0, qApp, [kind, frame, mainWnd] {
    if (kind == "insert")
      RunInsert();
    else
      RunPalette(frame, kind == "transparent", mainWnd);
    std::fflush(stdout);
    QApplication::exit(0);
  });
  return true;
}
