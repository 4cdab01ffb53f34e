// SPDX-License-Identifier: GPL-3.0-or-later
// The document against real files: opening, inserting and saving through the codecs.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "gif/gif_reader.h"
#include "image/dib.h"
#include "model/doc_fixtures.h"
#include "model/gif_viewer_doc.h"
#include "res/string_ids.h"
#include "support/scripted_ui_services.h"

namespace {

using fixtures::GifImageRecipe;
using fixtures::MakeBmp;
using fixtures::MakeGif;
using testsupport::Bytes;
using testsupport::ScriptedUiServices;
using testsupport::TempDir;

// Runs the document's open, insert, save and comment operations against files in a temporary
// folder. The fixtures build small GIF and BMP images in memory, WriteFile puts them on disk, a
// CGifViewerDoc opens and edits them, and the result is checked in the document's members or by
// reading the saved file back. Tests that answer questions or check messages declare a
// ScriptedUiServices before the document works; it is never handed to the document, it only has to
// exist by then. Most checks on the modified flag set or clear it first, so that they show what
// the operation itself did.
bool Contains(const Bytes& bytes, const std::string& text) {
  return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

// The path comes back even when writing failed: the check is an EXPECT because googletest's ASSERT
// macros can only return from functions of type void. A failed write therefore shows up here first
// and again in the test that uses the path.
std::string WriteFile(const TempDir& dir, const char* name, const Bytes& bytes) {
  std::string path = dir.file(name);
  EXPECT_TRUE(testsupport::WriteFileBytes(path, bytes));
  return path;
}

// Stands in for the real view during a save. It is both a CView, so that AddView takes it, and a
// CFrameCanvasClipper, so that the document can ask it to cut frames.
class ClipRecorder : public CView, public CFrameCanvasClipper {
 public:
  // Enough of the view's cut for the writer: the 1x1 test frames only need moving inside.
  BOOL ClipFramesToCanvas(const std::vector<int>& frames) override {
    // The request is stored before succeed is looked at, so a refused cut is recorded too. The
    // assignment replaces the list, which leaves the indices of the latest call only.
    clipped = frames;
    if (!succeed) return FALSE;
    // The cast is unchecked: the view must have been added to a CGifViewerDoc before a save
    // reaches this method.
    auto* doc = static_cast<CGifViewerDoc*>(GetDocument());
    for (int i : frames) {
      doc->m_frameList[i]->m_nLeft = 0;
      doc->m_frameList[i]->m_nTop = 0;
    }
    return TRUE;
  }
  std::vector<int> clipped;
  bool succeed = true;
};

TEST(DocFilesTest, LoopCountSurvivesOpenAndSave) {
  TempDir dir;
  struct Case {
    int fileCount;
    LoopSettings settings;
  };
  // The file stores repeats after the first showing, while nRepeatCount holds the total number of
  // showings: a file count of 3 opens as 4 and must be saved as 3 again. A count of -1 stands for
  // a file without a looping block, 0 for looping without end.
  for (const Case& c : {Case{-1, {0, 0, 1}}, Case{0, {1, 1, 0}}, Case{3, {1, 0, 4}}}) {
    ScriptedUiServices ui;
    std::string in = WriteFile(dir, "in.gif", MakeGif(2, 2, c.fileCount, {{}, {}}));
    CGifViewerDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(in.c_str())) << c.fileCount;
    EXPECT_EQ(doc.m_bRepeat, c.settings.bRepeat) << c.fileCount;
    EXPECT_EQ(doc.m_bLoopForever, c.settings.bLoopForever) << c.fileCount;
    EXPECT_EQ(doc.m_nRepeatCount, c.settings.nRepeatCount) << c.fileCount;
    EXPECT_FALSE(doc.IsModified());

    std::string out = dir.file("out.gif");
    // Opening leaves the flag clear, so it has to be set here for the check after the save to
    // prove that saving clears it.
    doc.SetModifiedFlag();
    ASSERT_TRUE(doc.OnSaveDocument(out.c_str())) << c.fileCount;
    EXPECT_FALSE(doc.IsModified());
    EXPECT_GT(ui.WaitCount(), 0);
    GIFREADRESULT back;
    ASSERT_TRUE(ReadGifFile(out, &back));
    // Reading with ReadGifFile instead of a second document checks the stored number itself,
    // before it is turned into loop settings.
    EXPECT_EQ(back.nLoopCount, c.fileCount);
    EXPECT_EQ(Contains(testsupport::ReadFileBytes(out), "NETSCAPE2.0"), c.fileCount >= 0);
  }
}

// With bRepeat on and bLoopForever off, a total of 0 or 1 showings means no repetition, which the
// format expresses by having no looping block. The input carries a block with count 5, so a save
// that merely passed the old block through would be caught.
TEST(DocFilesTest, RepeatCountsOfOneOrZeroWriteNoLoopingBlock) {
  TempDir dir;
  for (LONG count : {0, 1}) {
    CGifViewerDoc doc;
    std::string in = WriteFile(dir, "in.gif", MakeGif(1, 1, 5, {{}}));
    ASSERT_TRUE(doc.OnOpenDocument(in.c_str()));
    doc.SetLoopSettings({TRUE, FALSE, count});
    std::string out = dir.file("out.gif");
    ASSERT_TRUE(doc.OnSaveDocument(out.c_str()));
    EXPECT_FALSE(Contains(testsupport::ReadFileBytes(out), "NETSCAPE2.0")) << count;
  }
}

TEST(DocFilesTest, GifFramesTakeTheImageSettings) {
  TempDir dir;
  // Each value differs from what a new CGifFrame holds, so a setting that open forgot to copy
  // cannot pass by accident. The upper-case extension below also checks that the name's case does
  // not matter.
  GifImageRecipe a{1, 2, 3, 1, 25, 2, 2, {0, 1, 2}};
  GifImageRecipe b{0, 0, 1, 1, 7, 1, -1, {}};
  std::string path = WriteFile(dir, "two.GIF", MakeGif(6, 4, -1, {a, b}));
  CGifViewerDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
  ASSERT_EQ(doc.GetFrameCount(), 2);
  EXPECT_EQ(doc.m_nScreenWidth, 6);
  EXPECT_EQ(doc.m_nScreenHeight, 4);
  const CGifFrame& f = *doc.m_frameList[0];
  EXPECT_EQ(f.m_nWidth, 3);
  EXPECT_EQ(f.m_nHeight, 1);
  EXPECT_EQ(f.m_nLeft, 1);
  EXPECT_EQ(f.m_nTop, 2);
  EXPECT_EQ(f.m_nDelay, 25);
  EXPECT_EQ(f.m_nDisposal, 2);
  EXPECT_EQ(f.m_bTransparent, 1);
  EXPECT_EQ(f.m_nTransIndex, 2);
  EXPECT_NE(f.m_hPalette, nullptr);
  EXPECT_EQ(doc.m_frameList[1]->m_bTransparent, 0);
  // A new CGifFrame starts with index -1, so the 0 shows that opening stores an index even when
  // the image has no transparent colour.
  EXPECT_EQ(doc.m_frameList[1]->m_nTransIndex, 0);
}

// Covers a canvas of zero width, a GIF that ends after its signature, and plain text under an
// image name. Each must give exactly one message and leave no frames behind.
TEST(DocFilesTest, OpenRefusesWhatGivesNoCanvas) {
  TempDir dir;
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case cases[] = {
      {"zero.gif", MakeGif(0, 4, -1, {{}})},
      {"broken.gif", Bytes{'G', 'I', 'F', '8', '9', 'a'}},
      // No signature of any readable format: the name alone proves nothing.
      {"picture.png", Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}},
  };
  for (const Case& c : cases) {
    // Created anew for each case, since the message list is compared as a whole and would
    // otherwise still hold the previous case's failure.
    ScriptedUiServices ui;
    std::string path = WriteFile(dir, c.name, c.bytes);
    CGifViewerDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(path.c_str())) << c.name;
    EXPECT_EQ(ui.MessageIds(), std::vector<UINT>{IDS_OPEN_FAILED}) << c.name;
    EXPECT_EQ(doc.GetFrameCount(), 0) << c.name;
  }
}

