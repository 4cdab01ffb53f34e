// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/gif_viewer_doc.h"

#include <gtest/gtest.h>

#include <numeric>

#include "model/doc_fixtures.h"
#include "support/scripted_ui_services.h"

namespace {

// Checks the document's editing rules in memory, without files or image data. Frames made here
// carry only a position, size and delay and go into the document through InsertFrame; FillNumbered
// uses the delay as an identity, which Order reads back after moves and removals. HintView, once
// added to the document, collects the hints that the setters send. Since InsertFrame sets the
// modified flag, tests clear it before the step whose effect on it they check.
CGifFrame* NewFrame(int width, int height, int left = 0, int top = 0, int delay = 10) {
  auto* f = new CGifFrame;
  f->m_nWidth = width;
  f->m_nHeight = height;
  f->m_nLeft = left;
  f->m_nTop = top;
  f->m_nDelay = delay;
  return f;
}

// A document of n 1x1 frames whose delays number them, so orders can be read back.
void FillNumbered(CGifViewerDoc& doc, int n) {
  // Position -1 is outside the list, so each frame is appended. The first one also turns an empty
  // canvas into 1x1, a size later tests rely on.
  for (int i = 0; i < n; ++i) doc.InsertFrame(-1, NewFrame(1, 1, 0, 0, i), FALSE, 0, 0);
  doc.SetModifiedFlag(FALSE);
}

std::vector<int> Order(const CGifViewerDoc& doc) {
  std::vector<int> order;
  for (CGifFrame* f : doc.m_frameList) order.push_back(f->m_nDelay);
  return order;
}

// Keeps the hints in order of arrival, so a test can tell one notification from several.
class HintView : public CView {
 public:
  void OnUpdate(CView*, LPARAM lHint) override { hints.push_back(lHint); }
  std::vector<LPARAM> hints;
};

// The three ways to an empty document leave different values: construction gives endless looping,
// OnNewDocument turns looping off and clears the canvas, and DeleteContents keeps the canvas but
// sets the repeat count to 1.
TEST(GifViewerDocTest, ValuesAfterConstructionNewDocumentAndDeleteContents) {
  CGifViewerDoc doc;
  EXPECT_EQ(doc.GetFrameCount(), 0);
  EXPECT_EQ(doc.m_nScreenWidth, 0);
  EXPECT_EQ(doc.m_nScreenHeight, 0);
  EXPECT_EQ(doc.m_bRepeat, 1);
  EXPECT_EQ(doc.m_bLoopForever, 1);
  EXPECT_EQ(doc.m_nRepeatCount, 0);

  FillNumbered(doc, 2);
  doc.SetModifiedFlag();
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(doc.GetFrameCount(), 0);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.m_nScreenWidth, 0);
  EXPECT_EQ(doc.m_bRepeat, 0);
  EXPECT_EQ(doc.m_bLoopForever, 0);
  EXPECT_EQ(doc.m_nRepeatCount, 0);

  FillNumbered(doc, 2);
  doc.DeleteContents();
  EXPECT_EQ(doc.GetFrameCount(), 0);
  EXPECT_EQ(doc.m_nScreenWidth, 1);  // the canvas stays
  EXPECT_EQ(doc.m_nRepeatCount, 1);
}

TEST(GifViewerDocTest, LoopCountMapsToSettingsAndBack) {
  struct Case {
    int count;
    LoopSettings settings;
  };
  // The settings count total showings, the file counts repeats: 3 becomes 4 and goes back to 3.
  for (const Case& c : {Case{-1, {0, 0, 1}}, Case{0, {1, 1, 0}}, Case{3, {1, 0, 4}}}) {
    LoopSettings s = LoopSettingsFromCount(c.count);
    EXPECT_EQ(s.bRepeat, c.settings.bRepeat) << c.count;
    EXPECT_EQ(s.bLoopForever, c.settings.bLoopForever) << c.count;
    EXPECT_EQ(s.nRepeatCount, c.settings.nRepeatCount) << c.count;
    EXPECT_EQ(LoopValueFromSettings(s), c.count) << c.count;
  }
  struct Back {
    LoopSettings settings;
    int value;
  };
  // Shows which setting wins. Without bRepeat the rest is ignored, bLoopForever overrides the
  // count, and a count of 0 or 1 needs no looping block, hence -1. A count of 2 is the smallest
  // that yields a finite value, 1.
  for (const Back& b : {Back{{0, 1, 5}, -1}, Back{{1, 1, 5}, 0}, Back{{1, 0, 1}, -1},
                        Back{{1, 0, 0}, -1}, Back{{1, 0, 2}, 1}})
    EXPECT_EQ(LoopValueFromSettings(b.settings), b.value)
        << b.settings.bRepeat << b.settings.bLoopForever << b.settings.nRepeatCount;
}

