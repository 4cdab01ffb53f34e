// SPDX-License-Identifier: GPL-3.0-or-later
// The two property pages bound to a real frame view, driven by focus changes and keys as a
// user drives them on the offscreen platform.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "panels/anim_prop_page.h"
#include "panels/color_swatch_button.h"
#include "panels/frame_prop_page.h"
#include "panels/pages_harness.h"
#include "platform/framework/private_messages.h"
#include "platform/ui/help_key.h"
#include "platform/ui/up_down.h"
#include "preview/dialog/preview_dlg.h"
#include "res/command_ids.h"

namespace {

using pagesharness::PagesHarness;

// Sets the fields directly on the document and lets the refresh message carry them to the page.
// The values all differ from one another, so a field wired to the wrong member shows up.
TEST(FramePropPage, OneFrameFillsEveryFieldAndNamesItsComboItem) {
  PagesHarness h(3);
  CGifFrame* f = h.doc.GetFrame(1);
  f->m_nLeft = -4;
  f->m_nTop = 9;
  f->m_nDelay = 25;
  f->m_nDisposal = 3;
  f->m_bTransparent = TRUE;
  f->m_nTransIndex = 7;
  h.Select({1});
  CFramePropPage& p = h.framePage;
  // Two fixed items come before the frames, "未知" at 0 and "不选择" at 1, so frame i sits at item i +
  // 2. Three frames give 5 items, and frame 1 is item 3, whose label counts from 1.
  EXPECT_EQ(p.m_pFrameCombo->count(), 5);
  EXPECT_EQ(p.m_pFrameCombo->currentIndex(), 3);
  EXPECT_EQ(p.m_pFrameCombo->itemText(3), QStringLiteral("帧 2"));
  EXPECT_EQ(p.m_pWidthText->text(), QString::number(pagesharness::kW));
  EXPECT_EQ(p.m_pHeightText->text(), QString::number(pagesharness::kH));
  EXPECT_EQ(p.m_pLeftEdit->text(), "-4");
  EXPECT_EQ(p.m_pTopEdit->text(), "9");
  EXPECT_EQ(p.m_pDelayEdit->text(), "25");
  // While the selected frames agree there are just the four disposal items, and the item index is
  // the disposal value itself.
  EXPECT_EQ(p.m_pDisposalCombo->count(), 4);
  EXPECT_EQ(p.m_pDisposalCombo->currentIndex(), 3);
  EXPECT_TRUE(p.m_pTransparentCheck->isChecked());
  EXPECT_EQ(p.m_pTransIndexText->text(), "7");
  EXPECT_EQ(p.m_btnTransColor->m_crColor, stripfixture::EntryColor(7));
  EXPECT_TRUE(p.AreControlsEnabled());
  EXPECT_TRUE(p.m_pLeftEdit->isEnabled());
}

// Two frames at lefts 3 and 5: the field is empty, leaving it empty changes nothing, and 7
// with Tab moves both in one step that undo takes back.
TEST(FramePropPage, DifferingFramesShowAnEmptyFieldThatSetsAllOfThem) {
  PagesHarness h(3);
  h.doc.GetFrame(0)->m_nLeft = 3;
  h.doc.GetFrame(2)->m_nLeft = 5;
  h.Select({0, 2});
  CFramePropPage& p = h.framePage;
  // With more than one frame selected no single frame item fits, so the combo falls back to item
  // 0, the undetermined one.
  EXPECT_EQ(p.m_pFrameCombo->currentIndex(), 0);
  EXPECT_EQ(p.m_pLeftEdit->text(), "");
  // Both frames still have top 0. Emptiness is decided for each field separately, not for the
  // selection as a whole.
  EXPECT_EQ(p.m_pTopEdit->text(), "0");

  // An empty field here means "differs", not 0. If leaving it committed the text as a number, both
  // lefts would be overwritten just by tabbing through.
  h.Focus(p.m_pLeftEdit);
  h.Tab(p.m_pLeftEdit);
  EXPECT_EQ(p.m_pLeftEdit->text(), "");
  EXPECT_FALSE(h.view->m_bCanUndo);
  EXPECT_EQ(h.doc.GetFrame(0)->m_nLeft, 3);

  h.Type(p.m_pLeftEdit, "7");
  h.Tab(p.m_pLeftEdit);
  EXPECT_EQ(h.doc.GetFrame(0)->m_nLeft, 7);
  EXPECT_EQ(h.doc.GetFrame(2)->m_nLeft, 7);
  EXPECT_EQ(h.doc.GetFrame(1)->m_nLeft, 0);
  // The array holds one record per changed frame, each with that frame's own former left, so its
  // size is 2 although the user made one change. A single undo below restores both records.
  ASSERT_EQ(h.view->m_arrUndo.size(), 2u);
  EXPECT_EQ(h.view->m_arrUndo[0]->nKind, UNDO_FRAME_PROPS);
  EXPECT_EQ(h.view->m_arrUndo[0]->nLeft, 3);
  EXPECT_EQ(h.view->m_arrUndo[1]->nLeft, 5);
  EXPECT_TRUE(h.doc.IsModified());

  h.view->OnEditUndo();
  EXPECT_EQ(h.doc.GetFrame(0)->m_nLeft, 3);
  EXPECT_EQ(h.doc.GetFrame(2)->m_nLeft, 5);
  // The lefts are 3 and 5 again, so the page has to reload after the undo and go back to the empty
  // field rather than keep showing 7.
  EXPECT_EQ(p.m_pLeftEdit->text(), "");
}

// Type moves the focus into the edit before it changes anything, so the value Escape returns to is
// the 4 that Select loaded.
TEST(FramePropPage, EnterCommitsAndEscapePutsBackTheValueOnFocus) {
  PagesHarness h(2);
  h.doc.GetFrame(0)->m_nTop = 4;
  h.Select({0});
  CFramePropPage& p = h.framePage;
  h.Type(p.m_pTopEdit, "12");
  QTest::keyClick(p.m_pTopEdit, Qt::Key_Escape);
  EXPECT_EQ(p.m_pTopEdit->text(), "4");
  // Escape and Return close an ordinary dialog. The page has to use both keys up itself and stay
  // open.
  EXPECT_TRUE(p.isVisible());
  // The text is 4 again, equal to the document, so leaving the edit finds nothing to commit.
  h.Tab(p.m_pTopEdit);
  EXPECT_FALSE(h.view->m_bCanUndo);

  h.Type(p.m_pDelayEdit, "30");
  QTest::keyClick(p.m_pDelayEdit, Qt::Key_Return);
  EXPECT_EQ(h.doc.GetFrame(0)->m_nDelay, 30);
  EXPECT_TRUE(p.isVisible());
  // Leaving after the commit records nothing more: the step still holds the old delay.
  h.Tab(p.m_pDelayEdit);
  ASSERT_EQ(h.view->m_arrUndo.size(), 1u);
  // 10 is the delay the frame started with. A second commit on leaving would have added a record
  // holding 30.
  EXPECT_EQ(h.view->m_arrUndo[0]->nDelay, 10);
}

// Differing disposals add a fifth, empty item at index 4, behind the real ones so that their
// indices still equal the disposal values. Once a choice makes the frames agree, the extra item
// goes and the count drops from 5 to 4.
TEST(FramePropPage, DifferingDisposalsShowTheEmptyItemUntilOneIsChosen) {
  PagesHarness h(2);
  h.doc.GetFrame(0)->m_nDisposal = 1;
  h.doc.GetFrame(1)->m_nDisposal = 3;
  h.Select({0, 1});
  QComboBox* combo = h.framePage.m_pDisposalCombo;
  EXPECT_EQ(combo->count(), 5);
  EXPECT_EQ(combo->currentIndex(), 4);
  // Qt sends activated for a user's choice but not for setCurrentIndex, so the test emits the
  // signal itself after moving the index.
  combo->setCurrentIndex(2);
  Q_EMIT combo->activated(2);
  EXPECT_EQ(h.doc.GetFrame(0)->m_nDisposal, 2);
  EXPECT_EQ(h.doc.GetFrame(1)->m_nDisposal, 2);
  EXPECT_EQ(combo->count(), 4);
  EXPECT_TRUE(h.view->m_bCanUndo);
}

// Same index, different colours there: no index and the button face; same colours: the colour.
TEST(FramePropPage, TheSwatchShowsTheColourOnlyWhereTheFramesAgree) {
  struct Case {
    COLORREF second;
    bool same;
  };
  for (const Case& c : {Case{RGB(9, 9, 9), false}, Case{stripfixture::EntryColor(5), true}}) {
    // Overrides palette entry 5 of the second frame, the very index both frames use as
    // transparent, so the index agrees in both cases and the colour alone decides.
    PagesHarness h(2, {{5, c.second}});
    for (int i = 0; i < 2; ++i) {
      h.doc.GetFrame(i)->m_bTransparent = TRUE;
      h.doc.GetFrame(i)->m_nTransIndex = 5;
    }
    h.Select({0, 1});
    CFramePropPage& p = h.framePage;
    // An equal index is not enough: with RGB(9, 9, 9) in the second frame the number 5 would stand
    // for two colours, so the text stays empty as well as the swatch.
    EXPECT_EQ(p.m_pTransIndexText->text(), c.same ? "5" : "") << c.same;
    EXPECT_EQ(p.m_btnTransColor->m_crColor,
              c.same ? stripfixture::EntryColor(5) : GetSysColor(COLOR_BTNFACE));
    EXPECT_TRUE(p.m_pTransparentCheck->isChecked());
  }
}

TEST(FramePropPage, TickingTransparencyWhileFramesDifferMakesThemAllTransparent) {
  PagesHarness h(2);
  h.doc.GetFrame(1)->m_bTransparent = TRUE;
  h.Select({0, 1});
  QCheckBox* box = h.framePage.m_pTransparentCheck;
  // A mixed state is shown as unticked, so the first click always means "tick" and sets TRUE for
  // the whole selection instead of flipping each frame.
  EXPECT_FALSE(box->isChecked());
  // Clicks close to the left edge, where the box is drawn; the middle of a wide check box can lie
  // beyond the part that reacts to the mouse.
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
  EXPECT_TRUE(h.doc.GetFrame(0)->m_bTransparent);
  EXPECT_TRUE(h.doc.GetFrame(1)->m_bTransparent);
  // The second frame was transparent already but gets its record too: the step covers the
  // selection, not just the frames whose value changed.
  ASSERT_EQ(h.view->m_arrUndo.size(), 2u);
  EXPECT_FALSE(h.view->m_arrUndo[0]->bTransparent);
}

// One click on the arrow is one step, and leaving the edit afterwards adds none.
TEST(FramePropPage, ASpinIsOneStepAndLeavingAfterItAddsNone) {
  PagesHarness h(2);
  h.Select({0});
  CFramePropPage& p = h.framePage;
  h.Focus(p.m_pLeftEdit);
  // A spin writes to the document at once, without waiting for the focus to leave. The later Tab
  // then finds 1 in both the edit and the frame and records nothing.
  p.m_pLeftSpin->Spin(1);
  EXPECT_EQ(p.m_pLeftEdit->text(), "1");
  EXPECT_EQ(h.doc.GetFrame(0)->m_nLeft, 1);
  h.Tab(p.m_pLeftEdit);
  ASSERT_EQ(h.view->m_arrUndo.size(), 1u);
  EXPECT_EQ(h.view->m_arrUndo[0]->nLeft, 0);
  // Up in the edit spins as well.
  h.Focus(p.m_pDelayEdit);
  QTest::keyClick(p.m_pDelayEdit, Qt::Key_Up);
  EXPECT_EQ(h.doc.GetFrame(0)->m_nDelay, 11);
  EXPECT_EQ(p.m_pDelayEdit->text(), "11");
}

// Each row starts at one end of a range and pushes outwards by delta, which must change nothing,
// then steps back by the same amount, which must.
TEST(PropPages, UpDownsStopAtTheEndsOfTheirRanges) {
  struct Case {
    const char* name;
    bool frame;
    int spin;
    int start;
    int delta;
  };
  const Case cases[] = {
      {"left top end", true, IDC_FRAME_LEFT_SPIN, 32767, 1},
      {"left bottom end", true, IDC_FRAME_LEFT_SPIN, -32767, -1},
      {"top top end", true, IDC_FRAME_TOP_SPIN, 32767, 1},
      {"delay at 0", true, IDC_FRAME_DELAY_SPIN, 0, -1},
      // The file's 16-bit delay, not the control's old 15-bit range.
      {"delay at 65535", true, IDC_FRAME_DELAY_SPIN, 65535, 1},
      {"canvas height at 1", false, IDC_ANIM_HEIGHT_SPIN, 1, -1},
      {"canvas width at 32767", false, IDC_ANIM_WIDTH_SPIN, 32767, 1},
      {"repeat count at 1", false, IDC_ANIM_COUNT_SPIN, 1, -1},
  };
  for (const Case& c : cases) {
    PagesHarness h(1);
    // The repeat count can be edited only with repeat on and loop forever off, so both are set
    // before the refresh for the sake of the count row.
    h.doc.m_bRepeat = TRUE;
    h.doc.m_bLoopForever = FALSE;
    h.Select({0});
    h.animPage.SendMessage(WM_ANIMPAGE_REFRESH, 0, reinterpret_cast<LPARAM>(h.view));
    CPropPage& page = c.frame ? static_cast<CPropPage&>(h.framePage) : h.animPage;
    auto* spin = static_cast<CUpDownCtrl*>(page.GetDlgItem(c.spin));
    // Only the text is set; the document keeps its own value. The undo flag below therefore also
    // shows that a spin stopped at the end does not commit the text it finds.
    spin->GetBuddy()->setText(QString::number(c.start));
    spin->Spin(c.delta);
    EXPECT_EQ(spin->GetBuddy()->text(), QString::number(c.start)) << c.name;
    EXPECT_FALSE(h.view->m_bCanUndo) << c.name;
    // One step back inside the range does move.
    spin->Spin(-c.delta);
    // For the delay at 65535 with delta 1 this expects 65534, for the canvas height at 1 with
    // delta -1 it expects 2.
    EXPECT_EQ(spin->GetBuddy()->text(), QString::number(c.start - c.delta)) << c.name;
    EXPECT_TRUE(h.view->m_bCanUndo) << c.name;
  }
}

TEST(FramePropPage, FrameComboSelectsClearsAndRefusesUndetermined) {
  PagesHarness h(3);
  h.Select({0, 1});
  CFramePropPage& p = h.framePage;
  h.Choose(p.m_pFrameCombo, 4);  // "帧 3"
  // Item 4 is frame 4 - 2 = 2, and choosing it replaces the former selection of frames 0 and 1
  // instead of adding to it.
  EXPECT_EQ(h.view->GetSelIndices(), std::vector<int>{2});
  EXPECT_EQ(p.m_pFrameCombo->currentIndex(), 4);
  h.Choose(p.m_pFrameCombo, 0);  // "未知" cannot be chosen
  // Item 0 only reports a state, so the combo jumps back to the item that matches the selection,
  // which stays as it was.
  EXPECT_EQ(p.m_pFrameCombo->currentIndex(), 4);
  EXPECT_EQ(h.view->GetSelIndices(), std::vector<int>{2});
  h.Choose(p.m_pFrameCombo, 1);  // "不选择"
  EXPECT_EQ(h.view->GetSelCount(), 0);
  EXPECT_FALSE(p.AreControlsEnabled());
  // The combo has to stay usable with nothing selected, since it is the way to pick a frame from
  // the page again.
  EXPECT_TRUE(p.IsFrameComboEnabled());
  EXPECT_FALSE(p.m_pLeftEdit->isEnabled());
  EXPECT_EQ(p.m_pLeftEdit->text(), "");
}

TEST(FramePropPage, FrameListFollowsTheFrameCount) {
  PagesHarness h(2);
  CFramePropPage& p = h.framePage;
  ASSERT_EQ(p.m_pFrameCombo->count(), 4);
  h.doc.InsertFrame(2,
                    stripfixture::MakeFrame(pagesharness::kW, pagesharness::kH, 0, 0,
                                            std::vector<BYTE>(pagesharness::kW * pagesharness::kH)),
                    FALSE, 0, 0);
  // The message makes the page build its list anew from the document: two fixed items and three
  // frames make 5, with the new frame last.
  p.SendMessage(WM_FRAMEPAGE_FRAMELIST, 0, 0);
  EXPECT_EQ(p.m_pFrameCombo->count(), 5);
  EXPECT_EQ(p.m_pFrameCombo->itemText(4), QStringLiteral("帧 3"));
}

// Activating the bound view again reloads nothing; a detach naming another view is ignored.
TEST(PropPages, OnlyMessagesForTheBoundViewChangeThePages) {
  PagesHarness h(2);
  h.Select({0});
  // 33 and 44 are markers that exist only in the edits. Any reload from the document would
  // overwrite them, so their survival proves that none took place.
  h.framePage.m_pLeftEdit->setText("33");
  h.animPage.m_pWidthEdit->setText("44");
  h.view->OnActivateView(TRUE, h.view, nullptr);
  EXPECT_EQ(h.framePage.m_pLeftEdit->text(), "33");
  EXPECT_EQ(h.animPage.m_pWidthEdit->text(), "44");
  viewharness::RecordingWnd other;
  const LPARAM stranger = reinterpret_cast<LPARAM>(&other);
  h.framePage.SendMessage(WM_FRAMEPAGE_DETACH, 0, stranger);
  h.animPage.SendMessage(WM_ANIMPAGE_DETACH, 0, stranger);
  // A refresh naming a stranger must not rebind the page either; it would then take the foreign
  // pointer for its view.
  h.framePage.SendMessage(WM_FRAMEPAGE_REFRESH, 0, stranger);
  EXPECT_EQ(h.framePage.m_pView, h.view);
  EXPECT_EQ(h.animPage.m_pView, h.view);
  EXPECT_EQ(h.framePage.m_pLeftEdit->text(), "33");
  EXPECT_TRUE(h.framePage.AreControlsEnabled());
  // F1 in either page asks for the topic of its template.
  EXPECT_EQ(GetHelpContext(h.framePage.m_pLeftEdit), 0x20E22u);
  EXPECT_EQ(GetHelpContext(h.animPage.m_pRepeatCheck), 0x20E23u);
}

TEST(PropPages, DetachingEmptiesAndDisablesBothPages) {
  PagesHarness h(2);
  h.Select({1});
  // The view dies before the pages, which are members of the harness and live on. They must drop
  // their pointer to it, and the harness clears its own, so its destructor can call DestroyView
  // again without harm.
  h.DestroyView();
  CFramePropPage& p = h.framePage;
  EXPECT_EQ(p.m_pView, nullptr);
  // Even the two fixed items are gone, unlike the state with a view but no selection, where the
  // combo stays filled and enabled.
  EXPECT_EQ(p.m_pFrameCombo->count(), 0);
  EXPECT_EQ(p.m_pLeftEdit->text(), "");
  EXPECT_EQ(p.m_pWidthText->text(), "");
  EXPECT_FALSE(p.AreControlsEnabled());
  EXPECT_FALSE(p.IsFrameComboEnabled());
  EXPECT_EQ(h.animPage.m_pView, nullptr);
  EXPECT_EQ(h.animPage.m_pWidthEdit->text(), "");
  EXPECT_FALSE(h.animPage.m_pWidthEdit->isEnabled());
  EXPECT_FALSE(h.animPage.m_pRepeatCheck->isChecked());
}

// A canvas cannot have width 0, so "0", "00" and an empty text all count as no input, and the edit
// shows the document's 12 again on leaving.
TEST(AnimPropPage, ZeroEmptyOrTheShownWidthChangesNothing) {
  for (const char* typed : {"0", "", "00"}) {
    PagesHarness h(1);
    h.Type(h.animPage.m_pWidthEdit, typed);
    h.Tab(h.animPage.m_pWidthEdit);
    EXPECT_EQ(h.animPage.m_pWidthEdit->text(), QString::number(pagesharness::kW)) << typed;
    EXPECT_EQ(h.doc.m_nScreenWidth, pagesharness::kW) << typed;
    EXPECT_FALSE(h.view->m_bCanUndo) << typed;
  }
  PagesHarness h(1);
  // Cleared first so that a commit of the same width, which would mark the document as changed,
  // cannot hide behind a flag set earlier.
  h.doc.SetModifiedFlag(FALSE);
  h.Type(h.animPage.m_pWidthEdit, QString::number(pagesharness::kW));
  h.Tab(h.animPage.m_pWidthEdit);
  EXPECT_FALSE(h.view->m_bCanUndo);
  EXPECT_FALSE(h.doc.IsModified());
}

// 100 → 120: one step, the tiles grow, the selection stays, the preview hears 120, and undo
// shows the former width again.
TEST(AnimPropPage, ANewWidthRelaysTheViewAndTellsThePreview) {
  PagesHarness h(3, {}, 100);
  h.Select({1});
  // The preview must be open before the width changes, because the test checks that a running
  // engine is told, not that a new one reads the document.
  h.view->OnViewPreview();
  ASSERT_NE(h.view->m_pPreviewDlg, nullptr);
  const LONG before = h.view->m_arrTiles[0]->rcTile.right - h.view->m_arrTiles[0]->rcTile.left;
  h.Type(h.animPage.m_pWidthEdit, "120");
  h.Tab(h.animPage.m_pWidthEdit);
  EXPECT_EQ(h.doc.m_nScreenWidth, 120);
  EXPECT_GT(h.view->m_arrTiles[0]->rcTile.right - h.view->m_arrTiles[0]->rcTile.left, before);
  EXPECT_EQ(h.view->GetSelIndices(), std::vector<int>{1});
  EXPECT_EQ(h.view->m_pPreviewDlg->m_engine.m_nCanvasWidth, 120);
  ASSERT_EQ(h.view->m_arrUndo.size(), 1u);
  EXPECT_EQ(h.view->m_arrUndo[0]->nKind, UNDO_ANIM_PROPS);
  // The record keeps the width from before the change, which is what undo writes back to both the
  // document and the page.
  EXPECT_EQ(h.view->m_arrUndo[0]->nScreenWidth, 100);
  EXPECT_TRUE(h.doc.IsModified());

  h.view->OnEditUndo();
  EXPECT_EQ(h.doc.m_nScreenWidth, 100);
  EXPECT_EQ(h.animPage.m_pWidthEdit->text(), "100");
  EXPECT_EQ(h.view->GetSelIndices(), std::vector<int>{1});
}

// The comment edit shows the file's comment; a changed text is one undo step, and undo and
// redo bring each text back, to the page too.
TEST(AnimPropPage, TheCommentIsOneUndoableStep) {
  PagesHarness h(2);
  // The comment sits in the second frame's extension list, so the page has to find it beyond the
  // first frame, and the new text has to replace it there rather than be added elsewhere.
  h.doc.m_frameList[1]->m_extensions = {MakeGifComment("old")};
  // The list was changed behind the page's back, so the page must load again before it can show
  // the text.
  h.animPage.LoadFromDocument();
  EXPECT_EQ(h.animPage.m_pCommentEdit->text(), "old");
  h.Type(h.animPage.m_pCommentEdit, "x");
  // Typed keys are ASCII only; the text goes to the file as UTF-8.
  h.animPage.m_pCommentEdit->setText(QStringLiteral("新的"));
  h.Tab(h.animPage.m_pCommentEdit);
  EXPECT_EQ(h.doc.GetComment(), "新的");
  // Comparing the whole list shows that the old comment was replaced: exactly one extension is
  // left. The single undo record below shows that the "x" typed on the way was not committed.
  EXPECT_EQ(h.doc.m_frameList[1]->m_extensions, GIFEXTENSIONLIST{MakeGifComment("新的")});
  ASSERT_EQ(h.view->m_arrUndo.size(), 1u);
  EXPECT_EQ(h.view->m_arrUndo[0]->nKind, UNDO_ANIM_PROPS);
  EXPECT_TRUE(h.doc.IsModified());

  h.view->OnEditUndo();
  EXPECT_EQ(h.doc.GetComment(), "old");
  EXPECT_EQ(h.animPage.m_pCommentEdit->text(), "old");
  h.view->OnEditRedo();
  EXPECT_EQ(h.doc.GetComment(), "新的");
  EXPECT_EQ(h.animPage.m_pCommentEdit->text(), QStringLiteral("新的"));
}

// Repeat enables loop forever, and the count only with loop forever off; the preview gets
// code 0 with the count (1 when repeat is off) and the endless flag.
TEST(AnimPropPage, RepeatAndLoopForeverEnableTheirControlsAndTellThePreview) {
  struct Case {
    BOOL loopForever;
    bool countEnabled;
    BOOL previewEndless;
  };
  for (const Case& c : {Case{FALSE, true, FALSE}, Case{TRUE, false, TRUE}}) {
    PagesHarness h(1);
    h.doc.m_bRepeat = FALSE;
    h.doc.m_bLoopForever = c.loopForever;
    h.doc.m_nRepeatCount = 3;
    // The three fields were set directly, so the page learns of them only through this refresh.
    h.animPage.SendMessage(WM_ANIMPAGE_REFRESH, 0, reinterpret_cast<LPARAM>(h.view));
    CAnimPropPage& a = h.animPage;
    // With repeat off everything below it is disabled, whatever loop forever holds; both cases
    // start from this state.
    EXPECT_FALSE(a.m_pLoopForeverCheck->isEnabled());
    EXPECT_FALSE(a.m_pCountEdit->isEnabled());
    EXPECT_FALSE(a.GetDlgItem(IDC_ANIM_COUNT_SPIN)->isEnabled());
    h.view->OnViewPreview();
    ASSERT_NE(h.view->m_pPreviewDlg, nullptr);
    // A reference into the open dialog, so each later check reads the live engine after the click
    // before it.
    const CPlaybackEngine& engine = h.view->m_pPreviewDlg->m_engine;

    h.Click(a.m_pRepeatCheck);
    EXPECT_TRUE(h.doc.m_bRepeat);
    EXPECT_TRUE(a.m_pLoopForeverCheck->isEnabled());
    EXPECT_EQ(a.m_pCountEdit->isEnabled(), c.countEnabled);
    EXPECT_EQ(a.GetDlgItem(IDC_ANIM_COUNT_LABEL)->isEnabled(), c.countEnabled);
    // The count is passed on as 3 even in the endless case; the flag, not a special count, tells
    // the engine to go on.
    EXPECT_EQ(engine.m_nRepeatCount, 3);
    EXPECT_EQ(engine.m_bLoopForever, c.previewEndless);
    ASSERT_EQ(h.view->m_arrUndo.size(), 1u);
    EXPECT_FALSE(h.view->m_arrUndo[0]->bRepeat);

    // Flips the case: starting from FALSE, loop forever turns TRUE, the count edit is disabled and
    // the engine becomes endless. Starting from TRUE, all three go the other way.
    h.Click(a.m_pLoopForeverCheck);
    EXPECT_EQ(h.doc.m_bLoopForever, !c.loopForever);
    EXPECT_EQ(a.m_pCountEdit->isEnabled(), !c.countEnabled);
    EXPECT_EQ(engine.m_bLoopForever, !c.previewEndless);

    h.Click(a.m_pRepeatCheck);
    EXPECT_FALSE(h.doc.m_bRepeat);
    // Repeat off overrides the rest: in the first case loop forever has just been turned on, yet
    // the engine is told to play once and not endlessly.
    EXPECT_EQ(engine.m_nRepeatCount, 1);
    EXPECT_FALSE(engine.m_bLoopForever);
    EXPECT_FALSE(a.m_pLoopForeverCheck->isEnabled());
    EXPECT_FALSE(a.m_pCountEdit->isEnabled());
  }
}

// The file holds 16 bits: larger typed values are cut at the page and shown so.
TEST(PropPages, TypedValuesAreLimitedToWhatTheFileHolds) {
  struct Case {
    const char* name;
    bool frame;
    int edit;
    const char* typed;
    const char* shown;
  };
  // Cut means held at the limit, not wrapped: 70000 kept in 16 bits would come out as 4464. The
  // fourteen nines do not even fit an int and must still end at 65535. The repeat count goes one
  // higher, to 65536.
  const Case cases[] = {
      {"delay", true, IDC_FRAME_DELAY, "70000", "65535"},
      {"delay, many digits", true, IDC_FRAME_DELAY, "99999999999999", "65535"},
      {"canvas width", false, IDC_ANIM_WIDTH, "70000", "65535"},
      {"canvas height", false, IDC_ANIM_HEIGHT, "65536", "65535"},
      {"repeat count", false, IDC_ANIM_REPEAT_COUNT, "70000", "65536"},
      {"offsets keep their value", true, IDC_FRAME_LEFT, "70000", "70000"},
      {"offsets take six characters", true, IDC_FRAME_LEFT, "-99999999", "-99999"},
  };
  for (const Case& c : cases) {
    PagesHarness h(1);
    h.doc.m_bRepeat = TRUE;
    h.doc.m_bLoopForever = FALSE;
    h.animPage.SendMessage(WM_ANIMPAGE_REFRESH, 0, reinterpret_cast<LPARAM>(h.view));
    h.Select({0});
    CPropPage& page = c.frame ? static_cast<CPropPage&>(h.framePage) : h.animPage;
    auto* edit = static_cast<QLineEdit*>(page.GetDlgItem(c.edit));
    // An offset is limited by length, not by value, and the sign counts: of the nine characters in
    // "-99999999" the first six remain, giving -99999, while 70000 fits and stays.
    h.Type(edit, c.typed);
    h.Tab(edit);
    EXPECT_EQ(edit->text(), c.shown) << c.name;
    const int v = QString(c.shown).toInt();
    const CGifFrame* f = h.doc.GetFrame(0);
    // Reads the member behind the edit, so a limit that corrected only the shown text and not the
    // stored value would fail.
    const LONG got = c.edit == IDC_FRAME_DELAY   ? f->m_nDelay
                     : c.edit == IDC_FRAME_LEFT  ? f->m_nLeft
                     : c.edit == IDC_ANIM_WIDTH  ? h.doc.m_nScreenWidth
                     : c.edit == IDC_ANIM_HEIGHT ? h.doc.m_nScreenHeight
                                                 : h.doc.m_nRepeatCount;
    EXPECT_EQ(got, v) << c.name;
  }
}

}  // namespace