TEST(DocFilesTest, DeepBmpAsksBeforeReducing) {
  TempDir dir;
  std::string deep = WriteFile(dir, "deep.bmp", MakeBmp(5, 3, 24, 0x123456));
  {
    // The inner scope ends the first set of scripted answers before the second one is created, so
    // the two attempts cannot share answers or messages.
    ScriptedUiServices ui;
    ui.Answer({IDNO});
    CGifViewerDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(deep.c_str()));
    // Declining the colour reduction counts as a failed open: the question is followed by the
    // ordinary failure message, unlike a cancelled open, which stays silent.
    EXPECT_EQ(ui.MessageIds(), (std::vector<UINT>{IDS_ASK_REDUCE_COLORS, IDS_OPEN_FAILED}));
    // The mask removes icon and default-button bits, leaving only the set of buttons to compare.
    EXPECT_EQ(ui.Messages()[0].type & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(doc.GetFrameCount(), 0);
  }
  ScriptedUiServices ui;
  ui.Answer({IDYES});
  CGifViewerDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(deep.c_str()));
  EXPECT_EQ(ui.MessageIds(), std::vector<UINT>{IDS_ASK_REDUCE_COLORS});
  EXPECT_GT(ui.WaitCount(), 0);
  ASSERT_EQ(doc.GetFrameCount(), 1);
  const CGifFrame& f = *doc.m_frameList[0];
  // A single image opens with delay 1, not the 10 that a new CGifFrame starts with. The loop
  // settings below equal those of a GIF without a looping block.
  EXPECT_EQ(f.m_nDelay, 1);
  EXPECT_EQ(f.m_nLeft, 0);
  EXPECT_EQ(f.m_nTop, 0);
  EXPECT_EQ(f.m_bTransparent, 0);
  EXPECT_EQ(f.m_nTransIndex, 0);
  EXPECT_EQ(doc.m_nScreenWidth, 5);
  EXPECT_EQ(doc.m_nScreenHeight, 3);
  EXPECT_EQ(doc.m_bRepeat, 0);
  EXPECT_EQ(doc.m_bLoopForever, 0);
  EXPECT_EQ(doc.m_nRepeatCount, 1);
  // Only the header is needed: 8 bits per pixel shows that the 24-bit image was really reduced and
  // not just accepted.
  CGlobalLock lock(f.m_hDIB);
  EXPECT_EQ(lock.as<BITMAPINFOHEADER>()->biBitCount, 8);
}

