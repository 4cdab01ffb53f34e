// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <QMdiArea>
#include "app/child_frame.h"
#include "app/window_placement.h"
#include "app_fixture.h"
#include "gif/gif_reader.h"
#include "model/gif_viewer_doc.h"
#include "panels/frame_prop_page.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/help_key.h"
#include "platform/ui/help_viewer.h"
#include "platform/ui/property_bar.h"
#include "platform/ui/qt_ui_services.h"
#include "platform/ui/recent_file_list.h"
#include "platform/ui/status_bar.h"
#include "preview/dialog/preview_dlg.h"
#include "res/command_ids.h"
#include "res/string_ids.h"
#include "res/string_table.h"
#include "view/view.h"

namespace {

using apptest::AppTest;

// Gives null for a null child, a window that is not a CDocFrame, or a document of another class,
// so it can be applied directly to the active window.
CGifViewerDoc* DocOf(CMDIChildWnd* child) {
  auto* frame = qobject_cast<CDocFrame*>(child);
  return frame ? dynamic_cast<CGifViewerDoc*>(frame->GetDocument()) : nullptr;
}

// The fixture has emptied the profile, so the geometry can only come from the built-in defaults.
TEST_F(AppTest, FirstStartShowsTheDefaultPlacementAndNoDocument) {
  EXPECT_TRUE(Frame()->isVisible());
  EXPECT_FALSE(Frame()->isMinimized());
  EXPECT_EQ(Frame()->geometry(), QRect(100, 100, 400, 574));
  EXPECT_EQ(Windows(), 0u);
  EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("Ludra Torvane"));
}

TEST_F(AppTest, PlacementAndBarStateAreStoredAtExitAndRestored) {
  Frame()->setGeometry(150, 120, 500, 420);
  // This stores the placement and the bar state while the window stays open. With no document open
  // there is nothing to ask about, so no answer is queued.
  ASSERT_TRUE(m_app->SaveAllModified());
  EXPECT_EQ(GetProfileInt("MainFrame", "ShowCmd", -1), SW_SHOWNORMAL);
  EXPECT_EQ(GetProfileInt("MainFrame", "Left", -1), 150);
  EXPECT_EQ(GetProfileInt("MainFrame", "Top", -1), 120);
  EXPECT_EQ(GetProfileInt("MainFrame", "Width", -1), 500);
  EXPECT_EQ(GetProfileInt("MainFrame", "Height", -1), 420);
  EXPECT_TRUE(apptest::ProfileHas("BarState/State"));

  // A plain widget takes the stored placement, which shows that the values work without the main
  // window that wrote them.
  QWidget restored;
  ASSERT_TRUE(RestoreWindowPlacement(&restored, "MainFrame"));
  EXPECT_EQ(restored.geometry(), QRect(150, 120, 500, 420));

  // Closed while minimised: the next start is minimised too.
  Frame()->showMinimized();
  // Saving again replaces the ShowCmd value stored by the first call.
  ASSERT_TRUE(m_app->SaveAllModified());
  EXPECT_EQ(GetProfileInt("MainFrame", "ShowCmd", -1), SW_SHOWMINIMIZED);
  QWidget again;
  RestoreWindowPlacement(&again, "MainFrame");
  EXPECT_TRUE(again.isMinimized());
}

TEST_F(AppTest, CancellingTheSaveQuestionAtExitKeepsRunningAndStoresNothing) {
  ASSERT_TRUE(Run(ID_FILE_NEW));
  // A new document is set as modified by hand so that closing has something to ask about.
  DocOf(Frame()->MDIGetActive())->SetModifiedFlag(TRUE);
  m_services->Answer({IDCANCEL});
  EXPECT_FALSE(Frame()->close());
  EXPECT_TRUE(Frame()->isVisible());
  EXPECT_EQ(Windows(), 1u);
  // Settings are written only once the exit is certain, so a cancelled close must leave no trace
  // in the emptied profile.
  EXPECT_FALSE(apptest::ProfileHas("MainFrame/Left"));
  EXPECT_FALSE(apptest::ProfileHas("BarState/State"));

  // The same window is closed again with the other answer, which shows that the cancelled attempt
  // left it in working order.
  m_services->Answer({IDNO});
  EXPECT_TRUE(Frame()->close());
  EXPECT_TRUE(apptest::ProfileHas("MainFrame/Left"));
}

