// SPDX-License-Identifier: GPL-3.0-or-later
// Copy, cut and paste of frames and pictures, and the view as a drag source and drop target.

#include <numeric>
#include <span>

#include "image/dib.h"
#include "platform/framework/private_messages.h"
#include "platform/framework/ui_services.h"
#include "platform/ui/clipboard.h"
#include "res/command_ids.h"
#include "res/string_ids.h"
#include "res/string_table.h"
#include "view/strip/frames_block.h"
#include "view/view.h"

namespace {

std::vector<int> Run(int first, int n) {
  std::vector<int> v(static_cast<std::size_t>(n));
  std::iota(v.begin(), v.end(), first);
  return v;
}

QByteArray ToBytes(const std::vector<std::uint8_t>& v) {
  return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

}  // namespace

void CGifViewerView::AddClipboardHandlers() {
  m_runFrameDrag = [this](const QByteArray& block) { RunFramesDrag(GetViewport(), block); };
  OnCommand(ID_EDIT_COPY, [this] { OnEditCopy(); });
  OnCommand(ID_EDIT_CUT, [this] { OnEditCut(); });
  OnCommand(ID_EDIT_PASTE, [this] { OnEditPaste(); });
  auto selected = [this](CCmdUI* ui) { ui->Enable(m_nSelCount != 0); };
  OnUpdateCommand(ID_EDIT_COPY, selected);
  OnUpdateCommand(ID_EDIT_CUT, selected);
  OnUpdateCommand(ID_EDIT_PASTE, [](CCmdUI* ui) { ui->Enable(true); });
}

void CGifViewerView::FinishFrameListEdit() {
  NotifyFrameListChanged();
  NotifyFramePage(WM_FRAMEPAGE_REFRESH, 0);
  GetDocument()->SetModifiedFlag();
}

bool CGifViewerView::OnEditCopy() {
  const std::vector<int> sel = GetSelIndices();
  if (sel.empty()) return false;
  int unusable = -1;
  const std::vector<std::uint8_t> block = BuildFramesBlock(*GetDocument(), sel, &unusable);
  // The first selected frame also goes as a picture, for other programs.
  const CUncompressedImage picture(GetDocument()->GetFrame(sel.front())->m_hDIB);
  if (unusable >= 0) {
    AfxMessageBox(FormatStringResource(IDS_COPY_FRAME_UNREADABLE, {std::to_string(unusable + 1)}),
                  MB_OK | MB_ICONEXCLAMATION, IDS_COPY_FRAME_UNREADABLE);
    return false;
  }
  if (block.empty() || !picture.get()) {
    AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if (!SetClipboardFrames(ToBytes(block), picture.get())) {
    AfxMessageBox(IDS_CLIPBOARD_UNAVAILABLE, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  return true;
}

void CGifViewerView::OnEditCut() {
  if (m_nSelCount == 0) return;
  // Only what is safely on the clipboard may go from the document.
  if (!OnEditCopy()) return;
  OnFrameDelete();
  NotifyFramePage(WM_FRAMEPAGE_REFRESH, 0);
}

void CGifViewerView::OnEditPaste() {
  // The clipboard is read once: the block that decided for frames is the one inserted.
  const QByteArray frames = GetClipboardFrames();
  if (frames.isEmpty()) {
    PasteBitmap();
    return;
  }
  // In front of the first selected frame, or at the start when none is; a damaged block is
  // refused whole.
  InsertFramesBlock(frames, std::max(GetFirstSelected(), 0));
}

BOOL CGifViewerView::InsertFramesBlock(const QByteArray& bytes, int d) {
  FRAMESBLOCK block;
  const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                           static_cast<std::size_t>(bytes.size()));
  if (!ParseFramesBlock(data, &block)) {
    AfxMessageBox(IDS_BAD_FRAMES_BLOCK, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  std::vector<std::unique_ptr<CGifFrame>> frames = MakeFramesFromBlock(block);
  if (frames.empty()) {
    AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  InsertFramesAt(d, [&] { InsertBlockFrames(*GetDocument(), d, frames, block); });
  return TRUE;
}

int CGifViewerView::InsertFramesAt(int nAt, const std::function<void()>& insert) {
  const int before = m_nFrameCount;
  StoreSelection();
  insert();
  RefreshLayout(FALSE);
  const int added = m_nFrameCount - before;
  if (added > 0) {
    const std::vector<int> inserted = Run(nAt, added);
    PushUndo(UNDO_INSERT, added, inserted.data());
  }
  RestoreSelection();
  // A first insertion sizes the canvas, and with it every tile.
  if (before == 0) InvalidateStrip();
  RedrawAllTiles();
  if (added > 0) FinishFrameListEdit();
  return added;
}

BOOL CGifViewerView::PasteBitmap() {
  HDIB image = GetClipboardImage();
  if (!image) return FALSE;
  LONG w = 0, h = 0;
  if (CGlobalLock lock(image); lock) {
    w = lock.as<BITMAPINFOHEADER>()->biWidth;
    h = lock.as<BITMAPINFOHEADER>()->biHeight;
  }
  image = ReduceDeepDIB(image);
  if (!image) return FALSE;
  auto* f = new CGifFrame;
  f->m_nDelay = 1;
  f->m_bTransparent = FALSE;
  f->m_nTransIndex = 0;
  f->m_nDisposal = 0;
  f->SetImage(image);
  f->m_nWidth = w;
  f->m_nHeight = h;
  f->m_hPalette = CreateDIBPalette(image);

  const int at = std::max(GetFirstSelected(), 0);
  const BOOL bGrow = m_nFrameCount == 0 ? TRUE : FALSE;
  InsertFramesAt(at, [&] { GetDocument()->InsertFrame(at, f, bGrow, w, h); });
  return TRUE;
}

void CGifViewerView::StartFrameDrag() {
  const std::vector<int> sel = GetSelIndices();
  const std::vector<std::uint8_t> block =
      sel.empty() ? std::vector<std::uint8_t>() : BuildFramesBlock(*GetDocument(), sel);
  if (!block.empty()) {
    m_bDragSource = true;
    m_runFrameDrag(ToBytes(block));
    m_bDragSource = false;
  }
  // The press has ended with the drag: nothing is left pending.
  m_bPendingSelect = FALSE;
  m_bPendingDeselect = FALSE;
}

int CGifViewerView::DropPositionAtClient(POINT point) {
  HDC hdc = GetStripDC();
  if (!hdc) return -1;
  DPtoLP(hdc, &point, 1);
  ReleaseStripDC(hdc);
  return DropPositionAt(point);
}

unsigned CGifViewerView::DropEffectAt(int d) const {
  if (d < 0) return DROPEFFECT_NONE;
  // Only this view's own plain drag moves; frames from anywhere else are copies.
  return m_bDragSource && !m_bPendingDeselect ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
}

unsigned CGifViewerView::OnDragEnter(const QMimeData* data, UINT, POINT point) {
  if (!MimeHasFrames(data) && MimeFilePaths(data).empty()) return DROPEFFECT_NONE;
  const int d = DropPositionAtClient(point);
  if (d != -1) {
    if (HDC hdc = GetStripDC()) {
      DrawInsertMark(hdc, d, FALSE);
      ReleaseStripDC(hdc);
    }
  }
  m_nInsertMark = d;
  return DropEffectAt(d);
}

unsigned CGifViewerView::OnDragOver(const QMimeData* data, UINT, POINT point) {
  if (!MimeHasFrames(data) && MimeFilePaths(data).empty()) return DROPEFFECT_NONE;
  const int d = DropPositionAtClient(point);
  if (d != m_nInsertMark) {
    if (HDC hdc = GetStripDC()) {
      if (m_nInsertMark != -1) DrawInsertMark(hdc, m_nInsertMark, TRUE);
      if (d != -1) DrawInsertMark(hdc, d, FALSE);
      ReleaseStripDC(hdc);
    }
    m_nInsertMark = d;
  }
  return DropEffectAt(d);
}

void CGifViewerView::OnDragLeave() {
  if (m_nInsertMark == -1) return;
  if (HDC hdc = GetStripDC()) {
    DrawInsertMark(hdc, m_nInsertMark, TRUE);
    ReleaseStripDC(hdc);
  }
  m_nInsertMark = -1;
}

void CGifViewerView::OnDrop(const QMimeData* data, unsigned, POINT point) {
  OnDragLeave();
  const int d = DropPositionAtClient(point);
  if (d == -1) return;
  if (MimeHasFrames(data)) {
    if (DropEffectAt(d) == DROPEFFECT_COPY) {
      InsertFramesBlock(MimeFrames(data), d);
      return;
    }
    // The block holds this view's own selected frames: they change places, none is made.
    StoreSelection();
    const int zero = 0;
    if (!PushUndo(UNDO_ORDER, 1, &zero)) {
      RestoreSelection();
      return;
    }
    MoveSelectedFramesTo(d);
    RestoreSelection();
    RedrawAllTiles();
    NotifyFramePage(WM_FRAMEPAGE_REFRESH, 0);
    NotifyAnimPage(WM_ANIMPAGE_REFRESH);
    NotifyPreview(WM_PREVIEW_FRAMECOUNT, 0, m_nFrameCount);
    GetDocument()->SetModifiedFlag();
    return;
  }
  DropFiles(MimeFilePaths(data), d);
}

BOOL CGifViewerView::DropFiles(const std::vector<std::string>& paths, int d) {
  if (paths.empty()) return FALSE;
  CGifViewerDoc* doc = GetDocument();
  const BOOL bGrow = m_nFrameCount == 0 ? TRUE : FALSE;
  // Every file goes in at d, so a later file's frames stand in front of an earlier one's; the
  // first that cannot be read ends the drop with what came in before it.
  return InsertFramesAt(d,
                        [&] {
                          for (const std::string& path : paths) {
                            if (!doc->InsertFramesFromFile(d, path, bGrow)) break;
                          }
                        }) > 0
             ? TRUE
             : FALSE;
}
