// SPDX-License-Identifier: GPL-3.0-or-later
// The 帧 menu's timeline tools in the window: each is one step on the selected frames (all
// when none is), its dialog answered by the test, undone back to what was there.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "anim/doc_frames.h"
#include "platform/framework/private_messages.h"
#include "res/command_ids.h"
#include "res/string_ids.h"
#include "view_harness.h"

using viewharness::ViewHarness;

namespace {

struct Look {
  std::vector<Rgba> colours;  // per frame, the shown picture's one colour
  std::vector<int> delays;
  int width = 0, height = 0;
  bool operator==(const Look&) const = default;
};

Look LookOf(const CGifViewerDoc& doc) {
  Look l{{}, {}, doc.m_nScreenWidth, doc.m_nScreenHeight};
  ComposeDocumentFrames(doc, 0, TransparencyRule::kByIndex, [&](const ShownPicture& p) {
    l.colours.push_back(p.pixels[0]);
    l.delays.push_back(p.delay);
    return true;
  });
  return l;
}

TEST(TimelineCommands, EachToolIsOneStepThatUndoRestores) {
  struct Case {
    const char* name;
    UINT id;
    std::vector<int> selection;
    std::vector<int> from;  // the original frame each result frame shows
    std::vector<int> delays;
    int width = 8;
  };
  // Frames show colours a b b c d with delays 10 20 30 40 50.
  const Case cases[] = {
      {"reverse", ID_FRAME_REVERSE, {}, {4, 3, 2, 1, 0}, {50, 40, 30, 20, 10}},
      {"reverse of a selection",
       ID_FRAME_REVERSE,
       {1, 3, 4},
       {0, 4, 2, 3, 1},
       {10, 50, 30, 40, 20}},
      {"yoyo", ID_FRAME_YOYO, {}, {0, 1, 2, 3, 4, 3, 2, 1}, {10, 20, 30, 40, 50, 40, 30, 20}},
      {"speed 200%", ID_FRAME_SPEED, {}, {0, 1, 2, 3, 4}, {5, 10, 15, 20, 25}},
      {"drop every 2nd", ID_FRAME_DROP, {}, {0, 2, 4}, {30, 70, 50}},
      {"dedupe", ID_FRAME_DEDUPE, {}, {0, 1, 3, 4}, {10, 50, 40, 50}},
      {"resize", ID_FRAME_RESIZE, {2}, {0, 1, 2, 3, 4}, {10, 20, 30, 40, 50}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewHarness h(8, 8, {1, 2, 2, 3, 4});
    for (int i = 0; i < h.doc.GetFrameCount(); ++i) h.doc.GetFrame(i)->m_nDelay = 10 * (i + 1);
    h.doc.SetModifiedFlag(FALSE);
    h.view->m_askSpeed = [](int* p) { return *p = 200, true; };
    h.view->m_askDropEvery = [](int* n) { return *n = 2, true; };
    h.view->m_askResize = [](int* w, int* ht) { return *w = 4, *ht = 4, true; };
    h.view->ClearSelection();
    for (int i : c.selection) h.view->SelectTile(i);
    const Look before = LookOf(h.doc);

    ASSERT_TRUE(h.State(c.id).m_bEnabled);
    h.framePage.log.clear();
    h.Run(c.id);
    // The frame list may keep its length (reverse): the page must still reload the selection.
    const std::vector<UINT> pageMessages = h.framePage.Messages();
    EXPECT_NE(std::find(pageMessages.begin(), pageMessages.end(), WM_FRAMEPAGE_REFRESH),
              pageMessages.end());
    const Look after = LookOf(h.doc);
    Look expected{{}, c.delays, c.width, c.width};
    for (int i : c.from) expected.colours.push_back(before.colours[static_cast<std::size_t>(i)]);
    EXPECT_EQ(after, expected);
    EXPECT_EQ(h.view->m_nFrameCount, static_cast<int>(c.from.size()));
    EXPECT_TRUE(h.doc.IsModified());
    EXPECT_EQ(h.services.LongWorkLabels().size(), 1u);
    EXPECT_TRUE(h.services.MessageIds().empty());

    h.Run(ID_EDIT_UNDO);
    EXPECT_EQ(LookOf(h.doc), before);
    EXPECT_EQ(h.view->m_nFrameCount, 5);
    h.Run(ID_EDIT_REDO);
    EXPECT_EQ(LookOf(h.doc), after);
  }
}

TEST(TimelineCommands, CancelledDialogOrWorkChangesNothing) {
  ViewHarness h(8, 8, {1, 2, 3});
  h.doc.SetModifiedFlag(FALSE);
  const Look before = LookOf(h.doc);
  h.view->m_askSpeed = [](int*) { return false; };
  h.Run(ID_FRAME_SPEED);
  EXPECT_TRUE(h.services.LongWorkLabels().empty());
  h.services.CancelLongWorkAfter(1);
  h.Run(ID_FRAME_REVERSE);
  EXPECT_EQ(h.services.LongWorkLabels().size(), 1u);
  EXPECT_EQ(LookOf(h.doc), before);
  EXPECT_FALSE(h.doc.IsModified());
  EXPECT_FALSE(h.State(ID_EDIT_UNDO).m_bEnabled);

  // One frame to work on: the order tools have nothing to do.
  h.view->SelectTile(1);
  for (UINT id : {ID_FRAME_REVERSE, ID_FRAME_YOYO, ID_FRAME_DROP, ID_FRAME_DEDUPE})
    EXPECT_FALSE(h.State(id).m_bEnabled) << id;
  for (UINT id : {ID_FRAME_SPEED, ID_FRAME_RESIZE}) EXPECT_TRUE(h.State(id).m_bEnabled) << id;
}

}  // namespace

namespace {

TEST(TimelineCommands, PicturesWithMoreColoursThanAFrameHoldsAreReducedAndSaidSo) {
  // Two 16 × 16 frames side by side, 256 colours each and none shared: the second picture
  // shows 512, which a reversed animation must show in its first frame.
  ViewHarness h(32, 16, {});
  std::vector<BYTE> all(256);
  for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<BYTE>(i);
  std::vector<std::pair<int, COLORREF>> other;
  for (int i = 0; i < 256; ++i) other.emplace_back(i, RGB(i, 30, 77));
  h.doc.InsertFrame(0, stripfixture::MakeFrame(16, 16, 0, 0, all), FALSE, 0, 0);
  h.doc.InsertFrame(1, stripfixture::MakeFrame(16, 16, 16, 0, all, other), FALSE, 0, 0);
  h.view->RefreshLayout(FALSE);
  h.Run(ID_FRAME_REVERSE);
  EXPECT_EQ(h.services.MessageIds(), (std::vector<UINT>{IDS_TIMELINE_COLOURS_REDUCED}));
  EXPECT_EQ(h.view->m_nFrameCount, 2);
  h.Run(ID_EDIT_UNDO);
  EXPECT_EQ(h.doc.GetFrame(1)->m_nLeft, 16);
}

}  // namespace