TEST_F(AppTest, FileOpenOpensEveryChosenFileInOrderAndReportsTheBadOne) {
  const QString a = Write("a.gif", apptest::SmallGif(4, 2));
  const QString bad = Write("bad.gif", {'G', 'I', 'F', '8', '9', 'a'});
  const QString b = Write("b.gif", apptest::SmallGif(3, 3, 2));
  const QString c = Write("c.bmp", apptest::SmallBmp());
  m_app->SetOpenPrompt([&] { return QStringList{a, bad, b, c}; });
  m_services->Answer({IDYES});  // reduce the 24-bit BMP to 256 colours
  ASSERT_TRUE(Run(ID_FILE_OPEN));

  const auto children = Frame()->GetChildFrames();
  ASSERT_EQ(children.size(), 3u);
  EXPECT_EQ(children[0]->windowTitle(), QStringLiteral("a.gif"));
  EXPECT_EQ(children[1]->windowTitle(), QStringLiteral("b.gif"));
  EXPECT_EQ(children[2]->windowTitle(), QStringLiteral("c.bmp"));
  EXPECT_EQ(DocOf(children[1])->GetFrameCount(), 2);
  EXPECT_EQ(DocOf(children[2])->m_nScreenWidth, 2);
  EXPECT_EQ(m_services->MessageIds(), (std::vector<UINT>{IDS_OPEN_FAILED, IDS_ASK_REDUCE_COLORS}));
  // The box names the file below the usual text, so several failures can be told apart, and
  // says why.
  EXPECT_EQ(m_services->Messages()[0].text, "打开文件失败。\n\n" + bad.toStdString() + "\n" +
                                                FormatStringResource(IDS_REASON_DAMAGED_AT, {"6"}));

  // Opened files head the recent list, newest first; the failed one is not there.
  const QStringList recent = m_app->GetRecentFileList()->Entries();
  ASSERT_EQ(recent.size(), 3);
  EXPECT_TRUE(recent[0].endsWith("c.bmp"));
  EXPECT_TRUE(recent[2].endsWith("a.gif"));

  // Opening a file that is already open activates its window.
  m_app->SetOpenPrompt([&] { return QStringList{a}; });
  Run(ID_FILE_OPEN);
  EXPECT_EQ(Windows(), 3u);
  EXPECT_EQ(Frame()->MDIGetActive(), children[0]);
}

TEST_F(AppTest, RecentFileEntryOpensAndAVanishedOneLeavesTheList) {
  const QString a = Write("a.gif", apptest::SmallGif(4, 2));
  const QString gone = Write("gone.gif", apptest::SmallGif(4, 2));
  // Each added file goes to the top, so after these two calls the list reads gone.gif, a.gif, and
  // the entry at offset 1 is a.gif.
  m_app->AddToRecentFileList(a);
  m_app->AddToRecentFileList(gone);
  std::filesystem::remove(gone.toStdString());
  Run(ID_FILE_MRU_FILE1 + 1);  // a.gif, which then heads the list
  EXPECT_EQ(Windows(), 1u);
  Run(ID_FILE_MRU_FILE1 + 1);  // gone.gif, now missing
  EXPECT_EQ(Windows(), 1u);
  // Opening a.gif moved gone.gif to offset 1, and the failed open then removed it, so only a.gif
  // is left.
  EXPECT_EQ(m_app->GetRecentFileList()->Entries().size(), 1);
  EXPECT_FALSE(m_services->Messages().empty()) << "the failed open says why";
}

// However a file is opened (dialog, recent list, drop, --open), the open and insert dialogs
// start in its folder next time.
TEST_F(AppTest, OpeningAFileRemembersItsFolderForTheDialogs) {
  testsupport::TempDir elsewhere;
  const std::string path = elsewhere.file("x.gif");
  ASSERT_TRUE(testsupport::WriteFileBytes(path, apptest::SmallGif(2, 2)));
  ASSERT_NE(m_app->OpenDocumentFile(QString::fromStdString(path)), nullptr);
  EXPECT_EQ(FileDialogStartFolder(), QFileInfo(QString::fromStdString(path)).absolutePath());
}

