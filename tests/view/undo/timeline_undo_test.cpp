// SPDX-License-Identifier: GPL-3.0-or-later
// The timeline tools on the document: one step that puts a whole new frame list in place,
// undone and redone through every level.

#include <gtest/gtest.h>

#include <vector>

#include "anim/doc_frames.h"
#include "anim/doc_timeline.h"
#include "undo_fixture.h"

using undofixture::TestUndoStrip;

namespace {

struct Shown {
  std::vector<std::vector<Rgba>> pictures;
  std::vector<int> delays;
  int width = 0, height = 0;
  bool operator==(const Shown&) const = default;
};

Shown ShownOf(const CGifViewerDoc& doc) {
  Shown s;
  s.width = doc.m_nScreenWidth;
  s.height = doc.m_nScreenHeight;
  ComposeDocumentFrames(doc, 0, TransparencyRule::kByIndex, [&](const ShownPicture& p) {
    s.pictures.emplace_back(p.pixels, p.pixels + static_cast<std::size_t>(p.width) * p.height);
    s.delays.push_back(p.delay);
    return true;
  });
  return s;
}

// Runs the tool on the selection (empty: all) and applies it as the view does.
bool Apply(TestUndoStrip& strip, const std::vector<int>& selection, const TimelineTool& tool) {
  DocTimelineEdit edit;
  if (!EditDocumentTimeline(strip.doc, selection, tool, &edit)) return false;
  CFramePtrArray frames;
  if (!FramesFromGifRead(edit.gif, frames)) return false;
  return strip.ReplaceAllFrames(frames, edit.gif.nScreenWidth, edit.gif.nScreenHeight,
                                edit.selection) != FALSE;
}

// Four 3 × 2 frames at (i, 2i) on an 8 × 8 canvas: each covers part of the one before, so
// each shown picture is more than its own frame.
struct FourFrames : TestUndoStrip {
  FourFrames() : TestUndoStrip(3, 2, {1, 2, 3, 4}) {
    doc.m_nScreenWidth = doc.m_nScreenHeight = 8;
    RefreshLayout(FALSE);
  }
};

TEST(TimelineUndo, ReverseOfAllFramesIsOneStepUndoneAndRedone) {
  FourFrames strip;
  const Shown before = ShownOf(strip.doc);
  ASSERT_TRUE(Apply(strip, {}, [](Timeline* t, std::stop_token) {
    ReverseTimeline(t);
    return true;
  }));
  const Shown after = ShownOf(strip.doc);
  ASSERT_EQ(after.pictures.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(after.pictures[i], before.pictures[3 - i]) << i;
    EXPECT_EQ(after.delays[i], before.delays[3 - i]) << i;
  }
  EXPECT_TRUE(strip.doc.IsModified());
  EXPECT_EQ(strip.GetSelCount(), 4);

  strip.OnEditUndo();
  EXPECT_EQ(ShownOf(strip.doc), before);
  EXPECT_EQ(strip.m_nFrameCount, 4);
  strip.OnEditRedo();
  EXPECT_EQ(ShownOf(strip.doc), after);
  strip.OnEditUndo();
  EXPECT_EQ(ShownOf(strip.doc), before);
}

TEST(TimelineUndo, SelectedFramesOnlyAndTheRestShowWhatTheyShowed) {
  FourFrames strip;
  const Shown before = ShownOf(strip.doc);
  // Yo-yo of frames 1..3 makes 1 2 3 2: five frames, the new ones from where frame 1 was.
  ASSERT_TRUE(Apply(strip, {1, 2, 3}, [](Timeline* t, std::stop_token) {
    YoYoTimeline(t);
    return true;
  }));
  const Shown after = ShownOf(strip.doc);
  const std::size_t from[] = {0, 1, 2, 3, 2};
  ASSERT_EQ(after.pictures.size(), std::size(from));
  for (std::size_t i = 0; i < std::size(from); ++i)
    EXPECT_EQ(after.pictures[i], before.pictures[from[i]]) << i;
  EXPECT_EQ(strip.GetSelIndices(), (std::vector<int>{1, 2, 3, 4}));

  // Dropping a frame in the middle of a selection leaves the pictures after it alone.
  strip.OnEditUndo();
  ASSERT_TRUE(Apply(strip, {0, 1}, [](Timeline* t, std::stop_token) {
    DropEveryNthFrame(t, 2);
    return true;
  }));
  const Shown dropped = ShownOf(strip.doc);
  ASSERT_EQ(dropped.pictures.size(), 3u);
  EXPECT_EQ(dropped.pictures[0], before.pictures[0]);
  EXPECT_EQ(dropped.delays[0], before.delays[0] + before.delays[1]);
  EXPECT_EQ(dropped.pictures[1], before.pictures[2]);
  EXPECT_EQ(dropped.pictures[2], before.pictures[3]);
}

TEST(TimelineUndo, ResizeChangesTheCanvasAndEveryLevelWalksBack) {
  FourFrames strip;
  strip.SetUndoLevels(5);
  const Shown before = ShownOf(strip.doc);
  ASSERT_TRUE(Apply(strip, {}, [](Timeline* t, std::stop_token) {
    RemoveDuplicateFrames(t);
    ReverseTimeline(t);
    return true;
  }));
  const Shown reversed = ShownOf(strip.doc);
  ASSERT_TRUE(Apply(
      strip, {}, [](Timeline* t, std::stop_token stop) { return ResizeTimeline(t, 4, 4, stop); }));
  const Shown resized = ShownOf(strip.doc);
  EXPECT_EQ(strip.doc.m_nScreenWidth, 4);
  EXPECT_EQ(resized.pictures.size(), 4u);
  // A resize of some frames only would leave the others on the wrong canvas: refused.
  EXPECT_FALSE(
      Apply(strip, {1}, [](Timeline* t, std::stop_token) { return ResizeTimeline(t, 2, 2); }));

  strip.OnEditUndo();
  EXPECT_EQ(ShownOf(strip.doc), reversed);
  strip.OnEditUndo();
  EXPECT_EQ(ShownOf(strip.doc), before);
  strip.OnEditRedo();
  strip.OnEditRedo();
  EXPECT_EQ(ShownOf(strip.doc), resized);
  EXPECT_EQ(strip.doc.m_nScreenHeight, 4);
}

}  // namespace