TEST(DocFilesTest, PalettedBmpOpensAsItIsWithoutAQuestion) {
  TempDir dir;
  ScriptedUiServices ui;
  std::string path = WriteFile(dir, "grey.bmp", MakeBmp(4, 2, 8, 77));
  CGifViewerDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
  EXPECT_TRUE(ui.Messages().empty());
  ASSERT_EQ(doc.GetFrameCount(), 1);
  // Starts at a value other than 77, so a call that leaves it untouched fails the comparison. In
  // this image of 4 by 2 pixels, row 1 and column 3 name the last pixel; 3 would be no valid row.
  BYTE value = 0;
  EXPECT_TRUE(GetDIBPixel(doc.m_frameList[0]->m_hDIB, 1, 3, &value));
  EXPECT_EQ(value, 77);
}

// The file's canvas is 10x2 while its frames are 1x1, so the sizes wanted here show that growth
// follows the file's canvas and not its frames. From 4x4, growing takes the larger value in each
// direction and gives 10x4; without growing the canvas stays 4x4.
TEST(DocFilesTest, InsertFramesFromFileFollowsTheCanvasRules) {
  TempDir dir;
  std::string wide = WriteFile(dir, "wide.gif", MakeGif(10, 2, 4, {{}, {}}));
  struct Case {
    BOOL grow;
    LONG wantW, wantH;
  };
  for (const Case& c : {Case{FALSE, 4, 4}, Case{TRUE, 10, 4}}) {
    CGifViewerDoc doc;
    // The canvas is still empty, so it takes the given 4x4. The frame keeps width 0, the mark by
    // which it is recognised after the insertion.
    doc.InsertFrame(0, new CGifFrame, FALSE, 4, 4);
    doc.SetModifiedFlag(FALSE);
    ASSERT_TRUE(doc.InsertFramesFromFile(0, wide, c.grow));
    EXPECT_EQ(doc.GetFrameCount(), 3);
    EXPECT_EQ(doc.m_frameList[2]->m_nWidth, 0);  // the old frame now comes last
    EXPECT_EQ(doc.m_nScreenWidth, c.wantW);
    EXPECT_EQ(doc.m_nScreenHeight, c.wantH);
    // InsertFrame sets the flag but InsertFramesFromFile leaves it clear, so a caller that wants
    // the change to count as unsaved must set it.
    EXPECT_FALSE(doc.IsModified());
    // The 0 is the constructor's value; had the file's count been taken over, it would be 5.
    EXPECT_EQ(doc.m_nRepeatCount, 0);  // the file's loop count (4) is ignored

    EXPECT_FALSE(doc.InsertFramesFromFile(0, dir.file("missing.gif"), TRUE));
    EXPECT_EQ(doc.GetFrameCount(), 3);
  }
  CGifViewerDoc empty;
  // Position 5 lies outside an empty list and is still accepted. An empty document takes the
  // file's canvas although growing is off.
  ASSERT_TRUE(empty.InsertFramesFromFile(5, wide, FALSE));
  EXPECT_EQ(empty.m_nScreenWidth, 10);
  EXPECT_EQ(empty.m_nScreenHeight, 2);
}

