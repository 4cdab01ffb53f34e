// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <filesystem>
#include <memory>

#include "dialogs/open_file_dlg.h"
#include "gif/gif_fixture.h"
#include "image/dib_fixtures.h"
#include "model/gif_frame.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/scoped.h"
#include "platform/ui/profile.h"
#include "platform/ui/strings.h"
#include "res/string_ids.h"
#include "support/test_support.h"

namespace {

using testsupport::Bytes;

// Filled by position: {4, 2, 0, 0, 5, 10, 0, 5} is a 4 x 2 frame at (0, 0) made of index 5, with
// delay 10, disposal 0 and index 5 transparent.
struct FrameSpec {
  int width, height, left, top;
  int index;  // every pixel's colour index
  // In hundredths of a second, as GIF stores it, so 10 becomes a 100 ms timer.
  int delay = 10;
  int disposal = 0;
  // A negative value leaves the transparency flag clear; 0 is a real index and sets it.
  int transIndex = -1;
};

// A GIF whose global table is the 256-entry ramp: entry i is (i, 2i, 3i) in bytes.
Bytes MakeGif(int screenWidth, int screenHeight, const std::vector<FrameSpec>& frames) {
  // Size bits of 7 give 2 << 7 = 256 global entries, so indexes 0 to 255 have a colour without a
  // local table.
  auto b = giffixture::Header(screenWidth, screenHeight, 7);
  for (const FrameSpec& f : frames) {
    giffixture::Gce(b, f.disposal, f.delay, f.transIndex < 0 ? 0 : f.transIndex, f.transIndex >= 0);
    giffixture::Image im;
    im.width = f.width;
    im.height = f.height;
    im.left = f.left;
    im.top = f.top;
    // Index 255 needs eight bits; with a smaller code size, large indexes would collide with the
    // LZW clear and end codes.
    im.minCodeSize = 8;
    im.pixels = giffixture::Pixels(f.width, f.height, [&](int, int) { return f.index; });
    giffixture::AddImage(b, im);
  }
  b.u8(0x3B);
  return b.take();
}

// The byte casts wrap just as the table's entries do: Ramp(200) is (200, 144, 88), since 400 - 256
// = 144 and 600 - 512 = 88.
Rgb32 Ramp(int i) {
  return RgbFromColorRef(RGB(BYTE(i), BYTE(2 * i), BYTE(3 * i)));
}

class OpenFileDlgTest : public ::testing::Test {
 protected:
  OpenFileDlgTest()
      : m_dlg(TRUE, QString(), QString(),
              OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY,
              LoadStringText(IDS_FILE_FILTER), nullptr) {
    // Tests type bare names such as small.gif, which have to resolve against the dialog's current
    // folder.
    m_dlg.setDirectory(QString::fromStdString(m_dir.path().string()));
  }

  QString Write(const std::string& name, const Bytes& bytes) {
    EXPECT_TRUE(testsupport::WriteFileBytes(m_dir.file(name), bytes));
    return QString::fromStdString(m_dir.file(name));
  }
  // A 300 x 150 surface with the preview box at (10, 10), 200 x 100.
  void UseTestSurface() {
    m_bmp = CreateCompatibleBitmap(CScreenDC().get(), 300, 150);
    m_hdc = CreateCompatibleDC(nullptr);
    SelectObject(m_hdc, m_bmp);
    m_dlg.m_rcPreview = RECT{10, 10, 210, 110};
  }
  ~OpenFileDlgTest() override {
    if (m_hdc) DeleteDC(m_hdc);
    if (m_bmp) DeleteObject(m_bmp);
  }
  int Timer() const { return m_dlg.GetPreviewPane()->GetTimerInterval(0); }
  // Types a name and waits for the background read of its preview.
  void Type(QLineEdit* edit, const QString& name) {
    edit->setText(name);
    for (int i = 0; i < 1000 && m_dlg.IsReadingPreview(); ++i) QTest::qWait(5);
    EXPECT_FALSE(m_dlg.IsReadingPreview()) << name.toStdString();
  }

