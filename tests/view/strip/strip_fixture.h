#pragma once
// A frame strip over a document built in code, with a visible area the test controls.

#include "model/gif_viewer_doc.h"
#include "view/strip/frame_strip.h"

namespace stripfixture {

class TestStrip : public CFrameStrip {
 public:
  CGifViewerDoc doc;
  RECT visible{0, 0, 100000, 100000};

  // What the view does after the document changed: re-read the count, lay out, size.
  StripScrollSizes Refresh() {
    m_nFrameCount = doc.GetFrameCount();
    LayoutTiles();
    return ComputeScrollSizes();
  }

 protected:
  CGifViewerDoc* GetStripDocument() const override { return const_cast<CGifViewerDoc*>(&doc); }
  RECT GetVisibleRect() const override { return visible; }
};

// n frames without images on a canvas of w × h.
inline void AddBlankFrames(CGifViewerDoc& doc, int w, int h, int n) {
  doc.m_nScreenWidth = w;
  doc.m_nScreenHeight = h;
  for (int i = 0; i < n; ++i) doc.InsertFrame(doc.GetFrameCount(), new CGifFrame, FALSE, 0, 0);
}

}  // namespace stripfixture