TEST_F(AppTest, SaveWritesTheFileBackAndSaveAsRenamesTheWindow) {
  const QString a = Write("a.gif", apptest::SmallGif(4, 2, 3));
  ASSERT_NE(m_app->OpenDocumentFile(a), nullptr);
  CGifViewerDoc* doc = DocOf(Frame()->MDIGetActive());
  // The middle one of three frames is changed, so the check further down also shows that the delay
  // went to the right frame.
  doc->GetFrame(1)->m_nDelay = 55;
  doc->SetModifiedFlag(TRUE);
  EXPECT_TRUE(State(ID_FILE_SAVE).m_bEnabled);
  ASSERT_TRUE(Run(ID_FILE_SAVE));
  EXPECT_FALSE(doc->IsModified());
  GIFREADRESULT read;
  ASSERT_TRUE(ReadGifFile(a.toStdString(), &read));
  ASSERT_EQ(read.images.size(), 3u);
  EXPECT_EQ(read.images[1].nDelay, 55);

  // The name has no extension on purpose; the save has to supply it.
  m_savePath = QString::fromStdString(m_dir.file("copy"));
  ASSERT_TRUE(Run(ID_FILE_SAVE_AS));
  EXPECT_TRUE(m_proposed.endsWith("a.gif"));
  EXPECT_TRUE(std::filesystem::exists(m_dir.file("copy.gif"))) << "the GIF extension is added";
  EXPECT_EQ(Frame()->MDIGetActive()->windowTitle(), QStringLiteral("copy.gif"));
  EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("Ludra Torvane - copy.gif"))
      << "the main window names the active document by its new name at once";
  QMenu* windows = nullptr;
  // The menu is found by its title, and the entry for the open document is expected as its last
  // action.
  for (QMenu* menu : Frame()->menuBar()->findChildren<QMenu*>())
    if (menu->title() == QStringLiteral("窗口(&W)")) windows = menu;
  ASSERT_NE(windows, nullptr);
  EXPECT_EQ(windows->actions().last()->text(), QStringLiteral("&1 copy.gif"));
  // Qt menus read a single & as the mark of a shortcut letter, so the entry must double it to show
  // R&B.
  m_savePath = QString::fromStdString(m_dir.file("R&B"));
  ASSERT_TRUE(Run(ID_FILE_SAVE_AS));
  EXPECT_EQ(windows->actions().last()->text(), QStringLiteral("&1 R&&B.gif"))
      << "a literal & in the name is no mnemonic";
}