  // Declared before the dialog, so the folder exists when the constructor body uses it and
  // outlives the dialog.
  testsupport::TempDir m_dir;
  COpenFileDlg m_dlg;
  HBITMAP m_bmp = nullptr;
  HDC m_hdc = nullptr;
};

TEST_F(OpenFileDlgTest, PathKindsNeedAnExactFileName) {
  Write("small.gif", MakeGif(1, 1, {{1, 1, 0, 0, 1}}));
  // Brackets are common in saved names ("pic[1].gif") and are no pattern here.
  Write("pic[1].gif", MakeGif(1, 1, {{1, 1, 0, 0, 1}}));
  std::filesystem::create_directory(m_dir.path() / "sub");
  ASSERT_EQ(::mkfifo(m_dir.file("x.gif").c_str(), 0600), 0);
  const QString root = QString::fromStdString(m_dir.path().string()) + "/";
  // Kind 1 is an existing regular file, 2 a folder and 0 anything else. A trailing slash is
  // accepted on a folder but makes a file's path 0, and the case must match the name on disk.
  struct Case {
    QString path;
    int kind;
  } cases[] = {
      {root + "small.gif", 1},  {root + "SMALL.GIF", 0},
      {root + "*.gif", 0},      {root + "small.gi?", 0},
      {root + "none.gif", 0},   {root + "sub", 2},
      {root + "sub/", 2},       {root, 2},
      {QString(), 0},           {root + "small.gif/", 0},
      {root + "pic[1].gif", 1}, {root + "x.gif", 0},  // a FIFO: opening it would block
  };
  for (const Case& c : cases)
    EXPECT_EQ(COpenFileDlg::GetPathKind(c.path), c.kind) << c.path.toStdString();
}

TEST_F(OpenFileDlgTest, FiltersAndSelectionModeFollowTheCaller) {
  const QStringList filters = m_dlg.nameFilters();
  ASSERT_EQ(filters.size(), 7);
  EXPECT_EQ(filters[0], "GIF 文件 (*.gif)");
  EXPECT_EQ(filters[1], "位图文件 (*.bmp)");
  EXPECT_TRUE(filters[6].startsWith("所有被支持的文件 (*.gif *.bmp *.png *.apng *.jpg"))
      << filters[6].toStdString();
  EXPECT_EQ(m_dlg.fileMode(), QFileDialog::ExistingFiles);
}

TEST_F(OpenFileDlgTest, WideScreenIsHalvedAndFramesKeepTheirPlaces) {
  const QString path =
      Write("wide.gif", MakeGif(400, 100, {{400, 100, 0, 0, 200}, {100, 50, 200, 50, 100}}));
  ASSERT_TRUE(m_dlg.LoadPreview(path));
  EXPECT_FALSE(m_dlg.m_bStill);
  UseTestSurface();
  // Draws frame 1 and moves on, so the second DrawFrame call below paints frame 2 over it.
  m_dlg.DrawFrame(m_hdc);
  // Screen 400 x 100 -> 200 x 50 (+1 row), centred vertically in the 100-pixel box.
  EXPECT_EQ(m_bmp->Read(10, 34), Ramp(200));
  // Last column and row of the picture: 10 + 200 - 1 = 209 across, and 51 rows from 10 + (100 -
  // 51) / 2 = 34 end at 84. The three EXPECT_NE reads lie one pixel outside.
  EXPECT_EQ(m_bmp->Read(209, 84), Ramp(200));
  EXPECT_NE(m_bmp->Read(10, 33), Ramp(200));
  EXPECT_NE(m_bmp->Read(210, 50), Ramp(200));
  EXPECT_NE(m_bmp->Read(10, 85), Ramp(200));
  m_dlg.DrawFrame(m_hdc);
  // Frame 2 at (200, 50) size 100 x 50 -> (100, 25) size 50 x 26 inside the screen box.
  EXPECT_EQ(m_bmp->Read(110, 59), Ramp(100));
  EXPECT_EQ(m_bmp->Read(159, 84), Ramp(100));
  // The columns just beside frame 2 still show frame 1, so a partial frame must not erase what
  // surrounds it.
  EXPECT_EQ(m_bmp->Read(109, 59), Ramp(200));
  EXPECT_EQ(m_bmp->Read(160, 59), Ramp(200));
}

TEST_F(OpenFileDlgTest, AnimationStepsWithEachFramesDelayEndlessly) {
  const QString path = Write(
      "three.gif", MakeGif(4, 4, {{4, 4, 0, 0, 1, 10}, {4, 4, 0, 0, 2, 20}, {4, 4, 0, 0, 3, 0}}));
  ASSERT_TRUE(m_dlg.LoadPreview(path));
  m_dlg.GetPreviewPane()->resize(300, 150);
  HDC hdc = m_dlg.GetPreviewPane()->GetDC();
  // The first frame is drawn by hand; this also starts the timer, and the ticks below take over
  // from there.
  m_dlg.DrawFrame(hdc);
  m_dlg.GetPreviewPane()->ReleaseDC(hdc);
  struct Step {
    int next, interval;
  } steps[] = {{1, 100}, {2, 200}, {0, 10}, {1, 100}, {2, 200}};  // delay 0 waits 10 ms
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    // Checked before the tick: after frame 1 the next index is 1 with frame 1's own 100 ms
    // running. The third frame wraps the index to 0, and the last two steps repeat the first two
    // to prove the loop goes on.
    EXPECT_EQ(m_dlg.m_nNextFrame, steps[i].next) << "step " << i;
    EXPECT_EQ(Timer(), steps[i].interval) << "step " << i;
    m_dlg.OnTimer(0);
  }
  m_dlg.OnTimer(7);  // another timer's tick changes nothing
  // The fifth tick of timer 0 drew the third frame and left 0 here; had timer 7 been taken for it,
  // the index would be 1.
  EXPECT_EQ(m_dlg.m_nNextFrame, 0);

