// SPDX-License-Identifier: GPL-3.0-or-later
// Copy, cut and paste through the clipboard, drags within and between views, and files
// dropped on a view.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <cstring>
#include <tuple>

#include "image/dib.h"
#include "image/dib_fixtures.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/virtual_keys.h"
#include "res/command_ids.h"
#include "res/string_ids.h"
#include "view/strip/frames_block.h"
#include "view_harness.h"

using viewharness::ViewHarness;

namespace {

// Five frames of 100 × 80 (or w × h), frame i filled with i + 1 and given its own values.
struct ClipHarness : ViewHarness {
  // The base class is built from Fills(n) before any member of this struct exists, which works
  // because Fills is static.
  explicit ClipHarness(int n = 5, int w = 100, int h = 80) : ViewHarness(w, h, Fills(n), 900, 300) {
    // Pointing m_pActiveView at the view itself makes it the active one.
    view->m_pActiveView = view;
    for (int i = 0; i < n; ++i) {
      CGifFrame* f = doc.GetFrame(i);
      f->m_nLeft = i;
      f->m_nTop = 2 * i;
      f->m_nDelay = 10 + i;
      // The values differ from frame to frame so that a lost or swapped field shows up: frame 2
      // gets disposal 2, not transparent, index 9; frame 5 gets disposal 2, transparent, index 12.
      f->m_nDisposal = i % 3;
      f->m_bTransparent = i % 2;
      f->m_nTransIndex = 7 + i;
    }
    // Setting up is not an edit: from here on IsModified() tells what the tested command did.
    doc.SetModifiedFlag(FALSE);
  }
  static std::vector<BYTE> Fills(int n) {
    std::vector<BYTE> v;
    for (int i = 0; i < n; ++i) v.push_back(static_cast<BYTE>(i + 1));
    return v;
  }
  // Replaces the selection instead of adding to it; an empty list leaves nothing selected.
  void Select(std::initializer_list<int> tiles) {
    view->ClearSelection();
    for (int t : tiles) view->SelectTile(t);
  }
  // Comparing these pointers shows whether the very same frame objects are still there, which
  // equal pixels would not prove.
  std::vector<CGifFrame*> Order() const { return doc.m_frameList; }
  QWidget* Port() const { return view->GetViewport(); }
  // A client point of tile i, along the strip at the given fraction of its width.
  POINT In(int i, int percent) const {
    const RECT& rc = view->m_arrTiles[static_cast<std::size_t>(i)]->rcTile;
    // Multiplies before dividing, or each percentage below 100 would come out as 0. In a tile 100
    // wide, 75 gives left + 75 and 99 is still inside, while 100 would be the right edge, which
    // lies outside the rectangle.
    return POINT{rc.left + (rc.right - rc.left) * percent / 100, (rc.top + rc.bottom) / 2};
  }
  // A mouse event with the button and modifiers held, as a real drag has them.
  void Mouse(QEvent::Type type, POINT p, Qt::KeyboardModifiers mods) {
    const QPointF at(p.x, p.y);
    // The held buttons are those after the event, so a release reports none, while a press and a
    // move report the left one.
    QMouseEvent e(type, at, Port()->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, mods);
    // sendEvent returns only when the view has handled the event, so a drag started by a move has
    // run to its end by the next line.
    QApplication::sendEvent(Port(), &e);
  }
};

QByteArray BlockOf(const CGifViewerDoc& doc, std::vector<int> sel) {
  const std::vector<std::uint8_t> b = BuildFramesBlock(doc, sel);
  // The explicit size matters, as the block is binary and may hold zero bytes. QByteArray makes
  // its own copy, so the vector can go.
  return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

void ExpectSameFrame(const CGifFrame* got, const CGifFrame* want) {
  EXPECT_EQ(got->m_nWidth, want->m_nWidth);
  EXPECT_EQ(got->m_nHeight, want->m_nHeight);
  EXPECT_EQ(got->m_nLeft, want->m_nLeft);
  EXPECT_EQ(got->m_nTop, want->m_nTop);
  EXPECT_EQ(got->m_nDelay, want->m_nDelay);
  EXPECT_EQ(got->m_nDisposal, want->m_nDisposal);
  EXPECT_EQ(got->m_bTransparent, want->m_bTransparent);
  EXPECT_EQ(got->m_nTransIndex, want->m_nTransIndex);
  // Equal sizes are asserted first because memcmp below reads that many bytes from both blocks. A
  // failure leaves only this helper; the calling test goes on.
  ASSERT_EQ(GlobalSize(got->m_hDIB), GlobalSize(want->m_hDIB));
  CGlobalLock a(got->m_hDIB), b(want->m_hDIB);
  EXPECT_EQ(std::memcmp(a.get(), b.get(), GlobalSize(want->m_hDIB)), 0);
}

// A drop of data at a client point of the view, as the drag loop delivers it.
void DropOn(CGifViewerView* view, const QMimeData& data, POINT p) {
  // The effects that enter and over return are ignored: the drop always asks for a copy, so a
  // refusal has to come from OnDrop itself.
  view->OnDragEnter(&data, 0, p);
  view->OnDragOver(&data, 0, p);
  view->OnDrop(&data, DROPEFFECT_COPY, p);
}

TEST(Clipboard, CopyPutsTheBlockAndThePictureOfTheFirstFrame) {
  ClipHarness h(6);
  ASSERT_TRUE(h.exposed);
  h.Select({2, 5});
  EXPECT_TRUE(h.State(ID_EDIT_COPY).m_bEnabled);
  h.Run(ID_EDIT_COPY);
  // The block holds both selected frames, while the picture checked below is that of frame 2
  // alone, the first of them.
  EXPECT_EQ(GetClipboardFrames(), BlockOf(h.doc, {2, 5}));
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_TRUE(data->hasImage());
  const QImage image = qvariant_cast<QImage>(data->imageData());
  EXPECT_EQ(image.size(), QSize(100, 80));
  EXPECT_EQ(image.pixel(0, 0), DibToImage(h.doc.GetFrame(2)->m_hDIB).pixel(0, 0));
  EXPECT_FALSE(h.doc.IsModified());

  h.Select({});
  EXPECT_FALSE(h.State(ID_EDIT_COPY).m_bEnabled);
  EXPECT_FALSE(h.State(ID_EDIT_CUT).m_bEnabled);
  // Paste depends on what the clipboard holds, not on the selection, so it stays enabled where
  // copy and cut do not.
  EXPECT_TRUE(h.State(ID_EDIT_PASTE).m_bEnabled);
}

TEST(Clipboard, PasteIntoAnEmptyDocumentTakesTheCanvasAndEveryValue) {
  ClipHarness src(6);
  src.Select({2, 5});
  src.Run(ID_EDIT_COPY);
  // No frames and a 0 × 0 canvas: the 100 × 80 expected below can only come from the pasted block.
  ViewHarness empty(0, 0, {});
  empty.Run(ID_EDIT_PASTE);
  ASSERT_EQ(empty.doc.GetFrameCount(), 2);
  EXPECT_EQ(empty.doc.m_nScreenWidth, 100);
  EXPECT_EQ(empty.doc.m_nScreenHeight, 80);
  ExpectSameFrame(empty.doc.GetFrame(0), src.doc.GetFrame(2));
  ExpectSameFrame(empty.doc.GetFrame(1), src.doc.GetFrame(5));
  EXPECT_TRUE(empty.doc.IsModified());
  EXPECT_EQ(empty.view->m_nFrameCount, 2);
  // Both pasted frames go in a single undo step.
  empty.Run(ID_EDIT_UNDO);
  EXPECT_EQ(empty.doc.GetFrameCount(), 0);
}

TEST(Clipboard, PasteGoesInFrontOfTheFirstSelectedFrameWhichStaysSelected) {
  ClipHarness h;
  const std::vector<CGifFrame*> before = h.Order();
  h.Select({0});
  h.Run(ID_EDIT_COPY);
  h.Select({3});
  h.Run(ID_EDIT_PASTE);
  ASSERT_EQ(h.doc.GetFrameCount(), 6);
  // The copy takes index 3 and pushes the old frame 3 to index 4. The selection follows the frame,
  // not the index, so it reads 4 afterwards.
  ExpectSameFrame(h.doc.GetFrame(3), before[0]);
  EXPECT_EQ(h.doc.GetFrame(4), before[3]);
  EXPECT_EQ(h.view->GetSelIndices(), std::vector<int>{4});
  h.Run(ID_EDIT_UNDO);
  EXPECT_EQ(h.Order(), before);
}

TEST(Clipboard, CutCopiesThenDeletesAsOneUndoStep) {
  ClipHarness h;
  const std::vector<CGifFrame*> before = h.Order();
  h.Select({1, 3});
  // Built before the cut, while frames 1 and 3 are still in the document to build it from.
  const QByteArray block = BlockOf(h.doc, {1, 3});
  h.Run(ID_EDIT_CUT);
  EXPECT_EQ(GetClipboardFrames(), block);
  EXPECT_EQ(h.Order(), (std::vector<CGifFrame*>{before[0], before[2], before[4]}));
  h.Run(ID_EDIT_UNDO);
  // Only the count is compared: undoing a deletion makes new frame objects, so the old pointers
  // would not match.
  EXPECT_EQ(h.doc.GetFrameCount(), 5);
}

TEST(Clipboard, AnRleFrameIsCopiedAsPlainRowsAndPastesBackWithItsPixels) {
  ClipHarness h(2, 2, 2);
  // RLE8 2 x 2: bottom row "3 7", top row "7 7", as a frame inserted from an RLE BMP keeps it.
  CGifFrame* f = h.doc.GetFrame(1);
  // SetImage hands back the block it replaces, and no undo record holds that one here, so the test
  // frees it.
  GlobalFree(f->SetImage(
      dibfixtures::ToHdib(dibfixtures::PackedDib({.width = 2,
                                                  .height = 2,
                                                  .bitCount = 8,
                                                  .compression = BI_RLE8,
                                                  .clrUsed = 8,
                                                  .sizeImage = 0,
                                                  .masks = {},
                                                  .table = std::vector<std::uint32_t>(8, 0x102030),
                                                  .pixels = {1, 3, 1, 7, 0, 0, 2, 7, 0, 1}}))));
  f->m_nWidth = f->m_nHeight = 2;
  h.Select({1});
  h.Run(ID_EDIT_CUT);
  EXPECT_TRUE(h.services.MessageIds().empty());
  // One frame left proves the copy half worked, since a cut that cannot copy deletes nothing.
  ASSERT_EQ(h.doc.GetFrameCount(), 1);
  EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasImage());
  h.Run(ID_EDIT_PASTE);
  ASSERT_EQ(h.doc.GetFrameCount(), 2) << "the block on the clipboard is one a paste takes";
  const CGifFrame* back = h.doc.GetFrame(0);
  // DIB rows run from the bottom up, so the first encoded row, 3 7, is y = 1 and the second, 7 7,
  // is y = 0. GetDIBPixel takes the row before the column.
  for (auto [x, y, want] : {std::tuple{0, 0, 7}, {1, 0, 7}, {0, 1, 3}, {1, 1, 7}}) {
    BYTE v = 0;
    ASSERT_TRUE(GetDIBPixel(back->m_hDIB, y, x, &v));
    EXPECT_EQ(v, want) << x << "," << y;
  }
}

TEST(Clipboard, ACutWhoseCopyFailsSaysWhichFrameAndDeletesNothing) {
  ClipHarness h(3);
  const std::vector<CGifFrame*> before = h.Order();
  // Gives the clipboard earlier contents, so that the last check can show a failed cut leaves them
  // alone.
  SetClipboardFrames(QByteArray("kept"), nullptr);
  const QByteArray kept = GetClipboardFrames();
  GlobalFree(h.doc.GetFrame(2)->SetImage(GlobalAlloc(GHND, 40)));  // a header of zeros
  // Frame 0 can be copied and frame 2 cannot; the cut must then delete neither.
  h.Select({0, 2});
  h.Run(ID_EDIT_CUT);
  EXPECT_EQ(h.services.MessageIds(), std::vector<UINT>{IDS_COPY_FRAME_UNREADABLE});
  // The message counts frames from one, so index 2 is named as frame 3.
  EXPECT_NE(h.services.Messages()[0].text.find("第 3 帧"), std::string::npos);
  EXPECT_EQ(h.Order(), before);
  EXPECT_FALSE(h.doc.IsModified());
  EXPECT_FALSE(h.view->m_bCanUndo);
  EXPECT_EQ(GetClipboardFrames(), kept);
}

TEST(Clipboard, ADamagedBlockIsRefusedWhole) {
  ClipHarness h;
  const std::vector<CGifFrame*> before = h.Order();
  QByteArray block = BlockOf(h.doc, {0, 1});
  block[0] = 3;  // n larger than the records
  // Allocated with new because the clipboard takes ownership in setMimeData; the data for the drop
  // further down stays the test's own and lives on the stack.
  auto* data = new QMimeData;
  data->setData(kFramesMimeType, block);
  QApplication::clipboard()->setMimeData(data);
  h.Run(ID_EDIT_PASTE);
  EXPECT_EQ(h.Order(), before);
  EXPECT_EQ(h.services.MessageIds(), std::vector<UINT>{IDS_BAD_FRAMES_BLOCK});
  EXPECT_FALSE(h.doc.IsModified());

  // The same refusal for a drop.
  h.services.ClearMessages();
  QMimeData dropped;
  // Cut short to 40 bytes on top of the wrong count, so the drop meets a block damaged in two
  // ways.
  dropped.setData(kFramesMimeType, block.left(40));
  DropOn(h.view, dropped, h.In(1, 25));
  EXPECT_EQ(h.Order(), before);
  EXPECT_EQ(h.services.MessageIds(), std::vector<UINT>{IDS_BAD_FRAMES_BLOCK});
}

TEST(Clipboard, APictureFromAnotherProgramBecomesAFrame) {
  struct Case {
    const char* name;
    QImage::Format format;
    int answer;  // 0: no question expected
    bool inserted;
  };
  const Case cases[] = {
      {"indexed", QImage::Format_Indexed8, 0, true},
      {"deep, reduced", QImage::Format_RGB32, IDYES, true},
      {"deep, declined", QImage::Format_RGB32, IDNO, false},
  };
  for (const Case& c : cases) {
    ClipHarness h(3, 20, 10);
    const std::vector<CGifFrame*> before = h.Order();
    QImage image(12, 7, c.format);
    if (c.format == QImage::Format_Indexed8) {
      image.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
      // Index 1 is blue, so the pixel comparison below fails if the index or the colour table gets
      // lost.
      image.fill(1);
    } else {
      // A single colour survives the reduction to 8 bits exactly, so the comparison below needs no
      // tolerance.
      image.fill(QColor(10, 200, 30));
    }
    QApplication::clipboard()->setImage(image);
    h.Select({1});
    if (c.answer) h.services.Answer({c.answer});
    h.Run(ID_EDIT_PASTE);
    // No answer left over means the question really was asked; in the indexed case none was
    // scripted.
    EXPECT_EQ(h.services.PendingAnswers(), 0u) << c.name;
    EXPECT_EQ(h.services.MessageIds(),
              c.answer ? std::vector<UINT>{IDS_ASK_REDUCE_COLORS} : std::vector<UINT>{})
        << c.name;
    if (!c.inserted) {
      EXPECT_EQ(h.Order(), before) << c.name;
      EXPECT_FALSE(h.doc.IsModified()) << c.name;
      // The picture is still there for other programs.
      EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasImage()) << c.name;
      continue;
    }
    ASSERT_EQ(h.doc.GetFrameCount(), 4) << c.name;
    const CGifFrame* f = h.doc.GetFrame(1);
    // The picture brings no frame values. The frame it lands in front of has delay 11, disposal 1,
    // left 1, index 8 and is transparent, so these checks also show that nothing is taken over
    // from it.
    EXPECT_EQ(f->m_nDelay, 1);
    EXPECT_EQ(f->m_nTransIndex, 0);
    EXPECT_FALSE(f->m_bTransparent);
    EXPECT_EQ(f->m_nDisposal, 0);
    EXPECT_EQ(f->m_nLeft, 0);
    EXPECT_EQ(f->m_nWidth, 12);
    EXPECT_EQ(f->m_nHeight, 7);
    CGlobalLock lock(f->m_hDIB);
    EXPECT_EQ(lock.as<BITMAPINFOHEADER>()->biBitCount, 8) << c.name;
    EXPECT_EQ(DibToImage(f->m_hDIB).pixel(3, 3), image.pixel(3, 3)) << c.name;
    // Frame 1 was selected and has moved to index 2 behind the new frame.
    EXPECT_EQ(h.view->GetSelIndices(), std::vector<int>{2});
  }
}

