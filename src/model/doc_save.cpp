// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the animation and single frames.

#include <memory>
#include <vector>

#include "gif/gif_writer.h"
#include "image/dib.h"
#include "model/gif_viewer_doc.h"
#include "platform/file/file.h"
#include "platform/framework/ui_services.h"
#include "res/string_ids.h"

namespace {
bool LiesInsideCanvas(const CGifFrame& f, LONG nCanvasWidth, LONG nCanvasHeight) {
  return f.m_nLeft >= 0 && f.m_nTop >= 0 && f.m_nLeft + f.m_nWidth <= nCanvasWidth &&
         f.m_nTop + f.m_nHeight <= nCanvasHeight;
}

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

BOOL CGifViewerDoc::OnSaveDocument(const char* lpszPathName) {
  CWaitCursor wait;
  if (!CanSaveDocument()) return FALSE;
  int nLoopValue = LoopValueFromSettings(GetLoopSettings());

  POSITION pos = GetFirstViewPosition();
  auto* pClipper = pos ? dynamic_cast<CFrameCanvasClipper*>(GetNextView(pos)) : nullptr;

  std::vector<HDIB> images;
  std::vector<int> transIndices, delays, disposals;
  std::vector<POINT> positions;
  std::unique_ptr<bool[]> interlaced(new bool[m_frameList.size()]);
  std::vector<const GIFEXTENSIONLIST*> extensions;
  for (int i = 0; i < GetFrameCount(); ++i) {
    if (!LiesInsideCanvas(*m_frameList[i], m_nScreenWidth, m_nScreenHeight)) {
      if (AfxMessageBox(IDS_ASK_CLIP_FRAMES, MB_YESNO) != IDYES) return FALSE;
      // Without a view nobody can cut the image; the frame is written as it is.
      if (pClipper) pClipper->ClipFrameToCanvas(i);
    }
    const CGifFrame& f = *m_frameList[i];
    images.push_back(f.m_hDIB);
    transIndices.push_back(TransIndexToWrite(f));
    delays.push_back(f.m_nDelay);
    disposals.push_back(f.m_nDisposal);
    positions.push_back({f.m_nLeft, f.m_nTop});
    interlaced[i] = f.m_bInterlaced != FALSE;
    extensions.push_back(&f.m_extensions);
  }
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
    return WriteDIBFile(file, pFrame->m_hDIB) && file.Commit();
  }
  if (ext == "gif") return WriteGifImage(pFrame->m_hDIB, TransIndexToWrite(*pFrame), true, path);
  return FALSE;
}