  m_dlg.OnFolderChange();
  EXPECT_EQ(Timer(), -1) << "a folder change stops the animation";
}

TEST_F(OpenFileDlgTest, StillPicturesNeverSetTheTimer) {
  dibfixtures::DibSpec bmp;
  bmp.width = 2;
  bmp.height = 2;
  bmp.bitCount = 24;
  bmp.pixels = dibfixtures::Rows24(2, {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000});
  // The GIF carries a delay of 10, yet with a single frame there is nothing to step to and the
  // delay must be ignored.
  const QString paths[] = {Write("one.gif", MakeGif(3, 3, {{3, 3, 0, 0, 9, 10}})),
                           Write("pic.bmp", dibfixtures::BmpFile(bmp))};
  UseTestSurface();
  for (const QString& path : paths) {
    ASSERT_TRUE(m_dlg.LoadPreview(path)) << path.toStdString();
    EXPECT_TRUE(m_dlg.m_bStill);
    m_dlg.DrawFrame(m_hdc);
    // Drawing a still again must repeat index 0, not run past the only frame.
    m_dlg.DrawFrame(m_hdc);
    EXPECT_EQ(Timer(), -1) << path.toStdString();
    EXPECT_EQ(m_dlg.m_nNextFrame, 0);
  }
  // The 2 x 2 BMP sits in the middle of the box.
  EXPECT_EQ(m_bmp->Read(109, 59), 0x00FF0000u);
}