TEST(DocFilesTest, SaveAsksOncePerFrameOutsideTheCanvas) {
  TempDir dir;
  std::string in = WriteFile(dir, "in.gif", MakeGif(4, 4, -1, {{}, {}, {}}));
  std::string out = dir.file("out.gif");
  // An ASSERT inside the lambda leaves only the lambda, not the test. On the 4x4 canvas frame 1
  // sticks out by one column on the left, and frame 2 starts at row 4, just below the last row, 3.
  // Frame 0 stays inside and must not be listed for cutting.
  auto open = [&](CGifViewerDoc& doc) {
    ASSERT_TRUE(doc.OnOpenDocument(in.c_str()));
    doc.m_frameList[1]->m_nLeft = -1;
    doc.m_frameList[2]->m_nTop = 4;
    doc.SetModifiedFlag();
  };
  {
    ScriptedUiServices ui;
    ui.Answer({IDNO});
    CGifViewerDoc doc;
    open(doc);
    EXPECT_FALSE(doc.OnSaveDocument(out.c_str()));
    EXPECT_EQ(ui.MessageIds(), std::vector<UINT>{IDS_ASK_CLIP_FRAMES});
    EXPECT_TRUE(doc.IsModified());
    // All three parts of the test share this output path, so the two refused saves have to run
    // before the one that succeeds; otherwise the file would already exist.
    EXPECT_FALSE(std::filesystem::exists(out));
  }
  {
    // A cut that cannot be made (no memory) stops the save before anything is written.
    ScriptedUiServices ui;
    ui.Answer({IDYES});
    CGifViewerDoc doc;
    ClipRecorder view;
    // Must be set before the save, because the view reads it when the document asks for the cut.
    view.succeed = false;
    doc.AddView(&view);
    open(doc);
    EXPECT_FALSE(doc.OnSaveDocument(out.c_str()));
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_TRUE(doc.IsModified());
  }
  ScriptedUiServices ui;
  ui.Answer({IDYES});
  CGifViewerDoc doc;
  ClipRecorder view;
  doc.AddView(&view);
  open(doc);
  EXPECT_TRUE(doc.OnSaveDocument(out.c_str()));
  EXPECT_EQ(ui.MessageIds(), std::vector<UINT>{IDS_ASK_CLIP_FRAMES}) << "one question for all";
  // Both indices in one list show that the view gets all outlying frames in a single call,
  // matching the single question to the user.
  EXPECT_EQ(view.clipped, (std::vector<int>{1, 2}));
  EXPECT_FALSE(doc.IsModified());
}