TEST(FrameDrag, APlainDragWithinTheViewReordersAsOneUndoStep) {
  ClipHarness h;
  ASSERT_TRUE(h.exposed);
  const std::vector<CGifFrame*> before = h.Order();
  h.Select({1, 2});
  std::vector<int> marks;
  // Takes the place of the drag loop: the view calls it with the block of the dragged frames, and
  // it makes the calls a drop target would get.
  h.view->m_runFrameDrag = [&](const QByteArray& block) {
    QMimeData data;
    data.setData(kFramesMimeType, block);
    const POINT over = h.In(3, 75);  // the right half of frame 3
    EXPECT_EQ(h.view->OnDragEnter(&data, 0, h.In(1, 90)), unsigned{DROPEFFECT_MOVE});
    // At 90 percent of frame 1 the pointer is in its right half, so the mark is the gap behind it,
    // 2; over the right half of frame 3 it becomes 4.
    marks.push_back(h.view->m_nInsertMark);
    EXPECT_EQ(h.view->OnDragOver(&data, 0, over), unsigned{DROPEFFECT_MOVE});
    marks.push_back(h.view->m_nInsertMark);
    h.view->OnDrop(&data, DROPEFFECT_MOVE, over);
  };
  // Leaving the pressed tile starts the drag.
  h.Mouse(QEvent::MouseButtonPress, h.In(1, 50), Qt::NoModifier);
  // At 99 percent the pointer is still within the pressed tile, so no drag may have started; three
  // pixels further it has left.
  h.Mouse(QEvent::MouseMove, h.In(1, 99), Qt::NoModifier);
  EXPECT_TRUE(marks.empty());
  h.Mouse(QEvent::MouseMove, POINT{h.In(1, 99).x + 3, h.In(1, 99).y}, Qt::NoModifier);
  h.Mouse(QEvent::MouseButtonRelease, h.In(3, 75), Qt::NoModifier);
  EXPECT_EQ(marks, (std::vector<int>{2, 4}));
  EXPECT_EQ(h.view->m_nInsertMark, -1);
  // Gap 4 is counted with the dragged frames still in place. Taking out the two in front of it
  // leaves position 2, so frames 1 and 2 land at 2 and 3.
  EXPECT_EQ(h.Order(),
            (std::vector<CGifFrame*>{before[0], before[3], before[1], before[2], before[4]}));
  EXPECT_EQ(h.view->GetSelIndices(), (std::vector<int>{2, 3}));
  EXPECT_TRUE(h.doc.IsModified());
  h.Run(ID_EDIT_UNDO);
  EXPECT_EQ(h.Order(), before);
  EXPECT_EQ(h.view->GetSelIndices(), (std::vector<int>{1, 2}));
}

