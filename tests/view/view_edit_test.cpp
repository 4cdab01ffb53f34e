// SPDX-License-Identifier: GPL-3.0-or-later
// The frame commands of the view: enable rules, the edits, their undo steps and messages.

#include <gtest/gtest.h>
#include <set>
#include "anim/doc_optimize_choices.h"
#include "anim/optimize.h"

#include <QFileInfo>
#include <filesystem>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "dialogs/export_dlg.h"
#include "dialogs/palette_dlg.h"
#include "formats/picture_stream.h"
#include "gif/gif_reader.h"
#include "image/dib.h"
#include "platform/framework/private_messages.h"
#include "res/command_ids.h"
#include "res/string_ids.h"
#include "res/string_table.h"
#include "support/test_support.h"
#include "view_harness.h"

using stripfixture::EntryColor;
using stripfixture::MakeFrame;
using viewharness::ViewHarness;

namespace {

// Clears first, so the selection ends up as exactly the given tiles whatever was selected before.
void Select(ViewHarness& h, std::initializer_list<int> tiles) {
  h.view->ClearSelection();
  for (int i : tiles) h.view->SelectTile(i);
}

// The fill index of each frame, in order: frames of the harness are filled with one index.
std::vector<int> Fills(const CGifViewerDoc& doc) {
  std::vector<int> out;
  for (int i = 0; i < doc.GetFrameCount(); ++i) {
    BYTE v = 0;
    GetDIBPixel(doc.GetFrame(i)->m_hDIB, 0, 0, &v);
    out.push_back(v);
  }
  return out;
}

TEST(FrameCommands, EnableRulesFollowTheSelection) {
  ViewHarness h(10, 10, {1, 2, 3, 4, 5});
  struct Case {
    std::vector<int> sel;
    bool up, down, del, perFrame;
  };
  // A move needs a selection without gaps and with room on that side: {1, 2} can go both ways, {3,
  // 4} ends at the last frame and can only go up, and {1, 3} has a gap and can do neither. All
  // five frames fill the strip, so they can't move, yet they can be deleted.
  const Case cases[] = {
      {{}, false, false, false, false},   {{0}, false, true, true, true},
      {{1, 2}, true, true, true, true},   {{3, 4}, true, false, true, true},
      {{1, 3}, false, false, true, true}, {{0, 1, 2, 3, 4}, false, false, true, true},
  };
  for (const Case& c : cases) {
    h.view->ClearSelection();
    for (int i : c.sel) h.view->SelectTile(i);
    const std::string at = testing::PrintToString(c.sel);
    EXPECT_EQ(h.State(ID_FRAME_MOVE_UP).m_bEnabled, c.up) << at;
    EXPECT_EQ(h.State(ID_FRAME_MOVE_DOWN).m_bEnabled, c.down) << at;
    EXPECT_EQ(h.State(ID_FRAME_DELETE).m_bEnabled, c.del) << at;
    // Saving shares the rule for deleting: at least one frame selected.
    EXPECT_EQ(h.State(ID_FRAME_SAVE).m_bEnabled, c.del) << at;
    for (UINT id :
         {ID_TOOLS_ROTATE_90, ID_TOOLS_ROTATE_180, ID_TOOLS_ROTATE_270, ID_TOOLS_FLIP_VERT,
          ID_TOOLS_FLIP_HORZ, ID_TOOLS_EDIT_PALETTE, ID_TOOLS_SELECT_TRANSPARENT})
      EXPECT_EQ(h.State(id).m_bEnabled, c.perFrame) << at << " command " << id;
    // Inserting and the frame combo don't depend on the selection, so they stay enabled even in
    // the first case, where it is empty.
    EXPECT_TRUE(h.State(ID_FRAME_INSERT).m_bEnabled);
    EXPECT_TRUE(h.State(IDC_FRAME_COMBO).m_bEnabled);
  }
}

TEST(FrameCommands, DeleteAndMoveKeepTheSelectionAndUndoInOneStep) {
  ViewHarness h(10, 10, {1, 2, 3, 4, 5});
  h.doc.SetModifiedFlag(FALSE);
  // Tiles 2 and 3 hold fills 3 and 4. Moving them up puts fill 2 behind them, and the selection
  // follows to {1, 2}.
  Select(h, {2, 3});
  h.Run(ID_FRAME_MOVE_UP);
  EXPECT_EQ(Fills(h.doc), (std::vector<int>{1, 3, 4, 2, 5}));
  EXPECT_EQ(h.view->GetSelIndices(), (std::vector<int>{1, 2}));
  EXPECT_TRUE(h.doc.IsModified());
  // The first move down gives 1 2 3 4 5 again, the second 1 2 5 3 4. The single undo below takes
  // back only the second move, which is why it lands on the starting order.
  h.Run(ID_FRAME_MOVE_DOWN);
  h.Run(ID_FRAME_MOVE_DOWN);
  EXPECT_EQ(Fills(h.doc), (std::vector<int>{1, 2, 5, 3, 4}));
  EXPECT_EQ(h.view->GetSelIndices(), (std::vector<int>{3, 4}));
  h.Run(ID_EDIT_UNDO);
  EXPECT_EQ(Fills(h.doc), (std::vector<int>{1, 2, 3, 4, 5}));

  // Index 4 is among the frames deleted next. The command doesn't adjust m_nCurFrame, so
  // afterwards it is 4 with only two frames left; code that reads it after a deletion must allow
  // for that.
  h.view->m_nCurFrame = 4;
  Select(h, {0, 2, 4});
  // Selecting and moving may have logged messages too. Emptying both logs here leaves just what
  // the deletion sends: one message to each page.
  h.framePage.log.clear();
  h.animPage.log.clear();
  h.Run(ID_FRAME_DELETE);
  EXPECT_EQ(Fills(h.doc), (std::vector<int>{2, 4}));
  EXPECT_EQ(h.view->m_nFrameCount, 2);
  EXPECT_EQ(h.view->m_nSelCount, 0);
  EXPECT_EQ(h.view->m_nCurFrame, 4) << "left as it was";
  EXPECT_EQ(h.framePage.Messages(), std::vector<UINT>{WM_FRAMEPAGE_FRAMELIST});
  EXPECT_EQ(h.animPage.Messages(), std::vector<UINT>{WM_ANIMPAGE_REFRESH});
  h.Run(ID_EDIT_UNDO);
  EXPECT_EQ(Fills(h.doc), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(FrameCommands, RotateSwapsTheSizeTellsThePageAndUndoGivesBackTheSameBlock) {
  ViewHarness h(40, 40, {1});
  // The harness frame is square, which would hide a swap of width and height, so a 30 x 20 frame
  // at (3, 4) takes its place.
  h.doc.DeleteContents();
  h.doc.InsertFrame(0, MakeFrame(30, 20, 3, 4, std::vector<BYTE>(600, 1)), FALSE, 40, 40);
  // The document was changed directly, not through a command, so the view has to lay out its tiles
  // anew before one can be selected.
  h.view->RefreshLayout(FALSE);
  h.view->SelectTile(0);
  h.doc.SetModifiedFlag(FALSE);
  CGifFrame* f = h.doc.GetFrame(0);
  // Undo is checked by handle and not by pixels: it must put the old block back, so the transform
  // may not free or overwrite it while the undo step exists.
  const HDIB original = f->m_hDIB;

  h.framePage.log.clear();
  h.Run(ID_TOOLS_ROTATE_90);
  EXPECT_EQ(f->m_nWidth, 20);
  EXPECT_EQ(f->m_nHeight, 30);
  // The rotation turns the image in place: the top left corner stays at (3, 4) and only the size
  // changes.
  EXPECT_EQ(f->m_nLeft, 3);
  EXPECT_EQ(f->m_nTop, 4);
  EXPECT_TRUE(h.doc.IsModified());
  EXPECT_EQ(h.framePage.Messages(), std::vector<UINT>{WM_FRAMEPAGE_REFRESH});
  h.Run(ID_EDIT_UNDO);
  EXPECT_EQ(f->m_hDIB, original) << "the very block that was there";
  EXPECT_EQ(f->m_nWidth, 30);

  h.framePage.log.clear();
  h.Run(ID_TOOLS_ROTATE_180);
  EXPECT_EQ(f->m_nWidth, 30);
  EXPECT_EQ(f->m_nHeight, 20);
  EXPECT_TRUE(h.framePage.Messages().empty()) << "no size change, no page refresh";
  // Like the half turn, flips keep the size, and the frame page is told only about a new size.
  for (UINT flip : {ID_TOOLS_FLIP_VERT, ID_TOOLS_FLIP_HORZ}) {
    h.framePage.log.clear();
    h.Run(flip);
    EXPECT_TRUE(h.framePage.Messages().empty());
  }
}

TEST(FrameCommands, SavingRotatedFramesAsksOnceClipsAsOneStepAndUndoGivesThemBack) {
  testsupport::TempDir dir;
  ViewHarness h(160, 120, {1, 2, 3});
  // All three frames go from 160 x 120 to 120 x 160, which is 40 rows taller than the 160 x 120
  // canvas, so saving has to ask about clipping.
  h.Run(ID_FRAME_SELECT_ALL);
  h.Run(ID_TOOLS_ROTATE_90);
  ASSERT_EQ(h.doc.GetFrame(0)->m_nHeight, 160);
  // One answer is queued for three frames that are too tall, so the question has to cover them all
  // at once.
  h.services.Answer({IDYES});
  const std::string path = dir.file("rotated.gif");
  ASSERT_TRUE(h.doc.OnSaveDocument(path.c_str()));
  EXPECT_EQ(h.services.MessageIds(), std::vector<UINT>{IDS_ASK_CLIP_FRAMES});
  EXPECT_NE(h.services.Messages()[0].text.find("3 个帧"), std::string::npos);
  EXPECT_NE(h.services.Messages()[0].text.find("160 x 120"), std::string::npos);

  // The file is read back into a second document, so the sizes come from what was written: 120
  // wide as before, with the height cut from 160 to 120.
  CGifViewerDoc saved;
  ASSERT_TRUE(saved.OnOpenDocument(path.c_str()));
  ASSERT_EQ(saved.GetFrameCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(saved.GetFrame(i)->m_nWidth, 120) << i;
    EXPECT_EQ(saved.GetFrame(i)->m_nHeight, 120) << i;
  }
  // One undo takes back the clipping of all three frames but not the rotation: the height is 160
  // again and the width still 120.
  h.Run(ID_EDIT_UNDO);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(h.doc.GetFrame(i)->m_nWidth, 120) << i;
    EXPECT_EQ(h.doc.GetFrame(i)->m_nHeight, 160) << i;
  }
  // Undoing after the save makes the document differ from the file, so it counts as modified
  // again.
  EXPECT_TRUE(h.doc.IsModified());
}

TEST(FrameCommands, AFrameThatCannotBeUsedEndsTheTransformWithUndoCoveringTheOthers) {
  ViewHarness h(4, 4, {1, 2, 3});
  // SetImage returns the block it replaces, and the caller has to free it. GHND memory is zeroed,
  // so the new 40 byte header describes no image.
  GlobalFree(h.doc.GetFrame(1)->SetImage(GlobalAlloc(GHND, 40)));  // a header of zeros: no image
  Select(h, {0, 1, 2});
  const HDIB first = h.doc.GetFrame(0)->m_hDIB;
  const HDIB third = h.doc.GetFrame(2)->m_hDIB;
  h.doc.SetModifiedFlag(FALSE);
  h.Run(ID_TOOLS_FLIP_HORZ);
  // Frame 0 is flipped before the loop meets the bad frame 1; frame 2 comes after it and is never
  // reached, so its handle is the same.
  EXPECT_NE(h.doc.GetFrame(0)->m_hDIB, first);
  EXPECT_EQ(h.doc.GetFrame(2)->m_hDIB, third);
  EXPECT_TRUE(h.doc.IsModified());
  ASSERT_EQ(h.view->m_arrUndo.size(), 1u) << "the step holds the frame that changed";
  EXPECT_EQ(h.view->m_arrUndo[0]->nIndex, 0);

  // Nothing usable at all: nothing changes and no step is taken.
  Select(h, {1});
  // The flag is cleared again because the flip set it; the rotation of frame 1 alone must leave it
  // clear. The undo step of the flip must also still be there, not replaced by an empty one.
  h.doc.SetModifiedFlag(FALSE);
  h.Run(ID_TOOLS_ROTATE_90);
  EXPECT_FALSE(h.doc.IsModified());
  EXPECT_EQ(h.view->m_arrUndo[0]->nIndex, 0);
}

// pe starts zeroed, so an index for which no entry is read comes out as black.
COLORREF PaletteColour(const CGifFrame* f, int i) {
  PALETTEENTRY pe{};
  GetPaletteEntries(f->m_hPalette, static_cast<UINT>(i), 1, &pe);
  return RGB(pe.peRed, pe.peGreen, pe.peBlue);
}

TEST(FrameCommands, EditPaletteChangesEveryFrameHoldingTheColourInOneUndoStep) {
  const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0);
  ViewHarness h(2, 1, {});
  // Red sits at index 5 in frame 0 and at index 9 in frame 2, while frame 1 uses index 5 for
  // another colour. An edit matched by index would change frame 1 and miss frame 2; matching by
  // colour does the reverse.
  h.doc.InsertFrame(0, MakeFrame(2, 1, 0, 0, {5, 5}, {{5, red}}), FALSE, 2, 1);
  h.doc.InsertFrame(1, MakeFrame(2, 1, 0, 0, {5, 5}), FALSE, 2, 1);
  h.doc.InsertFrame(2, MakeFrame(2, 1, 0, 0, {9, 9}, {{9, red}}), FALSE, 2, 1);
  h.view->RefreshLayout(FALSE);
  Select(h, {0, 1, 2});
  CGifFrame* middle = h.doc.GetFrame(1);
  const HDIB middleImage = middle->m_hDIB;
  UINT caption = 0;
  // Runs in place of the modal dialog: it picks index 5, which is red in the first selected frame,
  // and records green as its new colour.
  h.view->m_runPaletteDlg = [&](CPaletteDlg& dlg) {
    // Caption stays 0 unless the title is the expected one, so a wrong title fails the check after
    // the command.
    caption = dlg.m_strTitle == QStringLiteral("编辑调色板") ? IDS_EDIT_PALETTE : 0;
    dlg.MakeWorkingCopies();
    dlg.m_nSelIndex = 5;
    dlg.RecordColorChange(green);
    return IDOK;
  };
  h.doc.SetModifiedFlag(FALSE);
  h.Run(ID_TOOLS_EDIT_PALETTE);
  EXPECT_EQ(caption, IDS_EDIT_PALETTE);
  EXPECT_EQ(PaletteColour(h.doc.GetFrame(0), 5), green);
  EXPECT_EQ(PaletteColour(h.doc.GetFrame(2), 9), green);
  // A frame without the colour keeps its very image block as well as its palette.
  EXPECT_EQ(middle->m_hDIB, middleImage);
  EXPECT_EQ(PaletteColour(middle, 5), EntryColor(5));
  EXPECT_TRUE(h.doc.IsModified());
  // (6, 10) is the top left pixel of the first tile, so the new palette must have reached the
  // drawing too.
  EXPECT_EQ(h.Painted(6, 10), green);

  h.Run(ID_EDIT_UNDO);
  EXPECT_EQ(PaletteColour(h.doc.GetFrame(0), 5), red);
  EXPECT_EQ(PaletteColour(h.doc.GetFrame(2), 9), red);
  EXPECT_EQ(h.Painted(6, 10), red);

  // Cancel, or OK without a change, leaves the document alone.
  h.doc.SetModifiedFlag(FALSE);
  // The flag was cleared just above, so either run would show up as a modified document.
  h.view->m_runPaletteDlg = [](CPaletteDlg&) { return IDCANCEL; };
  h.Run(ID_TOOLS_EDIT_PALETTE);
  h.view->m_runPaletteDlg = [](CPaletteDlg&) { return IDOK; };
  h.Run(ID_TOOLS_EDIT_PALETTE);
  EXPECT_FALSE(h.doc.IsModified());
}

// The user picks one index, but what counts is the colour behind it. Index 7 in frame 0 is k;
// frame 1 has k at 12, so 12 becomes its transparent index.
TEST(FrameCommands, SelectTransparentFindsTheColourInEachFramesOwnPalette) {
  const COLORREF k = RGB(1, 2, 3);
  ViewHarness h(1, 1, {});
  h.doc.InsertFrame(0, MakeFrame(1, 1, 0, 0, {7}, {{7, k}}), FALSE, 1, 1);
  h.doc.InsertFrame(1, MakeFrame(1, 1, 0, 0, {12}, {{12, k}}), FALSE, 1, 1);
  h.view->RefreshLayout(FALSE);
  Select(h, {0, 1});
  bool pickMode = false;
  h.view->m_runPaletteDlg = [&](CPaletteDlg& dlg) {
    pickMode = dlg.m_bPickMode;
    dlg.m_nSelIndex = 7;
    return IDOK;
  };
  // With this off, transparent pixels are not drawn in their own colour, so tile 0 should turn
  // white.
  h.view->m_bShowTransparent = FALSE;
  h.Run(ID_TOOLS_SELECT_TRANSPARENT);
  EXPECT_TRUE(pickMode);
  for (auto [i, index] : {std::pair{0, 7}, std::pair{1, 12}}) {
    EXPECT_TRUE(h.doc.GetFrame(i)->m_bTransparent) << i;
    EXPECT_EQ(h.doc.GetFrame(i)->m_nTransIndex, index) << i;
  }
  EXPECT_EQ(h.Shown(6, 10), RGB(255, 255, 255)) << "hidden colour drawn at once";
  h.Run(ID_EDIT_UNDO);
  // The second frame is the one checked, which shows that undo covers more than the first of the
  // selected frames.
  EXPECT_FALSE(h.doc.GetFrame(1)->m_bTransparent);

  // The frame page's button asks for the same command.
  pickMode = false;
  // pickMode was reset, so it can only become true again if this message opens the dialog once
  // more.
  h.view->SendMessage(WM_PICK_TRANSPARENT, 0, 0);
  EXPECT_TRUE(pickMode);
}

TEST(FrameCommands, SaveFrameOneByOneNamesTheWritableTypesAndCancelEndsTheCommand) {
  testsupport::TempDir dir;
  ViewHarness h(4, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  Select(h, {0, 4, 9});
  std::vector<QString> proposed;
  // Three calls are scripted: a name that can be written, a .jpg that can't, and an empty string,
  // which means Cancel. The extension .GIF in capitals must be accepted.
  h.view->m_promptFramePath = [&](const QString& name) {
    proposed.push_back(name);
    if (proposed.size() == 1) return QString::fromStdString(dir.file("first.GIF"));
    if (proposed.size() == 2) return QString::fromStdString(dir.file("second.jpg"));
    return QString();  // cancelled
  };
  h.services.Answer({IDNO});  // not into one folder
  h.doc.SetModifiedFlag(FALSE);
  h.Run(ID_FRAME_SAVE);
  // The unsupported name comes back to the dialog, and Cancel there ends the command: frame
  // 10 is never asked for.
  EXPECT_EQ(proposed, (std::vector<QString>{"Frame001", "Frame005",
                                            QString::fromStdString(dir.file("second.jpg"))}));
  EXPECT_TRUE(std::filesystem::exists(dir.file("first.GIF")));
  EXPECT_EQ(h.services.MessageIds(),
            (std::vector<UINT>{IDS_SAVE_FRAMES_TO_FOLDER, IDS_SAVE_FRAME_EXTENSION}));
  const std::string& why = h.services.Messages()[1].text;
  EXPECT_NE(why.find("second.jpg"), std::string::npos) << why;
  EXPECT_NE(why.find(".png"), std::string::npos) << why;
  EXPECT_NE(why.find(".gif"), std::string::npos) << why;
  EXPECT_NE(why.find(".bmp"), std::string::npos) << why;
  // Writing frames to files changes nothing in the document, so it is neither modified nor given
  // an undo step.
  EXPECT_FALSE(h.doc.IsModified());
  EXPECT_FALSE(h.view->m_bCanUndo);

  // A document read from a file proposes its frames beside it, not in the working folder; a
  // single frame asks no folder question, and a failed write is reported.
  h.doc.SetPathName(dir.file("anim.gif"));
  proposed.clear();
  h.services.ClearMessages();
  Select(h, {1});
  h.view->m_promptFramePath = [&](const QString& name) {
    proposed.push_back(name);
    // The folder doesn't exist, so the write has to fail after a name was accepted.
    return QString::fromStdString(dir.file("no-such-folder/f.gif"));
  };
  // No answer is queued for this run, since a single frame brings up no folder question.
  h.Run(ID_FRAME_SAVE);
  EXPECT_EQ(proposed, (std::vector<QString>{QString::fromStdString(dir.file("Frame002"))}));
  EXPECT_EQ(h.services.MessageIds(), std::vector<UINT>{IDS_SAVE_FRAME_FAILED});

  // Cancel of the folder question ends the command before any dialog.
  proposed.clear();
  h.services.ClearMessages();
  Select(h, {1, 2});
  h.services.Answer({IDCANCEL});
  h.Run(ID_FRAME_SAVE);
  EXPECT_TRUE(proposed.empty());
}

TEST(FrameCommands, SaveFramesIntoAFolderWritesNumberedGifsAndAsksOnceBeforeReplacing) {
  testsupport::TempDir dir;
  ViewHarness h(4, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  Select(h, {0, 4, 9});
  std::vector<QString> starts;
  // The folder prompt is recorded and must come up exactly once for three frames.
  h.view->m_promptFrameFolder = [&](const QString& start) {
    starts.push_back(start);
    return QString::fromStdString(dir.path().string());
  };
  h.view->m_promptFramePath = [](const QString&) {
    ADD_FAILURE() << "no file dialog in folder mode";
    return QString();
  };
  h.services.Answer({IDYES});
  h.Run(ID_FRAME_SAVE);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(h.services.MessageIds(), std::vector<UINT>{IDS_SAVE_FRAMES_TO_FOLDER});
  // The harness filled frame i with index i, so the fill read back tells which frame went into
  // which file.
  for (auto [name, fill] :
       {std::pair{"Frame001.gif", 0}, {"Frame005.gif", 4}, {"Frame010.gif", 9}}) {
    CGifViewerDoc back;
    ASSERT_TRUE(back.OnOpenDocument(dir.file(name).c_str())) << name;
    // 255 is none of the expected fills, so a pixel that was never read can't pass.
    BYTE v = 255;
    GetDIBPixel(back.GetFrame(0)->m_hDIB, 0, 0, &v);
    EXPECT_EQ(v, fill) << name;
  }

  // Again, with two of the files there: one question; No writes nothing.
  std::filesystem::remove(dir.file("Frame005.gif"));
  // Frame001.gif is left in place and Frame005.gif is gone. After No, an unchanged time shows that
  // no file was replaced, and the absent Frame005.gif that no new one was written either.
  const auto stamp = std::filesystem::last_write_time(dir.file("Frame001.gif"));
  h.services.ClearMessages();
  // The first answer is for the folder question, the second for replacing Frame001.gif and
  // Frame010.gif, which the message counts as 2.
  h.services.Answer({IDYES, IDNO});
  h.Run(ID_FRAME_SAVE);
  EXPECT_EQ(h.services.MessageIds(),
            (std::vector<UINT>{IDS_SAVE_FRAMES_TO_FOLDER, IDS_SAVE_FRAMES_REPLACE}));
  EXPECT_NE(h.services.Messages()[1].text.find("2 个"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.file("Frame005.gif")));
  EXPECT_EQ(std::filesystem::last_write_time(dir.file("Frame001.gif")), stamp);
  // Yes replaces them all.
  h.services.Answer({IDYES, IDYES});
  h.Run(ID_FRAME_SAVE);
  EXPECT_TRUE(std::filesystem::exists(dir.file("Frame005.gif")));
}

TEST(FrameCommands, InsertPutsTheFilesInListOrderBeforeTheSelectionAndUndoesThemTogether) {
  testsupport::TempDir dir;
  // a.gif: the three frames of the sample; b.gif: one frame of fill 6.
  const std::string a = (testsupport::TestDataDir() / "sample.gif").string();
  const std::string b = dir.file("b.gif");
  {
    CGifViewerDoc one;
    one.InsertFrame(0, MakeFrame(4, 4, 0, 0, std::vector<BYTE>(16, 6)), FALSE, 4, 4);
    ASSERT_TRUE(one.SaveFrame(0, b));
  }
  CGifViewerDoc sample;
  CFramePtrArray loaded;
  int w = 0, hgt = 0, loop = 0;
  // Loads the sample only to count its frames. The loaded frames belong to the caller, so they are
  // deleted here; the count is taken first and the array isn't used again.
  ASSERT_TRUE(sample.LoadFramesFromFile(a, loaded, &w, &hgt, &loop));
  const std::size_t fromA = loaded.size();
  for (CGifFrame* f : loaded) delete f;

  ViewHarness h(4, 4, {1, 2, 3, 4, 5});
  Select(h, {3});
  // The missing file stands between two good ones, to show that it is reported without stopping
  // those after it.
  h.view->m_chooseInsertFiles = [&] {
    return QStringList{QString::fromStdString(a), QString::fromStdString(dir.file("none.gif")),
                       QString::fromStdString(b)};
  };
  h.Run(ID_FRAME_INSERT);
  // With the sample's three frames this is 4, so the strip holds 9: the sample at 3 to 5, b.gif at
  // 6, and the selected frame with fill 4 pushed from 3 to 7.
  const int added = static_cast<int>(fromA) + 1;
  ASSERT_EQ(h.view->m_nFrameCount, 5 + added);
  EXPECT_EQ(h.services.MessageIds(), std::vector<UINT>{IDS_INSERT_OPEN_FAILED});
  std::vector<int> fills = Fills(h.doc);
  EXPECT_EQ(fills[static_cast<std::size_t>(3 + added - 1)], 6) << "b.gif's frame follows a.gif's";
  EXPECT_EQ(fills[static_cast<std::size_t>(3 + added)], 4) << "then the frame that was selected";
  EXPECT_EQ(h.view->GetSelIndices(), std::vector<int>{3 + added}) << "the selection stays on it";
  EXPECT_TRUE(h.doc.IsModified());

  // Paints the strip with the inserted frames first, so the colours read after the undo can't be
  // left over from before the insertion. Tiles of width 4 start 12 apart: 6, 18, 30, 42 and 54.
  h.Painted(0, 0);
  h.Run(ID_EDIT_UNDO);
  EXPECT_EQ(Fills(h.doc), (std::vector<int>{1, 2, 3, 4, 5}));
  // Redrawn at once, without a paint: the undo step draws while it holds a window DC.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(h.Shown(6 + 12 * i, 10), EntryColor(i + 1)) << i;
}

TEST(FrameCommands, InsertNamesEveryUnreadableFileWithItsReasonInListOrder) {
  testsupport::TempDir dir;
  // Writes the bytes under the test folder and returns the full path, so a file can be made right
  // inside the table of cases.
  const auto write = [&](const char* name, const testsupport::Bytes& bytes) {
    EXPECT_TRUE(testsupport::WriteFileBytes(dir.file(name), bytes));
    return QString::fromStdString(dir.file(name));
  };
  // A BMP whose header claims 64 bytes, a version the reader does not know.
  testsupport::ByteBuilder bmp;
  bmp.str("BM").u32(80).u32(0).u32(54).u32(64);
  // Fifteen zero words follow the size field, 60 bytes and 4 more for the field itself, so all 64
  // bytes the header claims are present. The file is refused for its header size and not for being
  // too short.
  for (int i = 0; i < 15; ++i) bmp.u32(0);
  // One file for each reason. The table is also the list handed to the command, so its order is
  // the order the message must keep.
  const struct {
    QString file;
    UINT reason;
  } cases[] = {
      {QString::fromStdString(dir.file("missing.gif")), IDS_REASON_NOT_FOUND},
      {write("empty.gif", {}), IDS_REASON_EMPTY},
      {write("text.gif", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}),
       IDS_REASON_NOT_AN_IMAGE},
      {write("v64.bmp", bmp.take()), IDS_REASON_BMP_HEADER},
      {write("cut.gif", {'G', 'I', 'F', '8', '9', 'a', 4, 0}), IDS_REASON_DAMAGED},
  };
  ViewHarness h(4, 4, {1});
  QStringList files;
  for (const auto& c : cases) files.push_back(c.file);
  h.view->m_chooseInsertFiles = [&] { return files; };
  h.Run(ID_FRAME_INSERT);
  ASSERT_EQ(h.services.MessageIds(), std::vector<UINT>{IDS_INSERT_OPEN_FAILED}) << "one box";
  const std::string& text = h.services.Messages()[0].text;
  std::size_t last = 0;
  for (const auto& c : cases) {
    const std::string name = QFileInfo(c.file).fileName().toStdString();
    std::string reason = LoadStringResource(c.reason);
    // Some reasons hold a placeholder that the message fills in, so only the text before the first
    // % is compared. Without a %, find gives npos and the whole string stays.
    reason = reason.substr(0, reason.find('%'));
    const std::size_t at = text.find(name + "：" + reason);
    ASSERT_NE(at, std::string::npos) << name << " in " << text;
    // Each match must not lie before the previous one; last starts at 0, so the first always
    // passes.
    EXPECT_GE(at, last) << name << " follows the list order";
    last = at;
  }
  // The size the BMP header claims has to appear in the text, as does the place where cut.gif
  // ends: 6 bytes of signature and 2 of the screen width make 8.
  EXPECT_NE(text.find("64"), std::string::npos);
  EXPECT_NE(text.find("cut.gif：文件已损坏（在第 8 字节处）"), std::string::npos) << text;
  EXPECT_EQ(h.doc.GetFrameCount(), 1);
}

TEST(FrameCommands, InsertIntoAnEmptyDocumentSizesTheCanvas) {
  ViewHarness h(4, 4, {});
  h.view->m_chooseInsertFiles = [] {
    return QStringList{
        QString::fromStdString((testsupport::TestDataDir() / "sample.gif").string())};
  };
  // A canvas of zero by zero is what lets the inserted file set the size; the view's tile width
  // must then follow the new canvas.
  h.doc.m_nScreenWidth = 0;
  h.doc.m_nScreenHeight = 0;
  h.Run(ID_FRAME_INSERT);
  EXPECT_GT(h.view->m_nFrameCount, 0);
  EXPECT_GT(h.doc.m_nScreenWidth, 0);
  EXPECT_EQ(h.view->m_nTileWidth, h.doc.m_nScreenWidth);
}

}  // namespace

// 文件 → 优化另存为… writes the same pictures in fewer bytes under the chosen name, and the
// document then is that file.
TEST(FrameCommands, OptimizeSaveAsWritesTheSamePicturesSmaller) {
  testsupport::TempDir dir;
  // Fills 1 1 1 1 2 2 form two runs of equal pictures, so the optimised file needs two images.
  ViewHarness h(8, 8, {1, 1, 1, 1, 2, 2});
  h.doc.SetPathName(dir.file("anim.gif"));
  QString proposed;
  // Default choices keep the pictures as they are, and that is why the document may take over the
  // new name and count as saved.
  h.view->m_askOptimizeChoices = [](OptimizeChoices* c) {
    *c = OptimizeChoices{};
    return true;
  };
  h.view->m_promptOptimizedPath = [&](const QString& name) {
    proposed = name;
    return QString::fromStdString(dir.file("small.gif"));
  };
  h.Run(ID_FILE_OPTIMIZE_SAVE_AS);
  EXPECT_EQ(proposed.toStdString(), dir.file("anim"));
  EXPECT_EQ(h.doc.GetPathName(), dir.file("small.gif"));
  EXPECT_FALSE(h.doc.IsModified());
  EXPECT_TRUE(h.services.MessageIds().empty());

  // An ordinary save of the same frames gives the size to compare with. It has to come after the
  // path checks, which look at the document as the optimised save left it.
  const std::string plain = dir.file("plain.gif");
  ASSERT_TRUE(h.doc.OnSaveDocument(plain.c_str()));
  GIFREADRESULT a, b;
  ASSERT_TRUE(ReadGifFile(plain, &a));
  ASSERT_TRUE(ReadGifFile(dir.file("small.gif"), &b));
  // Identical pictures with equal delays fold together: six frames show as two.
  EXPECT_EQ(b.images.size(), 2u);
  EXPECT_LT(std::filesystem::file_size(dir.file("small.gif")), std::filesystem::file_size(plain));
}

namespace {
// Counts decoded pictures and ignores their pixels. Both methods return true, Picture by testing
// the count it has just raised.
struct CountPictures : CPictureSink {
  int count = 0;
  bool Begin(const PictureStreamInfo&) override { return true; }
  bool Picture(const std::uint8_t*, int) override { return ++count > 0; }
};
}  // namespace

// 文件 → 导出… proposes a location beside the document that follows the chosen format, asks
// before replacing, refuses a location of the wrong kind, and reports a failure with its reason.
TEST(FrameCommands, ExportWritesTheChosenFormatAndAsksBeforeReplacing) {
  testsupport::TempDir dir;
  ViewHarness h(8, 8, {1, 2, 3});
  h.doc.SetPathName(dir.file("anim.gif"));
  struct Step {
    int format;          // the dialog's list: PNG frames, APNG, WebP, MP4
    const char* target;  // typed over the proposal; null keeps it
    std::vector<int> answers;
  };
  QString offered, proposed;
  // Shared by the two lambdas: run fills it in before the command, and the dialog hook reads it
  // while the command runs.
  Step step{};
  h.view->m_runExportDlg = [&](CExportDlg& dlg) {
    // The order matters: offered is the path the dialog opens with, proposed the one it shows once
    // the format is set, and the target is typed last so that it replaces the proposal.
    offered = dlg.m_pPath->text();
    dlg.m_pFormat->setCurrentIndex(step.format);
    proposed = dlg.m_pPath->text();
    if (step.target) dlg.m_pPath->setText(QString::fromStdString(dir.file(step.target)));
    dlg.accept();
    // accept() may refuse the location, so the outcome is read from the dialog and not assumed to
    // be OK.
    return dlg.result();
  };
  const auto run = [&](Step s) {
    step = s;
    h.services.ClearMessages();
    for (int a : s.answers) h.services.Answer({a});
    h.Run(ID_FILE_EXPORT);
    // An answer left over means that an expected question was never asked.
    EXPECT_EQ(h.services.PendingAnswers(), 0u);
  };

  run({2, nullptr, {}});
  EXPECT_EQ(proposed.toStdString(), dir.file("anim.webp"));
  EXPECT_TRUE(h.services.Messages().empty());
  // These bytes are kept to the end, where they show that none of the later runs touched the file.
  const testsupport::Bytes webp = testsupport::ReadFileBytes(dir.file("anim.webp"));
  CountPictures pictures;
  ASSERT_TRUE(ReadWebpPictures(webp.data(), webp.size(), pictures));
  EXPECT_EQ(pictures.count, 3);

  // The last choice is offered again; an existing file is replaced only when the user agrees.
  run({2, nullptr, {IDNO}});
  EXPECT_EQ(h.services.Messages().size(), 1u);
  EXPECT_EQ(offered.toStdString(), dir.file("anim.webp"));
  run({0, nullptr, {}});
  EXPECT_EQ(proposed.toStdString(), dir.file("anim"));
  // Frame files count from 1 with four digits, so three frames end at frame0003.png. This run also
  // creates the folder anim that the next runs meet.
  EXPECT_TRUE(std::filesystem::exists(dir.file("anim/frame0003.png")));
  run({0, nullptr, {IDNO}});  // frames already there
  EXPECT_EQ(h.services.Messages().size(), 1u);

  // PNG frames into a file, a file over a folder: refused in the dialog, nothing written.
  run({0, "anim.webp", {}});
  run({1, "anim", {}});
  EXPECT_FALSE(std::filesystem::exists(dir.file("anim.apng")));
  // run empties the messages each time, so this one belongs to the last refusal alone.
  EXPECT_EQ(h.services.Messages().size(), 1u);

  // 取消 part way: nothing written, nothing to explain.
  h.services.CancelLongWorkAfter(1);
  run({1, "cancelled.apng", {}});
  EXPECT_FALSE(std::filesystem::exists(dir.file("cancelled.apng")));
  EXPECT_TRUE(h.services.Messages().empty());
  ASSERT_FALSE(h.services.LongWorkLabels().empty());
  EXPECT_NE(h.services.LongWorkLabels().back().find("cancelled.apng"), std::string::npos);
  // Switches the cancelling off, or the next export would end as cancelled and never reach the
  // missing folder.
  h.services.CancelLongWorkAfter(-1);

  // A folder that is not there: the export fails and says where and why.
  run({1, "missing/a.apng", {}});
  ASSERT_EQ(h.services.Messages().size(), 1u);
  EXPECT_NE(h.services.Messages()[0].text.find(dir.file("missing/a.apng")), std::string::npos);
  EXPECT_EQ(webp, testsupport::ReadFileBytes(dir.file("anim.webp")));
}

// The options dialog's choices: fewer colours write a file with at most that many and leave
// the document as it is (it shows other pictures); a size that cannot be reached writes
// nothing and says the smallest; cancelling the options asks for no name.
TEST(FrameCommands, OptimizeSaveAsFollowsTheChosenOptions) {
  testsupport::TempDir dir;
  ViewHarness h(8, 8, {1, 2, 3, 4});
  h.doc.SetPathName(dir.file("anim.gif"));
  // Captured by reference, so changing wanted between runs changes what the options hook hands
  // over.
  OptimizeChoices wanted;
  bool asked = false;
  h.view->m_askOptimizeChoices = [&](OptimizeChoices* c) {
    *c = wanted;
    // Notes the call and returns true at once, which stands for accepting the options.
    return asked = true;
  };
  int prompts = 0;
  h.view->m_promptOptimizedPath = [&](const QString&) {
    ++prompts;
    return QString::fromStdString(dir.file("small.gif"));
  };
  // The four frames have four different fills, so a limit of two forces colours to be merged.
  wanted.colours = 2;
  wanted.mode = OptimizeChoices::Mode::kLossy;
  wanted.lossy = 60;
  h.Run(ID_FILE_OPTIMIZE_SAVE_AS);
  EXPECT_TRUE(asked);
  GIFREADRESULT back;
  ASSERT_TRUE(ReadGifFile(dir.file("small.gif"), &back));
  // Gathers the colours over all pictures as they are shown, each composed on the full 8 x 8
  // canvas, 64 pixels a time. Counting palette entries instead would also take in unused ones.
  std::set<std::uint32_t> colours;
  CFrameComposer c;
  ASSERT_TRUE(c.Reset(back.nScreenWidth, back.nScreenHeight, 0));
  const OptimizeInput in = OptimizeInputFromGif(back);
  for (int i = 0; i < static_cast<int>(in.delays.size()); ++i) {
    ASSERT_TRUE(in.draw(i, c));
    colours.insert(c.Pixels(), c.Pixels() + back.nScreenWidth * back.nScreenHeight);
  }
  EXPECT_LE(colours.size(), 2u);
  EXPECT_EQ(h.doc.GetPathName(), dir.file("anim.gif"));

  // Without this the file from the first run would still be there and the check after the failed
  // run would mean nothing.
  std::filesystem::remove(dir.file("small.gif"));
  // Back to the defaults first, so the colour limit and the lossy value of the first run don't
  // carry over.
  wanted = OptimizeChoices{};
  wanted.mode = OptimizeChoices::Mode::kTargetSize;
  wanted.targetKiB = 0;  // nothing fits in no bytes
  h.Run(ID_FILE_OPTIMIZE_SAVE_AS);
  EXPECT_FALSE(std::filesystem::exists(dir.file("small.gif")));
  ASSERT_FALSE(h.services.Messages().empty());
  const std::string said = h.services.Messages().back().text;
  // The text may come in either language, so one of the two wordings is enough.
  EXPECT_TRUE(said.find("未保存") != std::string::npos ||
              said.find("Nothing was saved") != std::string::npos)
      << said;

  h.view->m_askOptimizeChoices = [](OptimizeChoices*) { return false; };
  // The file name prompt has run before, so the check is that its count doesn't rise.
  const int before = prompts;
  h.Run(ID_FILE_OPTIMIZE_SAVE_AS);
  EXPECT_EQ(prompts, before);
}

// 取消 during the optimised save writes nothing and leaves the document as it was.
TEST(FrameCommands, OptimizeSaveAsCancelledWritesNothing) {
  testsupport::TempDir dir;
  ViewHarness h(8, 8, {1, 1, 2, 2});
  h.doc.SetPathName(dir.file("anim.gif"));
  // A completed save with default choices clears this flag, so finding it still set shows that the
  // cancelled one didn't count as saved.
  h.doc.SetModifiedFlag(TRUE);
  h.view->m_askOptimizeChoices = [](OptimizeChoices* c) {
    *c = OptimizeChoices{};
    return true;
  };
  h.view->m_promptOptimizedPath = [&](const QString&) {
    return QString::fromStdString(dir.file("small.gif"));
  };
  h.services.CancelLongWorkAfter(3);
  h.Run(ID_FILE_OPTIMIZE_SAVE_AS);
  // One label means the work did start and was shown as a single task before it was cancelled.
  ASSERT_EQ(h.services.LongWorkLabels().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(dir.file("small.gif")));
  EXPECT_EQ(h.doc.GetPathName(), dir.file("anim.gif"));
  EXPECT_TRUE(h.doc.IsModified());
  // The user chose to cancel, so no message explains it.
  EXPECT_TRUE(h.services.MessageIds().empty());
}

// 取消 while the turned images are made changes no frame and leaves nothing to undo.
TEST(FrameCommands, TransformCancelledLeavesTheFramesAndNoUndo) {
  ViewHarness h(8, 8, {1, 2, 3, 4, 5, 6});
  Select(h, {0, 1, 2, 3, 4, 5});
  h.doc.SetModifiedFlag(FALSE);
  std::vector<HDIB> before;
  // Handles are kept and not pixels, so a frame that was given a new image shows up even if it
  // looks the same.
  for (int i = 0; i < h.doc.GetFrameCount(); ++i) before.push_back(h.doc.GetFrame(i)->m_hDIB);
  // The cancel comes part way through six frames. No frame may take its turned image before all
  // are made, or the first ones would differ here.
  h.services.CancelLongWorkAfter(2);
  h.Run(ID_TOOLS_ROTATE_90);
  ASSERT_EQ(h.services.LongWorkLabels(), std::vector<std::string>{"正在处理 6 帧…"});
  for (int i = 0; i < h.doc.GetFrameCount(); ++i) EXPECT_EQ(h.doc.GetFrame(i)->m_hDIB, before[i]);
  EXPECT_FALSE(h.doc.IsModified());
  EXPECT_TRUE(h.view->m_arrUndo.empty());
}