TEST_F(AppTest, SaveAsWithAnotherImageExtensionSaysGifAndAsksAgainWithTheNameKept) {
  const QString a = Write("a.gif", apptest::SmallGif(4, 2, 3));
  ASSERT_NE(m_app->OpenDocumentFile(a), nullptr);
  std::vector<QString> proposed;
  const QString typed = QString::fromStdString(m_dir.file("saved.bmp"));
  m_app->GetDocTemplate()->SetSavePathPrompt([&](const QString& name, const QString&) {
    proposed.push_back(name);
    return proposed.size() == 1 ? typed : QString::fromStdString(m_dir.file("saved.gif"));
  });
  ASSERT_TRUE(Run(ID_FILE_SAVE_AS));
  ASSERT_EQ(proposed.size(), 2u);
  EXPECT_EQ(proposed[1], typed) << "the dialog comes back with the name as typed";
  ASSERT_EQ(m_services->Messages().size(), 1u);
  EXPECT_NE(m_services->Messages()[0].text.find("GIF"), std::string::npos);
  EXPECT_NE(m_services->Messages()[0].text.find("saved.bmp"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(m_dir.file("saved.bmp.gif")));
  EXPECT_FALSE(std::filesystem::exists(m_dir.file("saved.bmp")));
  EXPECT_TRUE(std::filesystem::exists(m_dir.file("saved.gif")));
}

// A document read from a BMP file is written as GIF; saving it under the .bmp name would leave
// a file that no longer opens, so Save asks for a GIF name and leaves the BMP alone.
TEST_F(AppTest, SavingABmpDocumentAsksForAGifName) {
  const QString bmp = Write("pic.bmp", apptest::SmallBmp());
  const auto before = testsupport::ReadFileBytes(bmp.toStdString());
  // Answers the question about reducing the 24-bit picture to 256 colours.
  m_services->Answer({IDYES});
  ASSERT_NE(m_app->OpenDocumentFile(bmp), nullptr);
  m_savePath.clear();  // the user cancels the prompt
  Run(ID_FILE_SAVE);
  EXPECT_FALSE(std::filesystem::exists(m_dir.file("pic.gif")));
  // The prompt records the proposed name even when it is cancelled, so the change from .bmp to
  // .gif can be checked here already.
  EXPECT_TRUE(m_proposed.endsWith("pic.gif"));
  m_savePath = QString::fromStdString(m_dir.file("pic.gif"));
  Run(ID_FILE_SAVE);
  EXPECT_TRUE(std::filesystem::exists(m_dir.file("pic.gif")));
  // Neither the cancelled save nor the completed one may touch the source file.
  EXPECT_EQ(testsupport::ReadFileBytes(bmp.toStdString()), before);
}

TEST_F(AppTest, ClosingAModifiedWindowAsksFirst) {
  struct Case {
    int answer;
    bool closes;
    bool saved;
  } cases[] = {{IDCANCEL, false, false}, {IDNO, true, false}, {IDYES, true, true}};
  for (const Case& k : cases) {
    // The file is written afresh in each round, so the comparison with the original bytes does not
    // depend on the round before.
    const QString path = Write("m.gif", apptest::SmallGif(4, 2));
    const auto original = testsupport::ReadFileBytes(path.toStdString());
    ASSERT_NE(m_app->OpenDocumentFile(path), nullptr);
    CMDIChildWnd* child = Frame()->MDIGetActive();
    CGifViewerDoc* doc = DocOf(child);
    // Without a real change a save could write identical bytes, and the comparison below could not
    // tell it from no save.
    doc->GetFrame(0)->m_nDelay = 77;
    doc->SetModifiedFlag(TRUE);
    m_services->Answer({k.answer});
    EXPECT_EQ(child->close(), k.closes) << k.answer;
    // A closed window is deleted through a deferred event. No event loop runs in the test body, so
    // the event is delivered by hand before the windows are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Windows(), k.closes ? 0u : 1u) << k.answer;
    EXPECT_EQ(testsupport::ReadFileBytes(path.toStdString()) != original, k.saved) << k.answer;
    // Shows that the question was really asked, since an unused answer would still be queued.
    EXPECT_EQ(m_services->PendingAnswers(), 0u);
    if (!k.closes) {
      // After Cancel the window is still open. Clearing the flag lets it close without a question,
      // so the next round starts with no window.
      doc->SetModifiedFlag(FALSE);
      child->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
}

// A GIF needs at least one image: saving an empty new document says so and writes nothing.
TEST_F(AppTest, SavingADocumentWithoutFramesSaysSoAndWritesNothing) {
  // A new document has no frames, which is all this case needs.
  ASSERT_TRUE(Run(ID_FILE_NEW));
  m_savePath = QString::fromStdString(m_dir.file("empty.gif"));
  Run(ID_FILE_SAVE);
  EXPECT_TRUE(m_proposed.isEmpty()) << "told before being asked for a name";
  EXPECT_FALSE(std::filesystem::exists(m_dir.file("empty.gif")));
  EXPECT_EQ(m_services->MessageIds(), std::vector<UINT>{IDS_SAVE_NO_FRAMES});
  EXPECT_EQ(m_services->Messages()[0].text, "动画中没有帧，无法保存。");
  EXPECT_EQ(Frame()->MDIGetActive()->windowTitle(), QStringLiteral("未命名1"));
}

// More than 256 images: every one opens, the preview reaches the last, and saving, even
// unchanged, writes them all back.
TEST_F(AppTest, AThreeHundredFrameAnimationOpensPreviewsAndSavesWhole) {
  const QString path = Write("long.gif", apptest::SmallGif(3, 2, 300));
  ASSERT_NE(m_app->OpenDocumentFile(path), nullptr);
  CMDIChildWnd* child = Frame()->MDIGetActive();
  EXPECT_EQ(DocOf(child)->GetFrameCount(), 300);
  auto* view = dynamic_cast<CGifViewerView*>(child->GetActiveView());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->m_arrTiles.size(), 300u);

  ASSERT_TRUE(Run(ID_VIEW_PREVIEW));
  CPreviewDlg* preview = view->m_pPreviewDlg;
  ASSERT_NE(preview, nullptr);
  // The slider counts from 0 and the label from 1, so 300 frames give a maximum of 299 and a last
  // label of 300.
  EXPECT_EQ(preview->m_pSlider->maximum(), 299);
  QTest::keyClick(preview->m_pSlider, Qt::Key_End);
  EXPECT_EQ(preview->m_pLabel->text(), QStringLiteral("帧 300"));
  // The preview is closed before the save below.
  preview->OnCancel();

  ASSERT_TRUE(Run(ID_FILE_SAVE));
  GIFREADRESULT read;
  ASSERT_TRUE(ReadGifFile(path.toStdString(), &read));
  EXPECT_EQ(read.images.size(), 300u);
}

TEST_F(AppTest, FileNewMakesNumberedUntitledDocuments) {
  // Checked before the first document exists; the last line of the test checks the opposite state.
  EXPECT_FALSE(State(ID_FILE_SAVE).m_bEnabled) << "nothing to save without a document";
  Run(ID_FILE_NEW);
  Run(ID_FILE_NEW);
  const auto children = Frame()->GetChildFrames();
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[0]->windowTitle(), QStringLiteral("未命名1"));
  EXPECT_EQ(children[1]->windowTitle(), QStringLiteral("未命名2"));
  EXPECT_EQ(DocOf(children[0])->GetFrameCount(), 0);
  EXPECT_TRUE(State(ID_FILE_SAVE).m_bEnabled);
}

TEST_F(AppTest, HelpRequestsReachTheViewerWithTheirContextNumbers) {
  struct Request {
    QString file;
    UINT command;
    DWORD data;
  };
  std::vector<Request> seen;
  SetHtmlHelpHandler([&](const QString& file, UINT command, DWORD data) {
    seen.push_back({file, command, data});
    return TRUE;
  });
  // The resource help ids of the document window (129), preview (130), palette editor (132),
  // insert dialog (142), frame page (3618), animation page (3619) and transparent-colour picker
  // (3620).
  const DWORD known[] = {0x20081, 0x20082, 0x20084, 0x2008E, 0x20E22, 0x20E23, 0x20E24};
  for (DWORD id : known) m_app->WinHelp(id, HELP_CONTEXT);
  m_app->WinHelp(0x20083, HELP_CONTEXT);  // a number without a topic of its own
  Run(ID_HELP);                           // F1 in the main window
  Run(ID_HELP_FINDER);
  SetHtmlHelpHandler({});

  ASSERT_EQ(seen.size(), 10u);
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(seen[i].command, HH_HELP_CONTEXT);
    EXPECT_EQ(seen[i].data, known[i]);
  }
  for (std::size_t i = 7; i < 10; ++i) {
    EXPECT_EQ(seen[i].command, HH_DISPLAY_TOPIC);
    EXPECT_EQ(seen[i].data, 0u);
  }
  EXPECT_EQ(seen[0].file, QCoreApplication::applicationDirPath() + "/LudraTorva.html");
}