TEST(FrameDrag, CtrlDragAndDragsFromElsewhereCopy) {
  // Ctrl pressed on a selected frame and dragged out: copies of all selected frames.
  ClipHarness h;
  const std::vector<CGifFrame*> before = h.Order();
  h.Select({1, 2});
  h.view->m_runFrameDrag = [&](const QByteArray& block) {
    QMimeData data;
    data.setData(kFramesMimeType, block);
    EXPECT_EQ(h.view->OnDragEnter(&data, MK_CONTROL, h.In(4, 75)), unsigned{DROPEFFECT_COPY});
    // The right half of the last frame means the end of the strip, so the copies become frames 5
    // and 6.
    h.view->OnDrop(&data, DROPEFFECT_COPY, h.In(4, 75));
  };
  h.Mouse(QEvent::MouseButtonPress, h.In(2, 50), Qt::ControlModifier);
  h.Mouse(QEvent::MouseMove, h.In(3, 50), Qt::ControlModifier);
  h.Mouse(QEvent::MouseButtonRelease, h.In(3, 50), Qt::ControlModifier);
  ASSERT_EQ(h.doc.GetFrameCount(), 7);
  const std::vector<CGifFrame*> after = h.Order();
  // The five original objects keep their places, so nothing was moved.
  EXPECT_EQ(std::vector<CGifFrame*>(after.begin(), after.begin() + 5), before);
  ExpectSameFrame(h.doc.GetFrame(5), before[1]);
  ExpectSameFrame(h.doc.GetFrame(6), before[2]);
  EXPECT_EQ(h.view->GetSelIndices(), (std::vector<int>{1, 2}));  // the press deselected nothing
  h.Run(ID_EDIT_UNDO);
  EXPECT_EQ(h.Order(), before);

  // Frames dragged from another view, even onto the active one, are copies, never a reorder.
  ClipHarness other(2);
  other.Select({0, 1});
  QMimeData data;
  data.setData(kFramesMimeType, BlockOf(other.doc, {0}));
  EXPECT_EQ(h.view->OnDragEnter(&data, 0, h.In(0, 10)), unsigned{DROPEFFECT_COPY});
  // The drop asks for a move and frames are selected here, yet since no drag of this view is
  // running the block must be inserted as a copy, in front of frame 0.
  h.view->OnDrop(&data, DROPEFFECT_MOVE, h.In(0, 10));
  ASSERT_EQ(h.doc.GetFrameCount(), 6);
  ExpectSameFrame(h.doc.GetFrame(0), other.doc.GetFrame(0));
  EXPECT_EQ(h.doc.GetFrame(1), before[0]);
}

