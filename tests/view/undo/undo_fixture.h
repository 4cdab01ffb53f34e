// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The undo steps over a document built in code: the window side draws on a raster surface and
// records every message the steps send.

#include <vector>

#include "platform/framework/private_messages.h"
#include "view/strip/strip_fixture.h"
#include "view/undo/undo_strip.h"

namespace undofixture {

enum Target { kFramePage, kAnimPage, kPreview };

struct Sent {
  Target to;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Sent&) const = default;
};

// Overrides CUndoStrip's window-side hooks: drawing goes to the surface, notifications go into
// sent. The undo steps themselves run unchanged on doc, which a test may also edit directly.
class TestUndoStrip : public CUndoStrip {
 public:
  CGifViewerDoc doc;
  stripfixture::Surface surface{1600, 400};
  std::vector<Sent> sent;
  int invalidations = 0;

  // One w × h frame per fill index at offset (i, 2i); delays 10 + i.
  TestUndoStrip(int w, int h, const std::vector<BYTE>& fills) {
    doc.m_nScreenWidth = w;
    doc.m_nScreenHeight = h;
    for (BYTE fill : fills) AppendFrame(w, h, fill);
    for (int i = 0; i < doc.GetFrameCount(); ++i) {
      CGifFrame* f = doc.GetFrame(i);
      f->m_nLeft = i;
      f->m_nTop = 2 * i;
      f->m_nDelay = 10 + i;
    }
    // Cleared last, after the frames and their values are in place, so a test sees the flag only
    // for what it does itself.
    doc.SetModifiedFlag(FALSE);
    // Called from the constructor, so this class's own override runs, even if a further class
    // overrides it again.
    RefreshLayout(FALSE);
  }

  void AppendFrame(int w, int h, BYTE fill) {
    doc.InsertFrame(doc.GetFrameCount(),
                    stripfixture::MakeFrame(
                        w, h, 0, 0, std::vector<BYTE>(static_cast<std::size_t>(w * h), fill)),
                    FALSE, 0, 0);
  }

  std::vector<CGifFrame*> Order() const { return doc.m_frameList; }

  // The messages sent to one target, in order.
  std::vector<Sent> To(Target t) const {
    std::vector<Sent> out;
    for (const Sent& s : sent)
      if (s.to == t) out.push_back(s);
    return out;
  }

  HDC GetStripDC() override { return surface.dc(); }
  // Nothing to release: the surface keeps its one DC for as long as the fixture lives.
  void ReleaseStripDC(HDC) override {}
  void UpdateScrollSizes() override { ComputeScrollSizes(); }
  void RefreshLayout(BOOL bRedraw) override {
    // Tests change doc behind the strip's back, so the strip's copy of the count is renewed before
    // the tiles are laid out.
    m_nFrameCount = doc.GetFrameCount();
    LayoutTiles();
    UpdateScrollSizes();
    if (bRedraw) RedrawAllTiles();
  }
  void RedrawAllTiles() override { DrawAllTiles(surface.dc()); }
  void EraseLastTiles(int n) override { EraseTiles(surface.dc(), doc.GetFrameCount(), n); }
  void InvalidateStrip() override { ++invalidations; }
  void NotifyFramePage(UINT message, WPARAM wParam) override {
    sent.push_back({kFramePage, message, wParam, 0});
  }
  void NotifyAnimPage(UINT message) override { sent.push_back({kAnimPage, message, 0, 0}); }
  void NotifyPreview(UINT message, WPARAM wParam, LPARAM lParam) override {
    sent.push_back({kPreview, message, wParam, lParam});
  }

 protected:
  // The hook is const but hands out a document the steps can change, hence the cast.
  CGifViewerDoc* GetStripDocument() const override { return const_cast<CGifViewerDoc*>(&doc); }
  // Far larger than the 1600 × 400 surface, so tiles do not fall outside the visible part.
  RECT GetVisibleRect() const override { return RECT{0, 0, 100000, 100000}; }
};

}  // namespace undofixture