// Agreeing to the cut has no effect when no view can do it. The save still succeeds, and the
// second frame keeps its left edge of 6 on a canvas 4 wide.
TEST(DocFilesTest, WithoutAViewFramesOutsideAreSavedAsTheyAre) {
  TempDir dir;
  ScriptedUiServices ui;
  ui.Answer({IDYES});
  std::string in = WriteFile(dir, "in.gif", MakeGif(4, 4, -1, {{}, {}}));
  CGifViewerDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(in.c_str()));
  doc.m_frameList[1]->m_nLeft = 6;
  std::string out = dir.file("out.gif");
  ASSERT_TRUE(doc.OnSaveDocument(out.c_str()));
  EXPECT_EQ(ui.MessageIds(), std::vector<UINT>{IDS_ASK_CLIP_FRAMES});
  GIFREADRESULT back;
  ASSERT_TRUE(ReadGifFile(out, &back));
  ASSERT_EQ(back.images.size(), 2u);
  EXPECT_EQ(back.images[1].nLeft, 6);
}

TEST(DocFilesTest, SaveFailuresKeepTheModifiedFlag) {
  TempDir dir;
  {
    ScriptedUiServices ui;
    CGifViewerDoc doc;
    doc.SetModifiedFlag();
    EXPECT_FALSE(doc.OnSaveDocument(dir.file("none.gif").c_str()));  // no frames
    EXPECT_EQ(ui.MessageIds(), std::vector<UINT>{IDS_SAVE_NO_FRAMES}) << "never a silent no-op";
    EXPECT_FALSE(std::filesystem::exists(dir.file("none.gif")));
    EXPECT_TRUE(doc.IsModified());
  }
  ScriptedUiServices ui;
  std::string in = WriteFile(dir, "in.gif", MakeGif(2, 2, -1, {{}}));
  CGifViewerDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(in.c_str()));
  doc.SetModifiedFlag();
  // The folders in this path do not exist, so the output cannot be created. The document has a
  // frame, which leads to a different message from the empty document above.
  EXPECT_FALSE(doc.OnSaveDocument(dir.file("no/such/folder/out.gif").c_str()));
  EXPECT_EQ(ui.MessageIds(), std::vector<UINT>{IDS_SAVE_ANIMATION_FAILED});
  EXPECT_TRUE(doc.IsModified());
}

TEST(DocFilesTest, SaveFrameChoosesTheFormatByExtension) {
  TempDir dir;
  // Transparent index 1 is given so that the GIF saved further down can show that the setting
  // travels with the frame.
  std::string in = WriteFile(dir, "in.gif", MakeGif(3, 2, -1, {{0, 0, 3, 2, 0, 0, 1, {}}}));
  CGifViewerDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(in.c_str()));

  // An unknown extension and a missing one are both refused; there is no default format. The mixed
  // case of the later names shows that the comparison ignores case.
  EXPECT_FALSE(doc.SaveFrame(0, dir.file("frame.jpg")));
  EXPECT_FALSE(doc.SaveFrame(0, dir.file("frame")));
  // A PNG of the frame reads back as the same frame.
  ASSERT_TRUE(doc.SaveFrame(0, dir.file("frame.png")));
  {
    CGifViewerDoc back;
    ASSERT_TRUE(back.OnOpenDocument(dir.file("frame.png").c_str()));
    ASSERT_EQ(back.GetFrameCount(), 1);
    EXPECT_EQ(back.m_nScreenWidth, 3);
    EXPECT_EQ(back.m_nScreenHeight, 2);
  }
  EXPECT_FALSE(doc.SaveFrame(1, dir.file("frame.gif")));  // no such frame

  ASSERT_TRUE(doc.SaveFrame(0, dir.file("frame.GIF")));
  GIFREADRESULT gif;
  ASSERT_TRUE(ReadGifFile(dir.file("frame.GIF"), &gif));
  ASSERT_EQ(gif.images.size(), 1u);
  EXPECT_EQ(gif.images[0].nTransIndex, 1);

  ASSERT_TRUE(doc.SaveFrame(0, dir.file("frame.Bmp")));
  CFile file;
  ASSERT_TRUE(file.Open(dir.file("frame.Bmp"), CFile::modeRead));
  HPALETTE pal = nullptr;
  HDIB back = ReadDIBFile(file, &pal);
  ASSERT_NE(back, nullptr);
  {
    // The lock lives in its own block so that the memory is unlocked before GlobalFree gets the
    // handle.
    CGlobalLock lock(back);
    EXPECT_EQ(lock.as<BITMAPINFOHEADER>()->biWidth, 3);
    EXPECT_EQ(lock.as<BITMAPINFOHEADER>()->biHeight, 2);
  }
  GlobalFree(back);
  // ReadDIBFile hands over the palette as well as the image, so both are released here; the
  // palette may be null.
  if (pal) DeleteObject(pal);
}