TEST(FrameDrag, TheMarkerShowsBetweenFramesZeroAndOne) {
  ClipHarness h(3, 40, 30);
  ASSERT_TRUE(h.exposed);
  QMimeData data;
  data.setData(kFramesMimeType, BlockOf(h.doc, {0}));
  const RECT t0 = h.view->m_arrTiles[0]->rcTile;
  // Taken before any drag, four pixels to the right of tile 0, as the colour the gap must return
  // to.
  const COLORREF ground = h.Painted(t0.right + 4, t0.top);
  // The right half of frame 0 and the left half of frame 1 name the same gap, number 1.
  for (POINT p : {h.In(0, 75), h.In(1, 25)}) {
    h.view->OnDragEnter(&data, 0, p);
    EXPECT_EQ(h.view->m_nInsertMark, 1);
    EXPECT_NE(h.Shown(t0.right + 4, t0.top), ground);
    h.view->OnDragLeave();
    EXPECT_EQ(h.view->m_nInsertMark, -1);
    EXPECT_EQ(h.Shown(t0.right + 4, t0.top), ground);
  }
  // Beside the tiles nothing can land and nothing is marked.
  EXPECT_EQ(h.view->OnDragEnter(&data, 0, POINT{h.In(2, 50).x, 290}), unsigned{DROPEFFECT_NONE});
  EXPECT_EQ(h.view->m_nInsertMark, -1);
}

