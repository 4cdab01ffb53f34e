// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/strip/strip_composition.h"

#include <gtest/gtest.h>

#include <vector>

#include "image/dib.h"
#include "view/strip/strip_fixture.h"

namespace {

using stripfixture::MakeFrame;

// Small frames over a 12 x 10 screen, each disposal in turn (restore included), some with a
// transparent index, so that every picture depends on those before it.
void FillDoc(CGifViewerDoc& doc, int frames) {
  for (int i = 0; i < frames; ++i) {
    std::vector<BYTE> px(20);
    for (std::size_t k = 0; k < px.size(); ++k) px[k] = static_cast<BYTE>((i * 3 + k) % 7);
    CGifFrame* f = MakeFrame(5, 4, i % 8, (i / 3) % 7, px);
    f->m_nDisposal = i % 4;
    f->m_bTransparent = i % 5 == 0;
    f->m_nTransIndex = 2;
    doc.InsertFrame(i, f, FALSE, 12, 10);
  }
}

std::vector<Rgba> Fresh(const CGifViewerDoc& doc, int index) {
  CStripComposition fresh;
  const CFrameComposer* c = fresh.ComposeTo(doc, index);
  return std::vector<Rgba>(c->Pixels(), c->Pixels() + c->Width() * c->Height());
}

std::vector<Rgba> Kept(CStripComposition& kept, const CGifViewerDoc& doc, int index) {
  const CFrameComposer* c = kept.ComposeTo(doc, index);
  return std::vector<Rgba>(c->Pixels(), c->Pixels() + c->Width() * c->Height());
}

}  // namespace

// Jumping about a long strip resumes from checkpoints, and the pictures are those composed
// from frame 0; after edits (in place, of a frame's settings, or of the frame list) nothing
// composed from the old frames is used.
TEST(StripComposition, CheckpointsGiveThePicturesComposedFromTheStart) {
  CGifViewerDoc doc;
  FillDoc(doc, 300);
  CStripComposition kept;
  for (int index : {299, 10, 150, 151, 40, 298, 0, 77}) {
    EXPECT_EQ(Kept(kept, doc, index), Fresh(doc, index)) << index;
  }
  EXPECT_GT(kept.CheckpointCount(), 10u);

  struct Edit {
    const char* name;
    void (*apply)(CGifViewerDoc&);
  } edits[] = {
      {"place", [](CGifViewerDoc& d) { d.GetFrame(120)->m_nLeft += 1; }},
      {"disposal", [](CGifViewerDoc& d) { d.GetFrame(121)->m_nDisposal = 2; }},
      {"transparency", [](CGifViewerDoc& d) { d.GetFrame(122)->m_bTransparent = TRUE; }},
      {"pixels in place",
       [](CGifViewerDoc& d) {
         CGlobalLock lock(d.GetFrame(123)->m_hDIB);
         auto* header = lock.as<BITMAPINFOHEADER>();
         reinterpret_cast<BYTE*>(header)[DIBPixelOffset(header)] ^= 5;
         d.SetModifiedFlag();
       }},
      {"frame removed",
       [](CGifViewerDoc& d) {
         const int gone = 124;
         d.RemoveFrames(&gone, 1);
       }},
  };
  for (const Edit& e : edits) {
    e.apply(doc);
    for (int index : {200, 119, 250})
      EXPECT_EQ(Kept(kept, doc, index), Fresh(doc, index)) << e.name;
  }
}