TEST(DocFilesTest, FailedBmpFrameSaveLeavesTheOldFile) {
  TempDir dir;
  std::string in = WriteFile(dir, "big.bmp", MakeBmp(64, 64, 8, 3));
  CGifViewerDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(in.c_str()));
  std::string target = WriteFile(dir, "old.bmp", Bytes{'o', 'l', 'd'});
  {
    // The pixels alone take 64 * 64 = 4096 bytes, so the write must break off at 512. The limit
    // covers only the save, and the target already holds three bytes that a direct overwrite would
    // have destroyed.
    testsupport::FileSizeLimit limit(512);
    EXPECT_FALSE(doc.SaveFrame(0, target));
  }
  EXPECT_EQ(testsupport::ReadFileBytes(target), (Bytes{'o', 'l', 'd'}));
}

}  // namespace

// Kept blocks belong to the frame they preceded: they move and go with it, and saving puts
// them back; the document's comment is the first comment block.
TEST(DocFilesTest, KeptBlocksFollowTheirFramesThroughEditsAndSave) {
  TempDir dir;
  Bytes gif = MakeGif(2, 1, -1, {{}, {}, {}});
  // Give each image a comment naming it, and the file a trailing XMP block: the fixture's
  // images each start with their graphic control block (0x21 0xF9).
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i + 1 < gif.size(); ++i)
    if (gif[i] == 0x21 && gif[i + 1] == 0xF9) at.push_back(i);
  // Guards the offsets used below: should the byte pair turn up by chance in other data, the
  // comments would land in the wrong places.
  ASSERT_EQ(at.size(), 3u);
  // Goes from back to front because every insertion moves the bytes behind it by six. Starting
  // with the first image would make the stored offsets of the other two wrong.
  for (int k = 2; k >= 0; --k) {
    const Bytes c = {0x21, 0xFE, 2, 'c', static_cast<std::uint8_t>('0' + k), 0};
    gif.insert(gif.begin() + static_cast<long>(at[k]), c.begin(), c.end());
  }
  const Bytes xmp = {0x21, 0xFF, 11,  'X', 'M', 'P', ' ', 'D', 'a',
                     't',  'a',  'X', 'M', 'P', 1,   9,   0};
  // The last byte is the trailer that MakeGif writes, so the block goes in just before it: after
  // the last image but still inside the file.
  gif.insert(gif.end() - 1, xmp.begin(), xmp.end());
  // The signature takes bytes 0 to 5, the canvas size 6 to 9, then come flags and background,
  // which puts the aspect at 12. The insertions all lie further back and leave this offset alone.
  gif[12] = 17;  // aspect byte

  CGifViewerDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(WriteFile(dir, "in.gif", gif).c_str()));
  EXPECT_EQ(doc.GetComment(), "c0");
  doc.MoveFramesUp(2, 1);  // c0 c2 c1
  const int first = 0;
  doc.RemoveFrames(&first, 1);  // c2 c1
  // The document stores no comment of its own here; with c0's frame gone, the first comment found
  // is that of the frame now in front.
  EXPECT_EQ(doc.GetComment(), "c2");
  const std::string out = dir.file("out.gif");
  ASSERT_TRUE(doc.OnSaveDocument(out.c_str()));

  GIFREADRESULT r;
  ASSERT_TRUE(ReadGifFile(out, &r));
  ASSERT_EQ(r.images.size(), 2u);
  EXPECT_EQ(r.images[0].extensions, GIFEXTENSIONLIST{MakeGifComment("c2")});
  EXPECT_EQ(r.images[1].extensions, GIFEXTENSIONLIST{MakeGifComment("c1")});
  ASSERT_EQ(r.trailing.size(), 1u);
  EXPECT_EQ(GifApplicationId(r.trailing[0]), "XMP DataXMP");
  EXPECT_EQ(r.nAspect, 17);
}