// A one-frame GIF (or BMP, by the name) of w × h filled with index `fill`.
std::string WriteGif(const QTemporaryDir& dir, const char* name, int w, int h, BYTE fill) {
  CGifViewerDoc scratch;
  CGifFrame* f =
      stripfixture::MakeFrame(w, h, 0, 0, std::vector<BYTE>(static_cast<std::size_t>(w * h), fill));
  scratch.InsertFrame(0, f, FALSE, w, h);
  const std::string path = dir.filePath(name).toStdString();
  // EXPECT and not ASSERT, because an ASSERT cannot return from a function with a result; the path
  // comes back even if writing failed.
  EXPECT_TRUE(scratch.WriteFrameFile(path, f));
  return path;
}

// The caller owns the result; the tests put it in a unique_ptr.
QMimeData* FileList(const std::vector<std::string>& paths) {
  auto* data = new QMimeData;
  QList<QUrl> urls;
  for (const std::string& p : paths) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(p)));
  data->setUrls(urls);
  return data;
}

TEST(FileDrop, FilesGoInAtTheDropPositionTheLaterOnesFirst) {
  QTemporaryDir dir;
  // A path longer than 1026 characters is taken whole.
  QString deep;
  // Six folders of 200 characters and a slash each make 1206, past the 1026 without a single name
  // being overlong.
  for (char c : {'d', 'e', 'f', 'g', 'h', 'i'}) deep += QString(200, QChar(c)) + "/";
  ASSERT_TRUE(QDir(dir.path()).mkpath(deep));
  const std::string a = WriteGif(dir, "a.gif", 30, 10, 3);
  const std::string b = WriteGif(dir, (deep + "b.gif").toUtf8().constData(), 10, 25, 4);
  ASSERT_GT(b.size(), 1026u);
  const std::string c = WriteGif(dir, "c.bmp", 15, 5, 5);

  ClipHarness h(2, 20, 20);
  const std::vector<CGifFrame*> before = h.Order();
  std::unique_ptr<QMimeData> files(FileList({a, b, c}));
  EXPECT_EQ(h.view->OnDragEnter(files.get(), 0, h.In(0, 10)), unsigned{DROPEFFECT_COPY});
  h.view->OnDrop(files.get(), DROPEFFECT_COPY, h.In(0, 10));
  // Each file goes in at the same gap, 0, and pushes the earlier ones back: a, then b a, then c b
  // a. The differing widths 30, 10 and 15 tell them apart.
  ASSERT_EQ(h.doc.GetFrameCount(), 5);
  EXPECT_EQ(h.doc.GetFrame(0)->m_nWidth, 15);  // the last file's frame first
  EXPECT_EQ(h.doc.GetFrame(1)->m_nWidth, 10);
  EXPECT_EQ(h.doc.GetFrame(2)->m_nWidth, 30);
  EXPECT_EQ(h.doc.GetFrame(3), before[0]);
  EXPECT_TRUE(h.doc.IsModified());
  h.Run(ID_EDIT_UNDO);
  EXPECT_EQ(h.Order(), before);

  // Onto an empty view: the canvas takes the larger of the screens each way; a file that
  // cannot be read ends the drop with what came in before it.
  ViewHarness empty(0, 0, {});
  std::unique_ptr<QMimeData> more(FileList({a, b, dir.filePath("missing.gif").toStdString(), a}));
  empty.view->OnDrop(more.get(), DROPEFFECT_COPY, POINT{400, 400});
  // Files a and b came in before the missing one; the last a is not reached. Their screens of 30 ×
  // 10 and 10 × 25 give a canvas of 30 × 25.
  EXPECT_EQ(empty.doc.GetFrameCount(), 2);
  EXPECT_EQ(empty.doc.m_nScreenWidth, 30);
  EXPECT_EQ(empty.doc.m_nScreenHeight, 25);
  empty.Run(ID_EDIT_UNDO);
  EXPECT_EQ(empty.doc.GetFrameCount(), 0);
}

}  // namespace