TEST_F(OpenFileDlgTest, TransparentFrameGoesOverAClearedOrThePreviousPicture) {
  struct Case {
    // Disposal of the first frame. 0, 1 and 3 leave its picture in place for the second frame,
    // while 2, 4 and 7 clear the box first.
    int disposal;
    bool cleared;
  } cases[] = {{0, false}, {1, false}, {2, true}, {3, false}, {4, true}, {7, true}};
  QWidget* pane = m_dlg.GetPreviewPane();
  pane->resize(300, 150);
  for (const Case& k : cases) {
    const QString path =
        Write("t" + std::to_string(k.disposal) + ".gif",
              MakeGif(4, 2, {{4, 2, 0, 0, 200, 10, k.disposal}, {4, 2, 0, 0, 5, 10, 0, 5}}));
    ASSERT_TRUE(m_dlg.LoadPreview(path));
    m_dlg.m_rcPreview = RECT{10, 10, 210, 110};
    // Starts from the opaque frame, so that the tick below reaches the transparent one.
    m_dlg.m_nNextFrame = 0;
    HDC hdc = m_dlg.GetPreviewPane()->GetDC();
    m_dlg.DrawFrame(hdc);
    m_dlg.GetPreviewPane()->ReleaseDC(hdc);
    m_dlg.OnTimer(0);  // frame 2: every pixel transparent
    EXPECT_EQ(m_dlg.m_bClearBackground, k.cleared) << k.disposal;
    // (110, 60) is the centre of the box and lies inside the 4 x 2 picture. Since frame 2 paints
    // no pixel, the colour here is either frame 1's or the cleared background.
    const Rgb32 centre = m_dlg.GetPreviewPane()->GetBackingBitmap()->Read(110, 60);
    EXPECT_EQ(centre, k.cleared ? RgbFromColorRef(GetSysColor(COLOR_BTNHIGHLIGHT)) : Ramp(200))
        << "disposal " << k.disposal;
  }
}

TEST_F(OpenFileDlgTest, OnlyAnExactlyNamedReadableFileIsPreviewed) {
  Write("small.gif", MakeGif(2, 2, {{2, 2, 0, 0, 1}}));
  Write("bad.gif", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0});
  auto* edit = m_dlg.findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(edit, nullptr);

  ASSERT_EQ(::mkfifo(m_dir.file("x.gif").c_str(), 0600), 0);
  edit->setText("x.gif");  // must return at once, not wait for a writer
  EXPECT_TRUE(m_dlg.m_arrFrames.empty());
  EXPECT_FALSE(m_dlg.LoadPreview(QString::fromStdString(m_dir.file("x.gif"))));

  Type(edit, "SMALL.GIF");
  EXPECT_TRUE(m_dlg.m_arrFrames.empty());
  EXPECT_TRUE(m_dlg.m_strLastPath.isEmpty());

  Type(edit, "small.gif");
  EXPECT_EQ(m_dlg.m_arrFrames.size(), 1u);
  EXPECT_TRUE(m_dlg.m_strLastPath.endsWith("/small.gif"));

  // An unreadable file empties the preview and is remembered, so it is not read again.
  Type(edit, "bad.gif");
  EXPECT_TRUE(m_dlg.m_arrFrames.empty());
  EXPECT_TRUE(m_dlg.m_strLastPath.endsWith("/bad.gif"));
  m_dlg.OnTimer(0);  // a stray tick with nothing loaded draws nothing
}

// After a readable file, an unreadable one leaves the box filled but empty on its next repaint.
TEST_F(OpenFileDlgTest, AnUnreadableFileEmptiesTheBoxOfThePreviousPicture) {
  Write("small.gif", MakeGif(2, 2, {{2, 2, 0, 0, 40}}));
  Write("bad.gif", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0});
  m_dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_dlg));
  auto* edit = m_dlg.findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(edit, nullptr);
  auto centre = [this] {
    QCoreApplication::processEvents();
    const RECT& r = m_dlg.m_rcPreview;
    return m_dlg.GetPreviewPane()->GetBackingBitmap()->Read((r.left + r.right) / 2,
                                                            (r.top + r.bottom) / 2);
  };
  Type(edit, "small.gif");
  EXPECT_EQ(centre(), Ramp(40));
  Type(edit, "bad.gif");
  EXPECT_EQ(centre(), RgbFromColorRef(GetSysColor(COLOR_BTNHIGHLIGHT)));
  m_dlg.hide();
}