TEST(DocFilesTest, CommentIsChangedAddedAndRemovedInPlace) {
  CGifViewerDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  doc.SetComment("alone");  // no frames: the comment waits after the last image
  EXPECT_EQ(doc.m_trailingExtensions, GIFEXTENSIONLIST{MakeGifComment("alone")});
  // An empty text removes the block altogether instead of leaving an empty comment behind.
  doc.SetComment("");
  EXPECT_TRUE(doc.m_trailingExtensions.empty());

  for (int i = 0; i < 2; ++i) doc.InsertFrame(i, new CGifFrame, FALSE, 0, 0);
  // The data is kept in the file's own form: length 2, the bytes 1 and 2, then the closing 0.
  const GIFEXTENSION app{kGifLabelApplication, {2, 1, 2, 0}};
  // The comment stands in the second frame and behind another block, so a replacement that changed
  // its frame or its place in the list would show.
  doc.m_frameList[1]->m_extensions = {app, MakeGifComment("old")};
  doc.SetModifiedFlag(FALSE);
  // Setting the text it already has is no change and must not mark the document as modified.
  doc.SetComment("old");
  EXPECT_FALSE(doc.IsModified());
  // A sub-block holds at most 255 bytes, so 600 characters split into 255 + 255 + 90.
  doc.SetComment(std::string(600, 'n'));  // replaced where it stood, in three sub-blocks
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(doc.m_frameList[1]->m_extensions,
            (GIFEXTENSIONLIST{app, MakeGifComment(std::string(600, 'n'))}));
  EXPECT_TRUE(doc.m_frameList[0]->m_extensions.empty());
  doc.SetComment("");
  EXPECT_EQ(doc.m_frameList[1]->m_extensions, GIFEXTENSIONLIST{app});
  doc.SetComment("new");  // none left: the first frame gets it
  EXPECT_EQ(doc.m_frameList[0]->m_extensions, GIFEXTENSIONLIST{MakeGifComment("new")});
}

// Opening reads the file as long work: 取消 gives no document and no failure message, and a
// failure on the reading thread still explains itself on this one.
TEST(DocFilesTest, OpeningCancelledOrFailedOffTheWindowThread) {
  TempDir dir;
  GifImageRecipe a{0, 0, 2, 2, 5, 1, -1, {0, 1, 2, 3}};
  const std::string good = WriteFile(dir, "a.gif", MakeGif(2, 2, -1, {a}));
  testsupport::Bytes bytes = MakeGif(2, 2, -1, {a});
  // The four pixels need 9 codes of 3 bits, 27 bits in 4 bytes. Removing four bytes takes the
  // trailer, the end marker and half of that data, so the sub-block announces more than the file
  // contains.
  bytes.resize(bytes.size() - 4);  // cut before its end
  const std::string cut = WriteFile(dir, "cut.gif", bytes);
  struct Case {
    const std::string& path;
    int cancelAfter;
    bool opens;
    bool message;
  } cases[] = {{good, -1, true, false}, {good, 1, false, false}, {cut, -1, false, true}};
  for (const Case& c : cases) {
    testsupport::ScriptedUiServices ui;
    ui.CancelLongWorkAfter(c.cancelAfter);
    CGifViewerDoc doc;
    EXPECT_EQ(doc.OnOpenDocument(c.path.c_str()) != FALSE, c.opens) << c.path << c.cancelAfter;
    // The label names the file without its folder, and it appears once in every case, whether the
    // work ends, is cancelled or fails.
    EXPECT_EQ(ui.LongWorkLabels(),
              std::vector<std::string>{"正在打开 " +
                                       std::filesystem::path(c.path).filename().string() + "…"});
    EXPECT_EQ(doc.GetFrameCount(), c.opens ? 1 : 0);
    // Separates the two ways of not opening: cancelling was the user's wish and stays silent, a
    // damaged file gets one message. The ASSERT also protects the access to the first message
    // below.
    ASSERT_EQ(ui.Messages().size(), c.message ? 1u : 0u) << c.path << c.cancelAfter;
    if (c.message) {
      EXPECT_NE(ui.Messages()[0].text.find("已损坏"), std::string::npos);
    }
  }
}