namespace {

// The drop events as Qt delivers them to the view's client area.
TEST(DropEvents, TheClientAreaKeepsFramesAndFilesEvenBesideTheTiles) {
  ClipHarness h(2, 20, 20);
  ClipHarness other(1, 20, 20);
  QMimeData data;
  data.setData(kFramesMimeType, BlockOf(other.doc, {0}));
  auto deliver = [&](QPoint at) {
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(h.Port(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h.Port(), &move);
    // Read before the drop is sent, so the result covers both events: the pair is true only if the
    // move and the drop were accepted.
    const bool kept = move.isAccepted();
    const Qt::DropAction action = move.dropAction();
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(h.Port(), &drop);
    return std::make_pair(kept && drop.isAccepted(), action);
  };
  const POINT p = h.In(1, 90);
  EXPECT_EQ(deliver(QPoint(p.x, p.y)), std::make_pair(true, Qt::CopyAction));
  ASSERT_EQ(h.doc.GetFrameCount(), 3);
  // The point is in the right half of the last tile, so the frame is appended as index 2.
  ExpectSameFrame(h.doc.GetFrame(2), other.doc.GetFrame(0));
  // Beside the tiles: kept from the main window, shown as refused, nothing inserted.
  EXPECT_EQ(deliver(QPoint(p.x, 280)), std::make_pair(true, Qt::IgnoreAction));
  EXPECT_EQ(h.doc.GetFrameCount(), 3);
  // Anything else goes on to the windows behind.
  QMimeData text;
  // Plain text only, neither a frames block nor files, so the view must leave the event unaccepted
  // for its parents.
  text.setText("frames");
  QDragEnterEvent enter(QPoint(p.x, p.y), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(h.Port(), &enter);
  EXPECT_FALSE(enter.isAccepted());
}

}  // namespace