// A large file is read off the event loop: highlighting it returns at once with the busy mark
// in the box, and when the highlight moves on before the read ends, only the newest file's
// pictures arrive.
TEST_F(OpenFileDlgTest, PreviewIsReadInTheBackgroundAndTheNewestHighlightWins) {
  std::vector<FrameSpec> many;
  for (int i = 0; i < 40; ++i) many.push_back({400, 300, 0, 0, i});
  Write("big.gif", MakeGif(400, 300, many));
  Write("small.gif", MakeGif(2, 2, {{2, 2, 0, 0, 7}}));
  m_dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_dlg));
  auto* edit = m_dlg.findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(edit, nullptr);
  edit->setText("big.gif");
  EXPECT_TRUE(m_dlg.IsReadingPreview()) << "the keys are back before the file is read";
  EXPECT_TRUE(m_dlg.m_arrFrames.empty());
  EXPECT_EQ(m_dlg.GetPreviewPane()->cursor().shape(), Qt::BusyCursor);
  QCoreApplication::processEvents();
  const RECT& r = m_dlg.m_rcPreview;
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  EXPECT_EQ(m_dlg.GetPreviewPane()->GetBackingBitmap()->Read(cx, cy),
            RgbFromColorRef(GetSysColor(COLOR_BTNSHADOW)))
      << "the busy mark";
  Type(edit, "small.gif");
  ASSERT_EQ(m_dlg.m_arrFrames.size(), 1u) << "big.gif's pictures were dropped";
  EXPECT_EQ(m_dlg.m_nScreenWidth, 2);
  EXPECT_NE(m_dlg.GetPreviewPane()->cursor().shape(), Qt::BusyCursor);
  // Nothing late from big.gif replaces them.
  QTest::qWait(50);
  QCoreApplication::processEvents();
  EXPECT_EQ(m_dlg.m_arrFrames.size(), 1u);
  m_dlg.hide();
}