TEST_F(AppTest, F1InAWindowWithATopicAsksForItsContextNumber) {
  std::vector<DWORD> asked;
  SetHtmlHelpHandler([&](const QString&, UINT, DWORD data) {
    asked.push_back(data);
    return TRUE;
  });
  QDialog palette(Frame());
  SetHelpContext(&palette, 0x20E24);       // the palette editor choosing the transparent colour
  auto* list = new QListWidget(&palette);  // F1 goes to a control inside the dialog
  // The timer fires inside the dialog's own event loop, since exec blocks the test. Without the
  // accept call, exec would not return.
  QTimer::singleShot(0, [&] {
    QTest::keyClick(list, Qt::Key_F1);
    palette.accept();
  });
  palette.exec();  // modal: the main window's keys cannot reach it
  SetHtmlHelpHandler({});
  // One key press makes exactly one request. It carries the dialog's number, although the key went
  // to the list, which was given none.
  EXPECT_EQ(asked, std::vector<DWORD>{0x20E24});
  EXPECT_EQ(GetHelpContext(Frame()), 0u);
}

// Help asked for in a modal dialog opens above that dialog and takes input (a window outside
// the dialog would be blocked by it and stay behind); help outside any dialog is a window of its
// own that outlives the dialog's.
TEST_F(AppTest, HelpInAModalDialogIsAboveItAndUsable) {
  const QString help = Write("help.html", testsupport::Bytes{'<', 'p', '>', 'x'});
  QDialog palette(Frame());
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(HtmlHelp(help, HH_DISPLAY_TOPIC, 0));
    QWidget* shown = GetHelpWindow();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->parentWidget(), &palette) << "owned by the dialog, so not blocked by it";
    EXPECT_TRUE(shown->isVisible());
    palette.accept();
  });
  palette.exec();
  ASSERT_TRUE(HtmlHelp(help, HH_DISPLAY_TOPIC, 0));
  QWidget* outside = GetHelpWindow();
  ASSERT_NE(outside, nullptr);
  EXPECT_EQ(outside->parentWidget(), nullptr);
  outside->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each question about unsaved changes first shows its document in front, and the box opens
