// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the animation and single frames.

#include <memory>
#include <string>
#include <vector>

#include "anim/doc_export.h"
#include "gif/gif_writer.h"
#include "image/dib.h"
#include "model/gif_viewer_doc.h"
#include "platform/file/file.h"
#include "platform/framework/ui_services.h"
#include "res/string_ids.h"
#include "res/string_table.h"

namespace {
// The right and bottom edges are exclusive, so a frame may end exactly on the border: left 90 with
// width 10 fits a canvas 100 wide, left 91 does not.
bool LiesInsideCanvas(const CGifFrame& f, LONG nCanvasWidth, LONG nCanvasHeight) {
  return f.m_nLeft >= 0 && f.m_nTop >= 0 && f.m_nLeft + f.m_nWidth <= nCanvasWidth &&
         f.m_nTop + f.m_nHeight <= nCanvasHeight;
}

// SetFramesTransparent switches only the flag, so a stored index can outlive it; -1 tells the
// writers that no colour is transparent.
int TransIndexToWrite(const CGifFrame& f) {
  return f.m_bTransparent == 1 ? f.m_nTransIndex : -1;
}
}  // namespace

BOOL CGifViewerDoc::CanSaveDocument() {
  if (!m_frameList.empty()) return TRUE;
  // A GIF needs at least one image; saying nothing would look like a save that worked.
  AfxMessageBox(IDS_SAVE_NO_FRAMES, MB_OK);
  return FALSE;
}

BOOL CGifViewerDoc::ClipFramesOutsideCanvas() {
  std::vector<int> outside;
  // Walking upwards leaves the indices ascending, as ClipFramesToCanvas requires.
  for (int i = 0; i < GetFrameCount(); ++i) {
    if (!LiesInsideCanvas(*m_frameList[i], m_nScreenWidth, m_nScreenHeight)) outside.push_back(i);
  }
  if (outside.empty()) return TRUE;
  // One question for the whole save: asking per frame cut the document before the user had
  // agreed to the save as a whole, and a later No left it damaged with nothing written.
  const std::string text = FormatStringResource(
      IDS_ASK_CLIP_FRAMES_COUNT, {std::to_string(outside.size()), std::to_string(m_nScreenWidth),
                                  std::to_string(m_nScreenHeight)});
  if (AfxMessageBox(text, MB_YESNO, IDS_ASK_CLIP_FRAMES) != IDYES) return FALSE;
  POSITION pos = GetFirstViewPosition();
  // Only the first view is asked; the cast gives null when that view does not implement the
  // clipper interface.
  auto* pClipper = pos ? dynamic_cast<CFrameCanvasClipper*>(GetNextView(pos)) : nullptr;
  // Without a view nobody can cut the images; the frames are written as they are.
  return pClipper ? pClipper->ClipFramesToCanvas(outside) : TRUE;
}

BOOL CGifViewerDoc::OnSaveDocument(const char* lpszPathName) {
  CWaitCursor wait;
  if (!CanSaveDocument()) return FALSE;
  int nLoopValue = LoopValueFromSettings(GetLoopSettings());

  // Clipping can change images and positions, so it has to finish before the loop below copies
  // handles and offsets out of the frames.
  if (!ClipFramesOutsideCanvas()) return FALSE;

  // Parallel arrays: entry i of each describes frame i. The image handles are borrowed and stay
  // owned by their frames.
  std::vector<HDIB> images;
  std::vector<int> transIndices, delays, disposals;
  std::vector<POINT> positions;
  // A vector of bool packs its elements and cannot hand out a bool pointer, hence the plain array.
  std::unique_ptr<bool[]> interlaced(new bool[m_frameList.size()]);
  std::vector<const GIFEXTENSIONLIST*> extensions;
  for (const CGifFrame* pFrame : m_frameList) {
    const CGifFrame& f = *pFrame;
    // The size of extensions is the number of frames already handled, so it serves as this frame's
    // index; this has to run before the push_back below.
    interlaced[extensions.size()] = f.m_bInterlaced != FALSE;
    extensions.push_back(&f.m_extensions);
    images.push_back(f.m_hDIB);
    transIndices.push_back(TransIndexToWrite(f));
    delays.push_back(f.m_nDelay);
    disposals.push_back(f.m_nDisposal);
    positions.push_back({f.m_nLeft, f.m_nTop});
  }
  // The extras hold bare pointers into the locals above and into the document, so all of these
  // must stay alive and unresized until WriteGifFile returns.
  GIFSAVEEXTRAS extras;
  extras.nAspect = m_nAspect;
  extras.pInterlaced = interlaced.get();
  extras.pFrameExtensions = extensions.data();
  extras.pTrailing = &m_trailingExtensions;

  if (!WriteGifFile(images.data(), GetFrameCount(), transIndices.data(), delays.data(),
                    disposals.data(), positions.data(), m_nScreenWidth, m_nScreenHeight, nLoopValue,
                    lpszPathName, &extras)) {
    AfxMessageBox(IDS_SAVE_ANIMATION_FAILED, MB_OK);
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CGifViewerDoc::SaveFrame(int nIndex, const std::string& path) {
  CGifFrame* pFrame = GetFrame(nIndex);
  return pFrame && WriteFrameFile(path, pFrame);
}

BOOL CGifViewerDoc::WriteFrameFile(const std::string& path, CGifFrame* pFrame) {
  std::string ext = GetFileExtension(path);
  if (ext == "bmp") {
    CSafeFileWriter file;
    if (!file.Create(path)) return FALSE;
    // Commit is reached only after the whole DIB was written.
    return WriteDIBFile(file, pFrame->m_hDIB) && file.Commit();
  }
  if (ext == "gif") return WriteGifImage(pFrame->m_hDIB, TransIndexToWrite(*pFrame), true, path);
  if (ext == "png") return static_cast<bool>(WriteFramePng(*pFrame, path));
  return FALSE;
}

// Keep this list in step with the branches of WriteFrameFile, or a type is accepted here and then
// fails there.
bool CGifViewerDoc::IsFrameFileType(const std::string& path) {
  const std::string ext = GetFileExtension(path);
  return ext == "gif" || ext == "bmp" || ext == "png";
}