// A transparent index the frame's palette does not have names no colour: the frame is drawn
// opaque, as playback draws it, instead of making black (the zeroed entry) transparent.
TEST_F(OpenFileDlgTest, ATransparentIndexOutsideThePaletteDrawsTheFrameOpaque) {
  const QString path = Write("black.gif", MakeGif(4, 4, {{4, 4, 0, 0, 0, 10, 0, 0}}));
  ASSERT_TRUE(m_dlg.LoadPreview(path));
  ASSERT_EQ(m_dlg.m_arrFrames.size(), 1u);
  // A GIF stores this index in one byte, so 300 cannot come from a file and is set on the loaded
  // frame. The file itself names 0, the black the frame is made of.
  m_dlg.m_arrFrames[0]->m_nTransIndex = 300;
  UseTestSurface();
  RECT all{0, 0, 300, 150};
  FillRect(m_hdc, &all, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
  // With the highlight colour as background, a frame wrongly taken as transparent would leave that
  // colour at the centre instead of black.
  m_dlg.m_bClearBackground = TRUE;
  m_dlg.DrawFrame(m_hdc);
  EXPECT_EQ(m_bmp->Read(110, 60), Ramp(0)) << "the black frame is drawn";
}

// The dialog opens at a size that shows a good part of a folder and keeps the user's size and
// view mode for the next time.
TEST_F(OpenFileDlgTest, SizeAndViewModeComeBackTheNextTime) {
  EXPECT_GE(m_dlg.width(), 700);
  EXPECT_GE(m_dlg.height(), 550);
  EXPECT_EQ(m_dlg.viewMode(), QFileDialog::Detail);
  m_dlg.resize(720, 560);
  m_dlg.setViewMode(QFileDialog::List);
  m_dlg.done(QDialog::Rejected);
  {
    COpenFileDlg again(TRUE, QString(), QString(), OFN_EXPLORER, LoadStringText(IDS_FILE_FILTER),
                       nullptr);
    EXPECT_EQ(again.size(), QSize(720, 560));
    EXPECT_EQ(again.viewMode(), QFileDialog::List);
  }
  // A size kept from a larger screen is brought within this one.
  const QSize room = m_dlg.screen()->availableGeometry().size();
  WriteProfileInt("OpenFileDialog", "Width", room.width() + 300);
  WriteProfileInt("OpenFileDialog", "Height", room.height() + 200);
  {
    COpenFileDlg again(TRUE, QString(), QString(), OFN_EXPLORER, LoadStringText(IDS_FILE_FILTER),
                       nullptr);
    EXPECT_EQ(again.size(), room.expandedTo(again.minimumSizeHint()));
  }
  RemoveProfileEntry("OpenFileDialog", "Width");
  RemoveProfileEntry("OpenFileDialog", "Height");
  RemoveProfileEntry("OpenFileDialog", "ViewMode");
}

// The dialog starts where the user last opened or chose a file, across runs (the profile),
// while that folder exists; before that, and once it is gone, in the program's start folder.
TEST_F(OpenFileDlgTest, StartsInTheFolderOfTheLastFileChosen) {
  const auto fresh = [] {
    return std::make_unique<COpenFileDlg>(TRUE, QString(), QString(), OFN_EXPLORER,
                                          LoadStringText(IDS_FILE_FILTER), nullptr);
  };
  RemoveProfileEntry("OpenFileDialog", "LastFolder");
  EXPECT_EQ(fresh()->directory().absolutePath(), QDir::current().absolutePath());

  testsupport::TempDir other;
  const QString chosen = QString::fromStdString(other.file("far.gif"));
  ASSERT_TRUE(testsupport::WriteFileBytes(chosen.toStdString(), MakeGif(2, 2, {{2, 2, 0, 0, 1}})));
  m_dlg.selectFile(chosen);
  m_dlg.done(QDialog::Accepted);
  EXPECT_EQ(fresh()->directory().absolutePath(), QFileInfo(chosen).absolutePath());
  {
    auto cancelled = fresh();
    cancelled->setDirectory(QString::fromStdString(m_dir.path().string()));
    cancelled->done(QDialog::Rejected);
  }
  EXPECT_EQ(fresh()->directory().absolutePath(), QFileInfo(chosen).absolutePath())
      << "a cancelled dialog changes nothing";

  std::filesystem::remove_all(other.path());
  EXPECT_EQ(fresh()->directory().absolutePath(), QDir::current().absolutePath());
  RemoveProfileEntry("OpenFileDialog", "LastFolder");
}

TEST_F(OpenFileDlgTest, PreviewBoxStaysAlignedWithTheFileNameBox) {
  m_dlg.show();
  auto* edit = m_dlg.findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(edit, nullptr);
  for (int width : {640, 900}) {
    m_dlg.resize(width, 520);
    QCoreApplication::processEvents();
    // m_rcPreview is in the pane's coordinates, so the edit box's position is taken relative to
    // the pane by way of the dialog both sit in.
    const QPoint left =
        edit->mapTo(&m_dlg, QPoint(0, 0)) - m_dlg.GetPreviewPane()->mapTo(&m_dlg, QPoint(0, 0));
    EXPECT_EQ(m_dlg.m_rcPreview.left, left.x()) << width;
    EXPECT_EQ(m_dlg.m_rcPreview.right, left.x() + edit->width()) << width;
    EXPECT_GT(m_dlg.m_rcPreview.bottom, m_dlg.m_rcPreview.top);
  }
  m_dlg.hide();
}

}  // namespace