TEST(GifViewerDocTest, InsertFrameCanvasRules) {
  struct Case {
    const char* name;
    LONG canvasW, canvasH;
    int left, top, w, h;
    BOOL grow;
    int givenW, givenH;
    LONG wantW, wantH;
  };
  // An empty dimension takes the given size, or else the frame's, and ignores the offset: a 7x3
  // frame at 5,5 gives 7x3. Growing uses offset plus size and never shrinks by itself: from 4x4, a
  // 10x1 frame at 2,3 gives 2 + 10 = 12 and 3 + 1 = 4. Two given sizes are taken as they are, even
  // if smaller, while a single one is ignored.
  const Case cases[] = {
      {"empty canvas takes the frame size", 0, 0, 5, 5, 7, 3, FALSE, 0, 0, 7, 3},
      {"empty canvas takes the given size", 0, 0, 0, 0, 7, 3, FALSE, 9, 4, 9, 4},
      {"one empty dimension only", 10, 0, 0, 0, 7, 3, FALSE, 0, 0, 10, 3},
      {"negative frame size counts as 0", 0, 0, 0, 0, -2, -1, FALSE, 0, 0, 0, 0},
      {"no grow keeps the canvas", 4, 4, 2, 2, 10, 10, FALSE, 0, 0, 4, 4},
      {"grow to offset plus size", 4, 4, 2, 3, 10, 1, TRUE, 0, 0, 12, 4},
      {"grow with both given sets them", 20, 20, 2, 3, 10, 10, TRUE, 6, 5, 6, 5},
      {"grow with one given uses the frame", 4, 4, 1, 1, 5, 5, TRUE, 8, 0, 6, 6},
  };
  for (const Case& c : cases) {
    CGifViewerDoc doc;
    doc.m_nScreenWidth = c.canvasW;
    doc.m_nScreenHeight = c.canvasH;
    doc.InsertFrame(0, NewFrame(c.w, c.h, c.left, c.top), c.grow, c.givenW, c.givenH);
    EXPECT_EQ(doc.m_nScreenWidth, c.wantW) << c.name;
    EXPECT_EQ(doc.m_nScreenHeight, c.wantH) << c.name;
    // Inserting a frame counts as a change even when the canvas keeps its size.
    EXPECT_TRUE(doc.IsModified()) << c.name;
  }
}

TEST(GifViewerDocTest, InsertFramePositionsAndRemoval) {
  CGifViewerDoc doc;
  FillNumbered(doc, 3);
  doc.InsertFrame(1, NewFrame(1, 1, 0, 0, 10), FALSE, 0, 0);
  doc.InsertFrame(99, NewFrame(1, 1, 0, 0, 11), FALSE, 0, 0);  // outside: at the end
  EXPECT_EQ(Order(doc), (std::vector<int>{0, 10, 1, 2, 11}));

  doc.SetModifiedFlag(FALSE);
  // The positions refer to the list before the call. From 0, 10, 1, 2, 11 they remove 0, 1 and 11;
  // counting anew after each removal would hit other frames.
  const int gone[] = {0, 2, 4};
  doc.RemoveFrames(gone, 3);
  EXPECT_EQ(Order(doc), (std::vector<int>{10, 2}));
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(doc.m_nScreenWidth, 1);

  const int rest[] = {0, 1};
  doc.RemoveFrames(rest, 2);
  // Only removing the last remaining frames resets the canvas, which is why the next insertion can
  // set its size again. The earlier removal left it at 1x1.
  EXPECT_EQ(doc.m_nScreenWidth, 0);
  EXPECT_EQ(doc.m_nScreenHeight, 0);
  doc.InsertFrame(0, NewFrame(6, 4), FALSE, 0, 0);
  EXPECT_EQ(doc.m_nScreenWidth, 6);
  EXPECT_EQ(doc.m_nScreenHeight, 4);
}

TEST(GifViewerDocTest, MovesShiftABlockByOne) {
  struct Case {
    bool up;
    int first, count;
    std::vector<int> order;
    bool moved;
  };
  // Moving a block by one place amounts to carrying its neighbour across: with frames 2 to 4 going
  // up, frame 1 ends up behind them. A block already at the edge stays put and must leave the
  // modified flag clear.
  const Case cases[] = {
      {true, 2, 3, {0, 2, 3, 4, 1, 5}, true},   {true, 5, 1, {0, 1, 2, 3, 5, 4}, true},
      {false, 1, 3, {0, 4, 1, 2, 3, 5}, true},  {false, 0, 1, {1, 0, 2, 3, 4, 5}, true},
      {true, 0, 2, {0, 1, 2, 3, 4, 5}, false},   // nothing above the block
      {false, 3, 3, {0, 1, 2, 3, 4, 5}, false},  // nothing below the block
  };
  for (const Case& c : cases) {
    CGifViewerDoc doc;
    FillNumbered(doc, 6);
    if (c.up)
      doc.MoveFramesUp(c.first, c.count);
    else
      doc.MoveFramesDown(c.first, c.count);
    EXPECT_EQ(Order(doc), c.order) << (c.up ? "up " : "down ") << c.first << "," << c.count;
    EXPECT_EQ(doc.IsModified(), c.moved) << c.first << "," << c.count;
  }
}