// over that document, not over whichever window was active (the property bar, another one).
TEST_F(AppTest, SaveQuestionShowsItsDocumentInFrontAndOpensOverIt) {
  class Recorder : public testsupport::ScriptedUiServices {
   public:
    explicit Recorder(CMainFrame* frame) : m_pFrame(frame) {}
    int MessageBox(const std::string& text, UINT nType, UINT nIDPrompt) override {
      active.push_back(m_pFrame->MDIGetActive());
      return ScriptedUiServices::MessageBox(text, nType, nIDPrompt);
    }
    std::vector<CMDIChildWnd*> active;

   private:
    CMainFrame* m_pFrame;
  } recorder(Frame());
  std::vector<CMDIChildWnd*> children;
  for (const char* name : {"a.gif", "b.gif"}) {
    ASSERT_NE(m_app->OpenDocumentFile(Write(name, apptest::SmallGif(4, 2))), nullptr);
    children.push_back(Frame()->MDIGetActive());
    DocOf(children.back())->SetModifiedFlag(TRUE);
  }
  // b is active; the question about a comes first and must show a.
  recorder.Answer({IDNO, IDNO});
  EXPECT_TRUE(m_app->GetDocTemplate()->SaveAllModified());
  EXPECT_EQ(recorder.active, children);
  for (CMDIChildWnd* child : children) DocOf(child)->SetModifiedFlag(FALSE);

  // The real box: owned by the document's main window and centred on the document.
  CMDIChildWnd* anchor = children[0];
  CMessageBoxAnchor over(anchor);
  QRect placed;
  QWidget* owner = nullptr;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    placed = box->frameGeometry();
    owner = box->parentWidget();
    box->done(QMessageBox::No);
  });
  EXPECT_EQ(ShowMessageBox(QStringLiteral("?"), MB_YESNO), IDNO);
  EXPECT_EQ(owner, Frame());
  const QPoint centre = anchor->mapToGlobal(anchor->rect().center());
  EXPECT_LE((placed.center() - centre).manhattanLength(), 40)
      << placed.center().x() << "," << placed.center().y() << " vs " << centre.x() << ","
      << centre.y();
}

TEST_F(AppTest, DocumentWindowsAreKnownByTheirRunTimeClass) {
  Run(ID_FILE_NEW);
  Run(ID_FILE_NEW);
  const std::vector<CChildFrame*> frames = Frame()->FindChildFrames();
  EXPECT_EQ(frames.size(), 2u);
  // These windows belong to the main frame but are not document windows, so the lookup must not
  // take them for one.
  const std::vector<QWidget*> others{Frame(), Frame()->m_wndPropBar, Frame()->m_wndStatusBar,
                                     Frame()->m_pFramePage, Frame()->GetMdiArea()};
  // The cast gives null both for a widget without a CWnd and for a CWnd of another class, so
  // either outcome passes.
  for (QWidget* other : others)
    EXPECT_EQ(dynamic_cast<CChildFrame*>(CWnd::FromWidget(other)), nullptr);
}

}  // namespace