TEST(GifViewerDocTest, SettersFlagOnlyRealChangesAndHintWhenAsked) {
  CGifViewerDoc doc;
  HintView view;
  doc.AddView(&view);
  FillNumbered(doc, 4);
  // Static so that the lambdas below can use it without capturing; a lambda with a capture would
  // not convert to the plain function pointer in Setter.
  static const int listed[] = {1, 3};
  using Setter = void (*)(CGifViewerDoc&, int, BOOL);
  struct Case {
    const char* name;
    Setter set;
    // Lets one loop read back whichever field the setter under test writes.
    LONG CGifFrame::*member;
    bool hints;
  };
  const Case cases[] = {
      {"left", [](CGifViewerDoc& d, int v, BOOL u) { d.SetFramesLeft(listed, 2, v, u); },
       &CGifFrame::m_nLeft, true},
      {"top", [](CGifViewerDoc& d, int v, BOOL u) { d.SetFramesTop(listed, 2, v, u); },
       &CGifFrame::m_nTop, true},
      {"delay", [](CGifViewerDoc& d, int v, BOOL) { d.SetFramesDelay(listed, 2, v); },
       &CGifFrame::m_nDelay, false},
      {"transparent",
       [](CGifViewerDoc& d, int v, BOOL u) { d.SetFramesTransparent(listed, 2, v, u); },
       &CGifFrame::m_bTransparent, true},
      {"disposal", [](CGifViewerDoc& d, int v, BOOL) { d.SetFramesDisposal(listed, 2, v); },
       &CGifFrame::m_nDisposal, false},
  };
  for (const Case& c : cases) {
    doc.SetModifiedFlag(FALSE);
    view.hints.clear();
    // For the delay, frame 1 already has the value 1 from its numbering and only frame 3 changes,
    // from 3 to 1. One real change among the listed frames is enough to set the flag.
    c.set(doc, 1, FALSE);
    EXPECT_TRUE(doc.IsModified()) << c.name;
    EXPECT_TRUE(view.hints.empty()) << c.name;
    EXPECT_EQ(doc.m_frameList[1]->*c.member, 1) << c.name;
    EXPECT_EQ(doc.m_frameList[3]->*c.member, 1) << c.name;
    EXPECT_NE(doc.m_frameList[2]->*c.member, 1) << c.name;

    doc.SetModifiedFlag(FALSE);
    c.set(doc, 1, TRUE);  // the value both frames already have
    EXPECT_FALSE(doc.IsModified()) << c.name;
    // The hint depends on the caller's request, not on whether a value changed, and comes once for
    // the whole list. Delay and disposal have no such parameter and send nothing.
    EXPECT_EQ(view.hints, c.hints ? std::vector<LPARAM>{kHintFramesChanged} : std::vector<LPARAM>{})
        << c.name;
  }
}

// Unlike the frame setters, these leave the modified flag clear even for a real change, so marking
// the document is up to the caller.
TEST(GifViewerDocTest, CanvasSettersHintButLeaveTheFlag) {
  CGifViewerDoc doc;
  HintView view;
  doc.AddView(&view);
  doc.SetScreenWidth(30, TRUE);
  doc.SetScreenHeight(20, FALSE);
  EXPECT_EQ(doc.m_nScreenWidth, 30);
  EXPECT_EQ(doc.m_nScreenHeight, 20);
  EXPECT_EQ(view.hints, std::vector<LPARAM>{kHintCanvasChanged});
  EXPECT_FALSE(doc.IsModified());
}

TEST(GifViewerDocTest, FrameAccessMarksAndRanges) {
  CGifViewerDoc doc;
  FillNumbered(doc, 4);
  EXPECT_EQ(doc.GetFrame(-1), nullptr);
  EXPECT_EQ(doc.GetFrame(4), nullptr);
  EXPECT_EQ(doc.GetFrame(3), doc.m_frameList[3]);

  // Starts with one frame in it so that the result shows whether the range is appended or replaces
  // the contents.
  CFramePtrArray arr{doc.m_frameList[0]};
  doc.GetFrameRange(2, 10, arr);  // appends, stops at the end
  EXPECT_EQ(arr, (CFramePtrArray{doc.m_frameList[0], doc.m_frameList[2], doc.m_frameList[3]}));

  const int marked[] = {0, 2};
  doc.MarkFrames(marked, 2);
  std::vector<BOOL> marks;
  for (CGifFrame* f : doc.m_frameList) marks.push_back(f->m_bMarked);
  EXPECT_EQ(marks, (std::vector<BOOL>{1, 0, 1, 0}));
  // Marks are a passing state of the frames, not a change to the animation, so they do not ask for
  // a save.
  EXPECT_FALSE(doc.IsModified());
  doc.ClearFrameMarks();
  for (CGifFrame* f : doc.m_frameList) EXPECT_EQ(f->m_bMarked, 0);
}

}  // namespace
