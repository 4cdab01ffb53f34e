// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPrinter>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <filesystem>

#include "app/gif_viewer_app.h"
#include "app/main_frame.h"
#include "panels/anim_prop_page.h"
#include "panels/frame_prop_page.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/help_viewer.h"
#include "platform/ui/property_bar.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/strings.h"
#include "preview/dialog/preview_dlg.h"
#include "res/command_ids.h"
#include "res/string_ids.h"
#include "support/scripted_ui_services.h"
#include "support/test_support.h"
#include "view/view.h"

namespace {

CGifViewerView* ViewOf(CGifViewerApp& app, CDocument* doc) {
  CDocFrame* frame = app.GetDocTemplate()->FindFrame(doc);
  return frame ? dynamic_cast<CGifViewerView*>(frame->GetActiveView()) : nullptr;
}

// Two open animations: each document window shows a frame view bound to the main window's
// property pages, and activating a window binds the pages to its view.
TEST(FrameViewInApp, EachDocumentWindowBindsThePagesWhenActivated) {
  testsupport::TempDir dir;
  const std::string sample = (testsupport::TestDataDir() / "sample.gif").string();
  const std::string copy = dir.file("second.gif");
  std::filesystem::copy_file(sample, copy);

  CGifViewerApp app;
  ASSERT_TRUE(app.InitInstance());
  CDocument* first = app.OpenDocumentFile(QString::fromStdString(sample));
  CDocument* second = app.OpenDocumentFile(QString::fromStdString(copy));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  CGifViewerView* v1 = ViewOf(app, first);
  CGifViewerView* v2 = ViewOf(app, second);
  ASSERT_NE(v1, nullptr);
  ASSERT_NE(v2, nullptr);

  CMainFrame* main = app.GetMainFrame();
  EXPECT_EQ(v1->m_pFramePage, static_cast<CWnd*>(main->m_pFramePage));
  EXPECT_EQ(v1->m_pAnimPage, static_cast<CWnd*>(main->m_pAnimPage));
  EXPECT_EQ(v1->m_nFrameCount, static_cast<CGifViewerDoc*>(first)->GetFrameCount());
  EXPECT_EQ(v1->m_arrTiles.size(), static_cast<std::size_t>(v1->m_nFrameCount));
  EXPECT_EQ(v2->m_pActiveView, v2);
  EXPECT_EQ(v1->m_pActiveView, nullptr);

  main->GetMdiArea()->setActiveSubWindow(app.GetDocTemplate()->FindFrame(first));
  EXPECT_EQ(v1->m_pActiveView, v1);
  EXPECT_EQ(v2->m_pActiveView, nullptr);
  app.GetDocTemplate()->CloseAllDocuments();
}

// A started application showing the sample animation in one document window.
class SampleInApp : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_app.InitInstance());
    const std::string sample = (testsupport::TestDataDir() / "sample.gif").string();
    CDocument* doc = m_app.OpenDocumentFile(QString::fromStdString(sample));
    ASSERT_NE(doc, nullptr);
    m_pView = ViewOf(m_app, doc);
    ASSERT_NE(m_pView, nullptr);
  }
  void TearDown() override { m_app.GetDocTemplate()->CloseAllDocuments(); }

  CGifViewerApp m_app;
  CGifViewerView* m_pView = nullptr;
};

// Some window systems deliver keypad keys as plain key presses that no keypad shortcut matches;
// the zoom keys must still zoom, while an edit box that takes the key keeps it as text.
TEST_F(SampleInApp, KeypadZoomKeysWorkWhenDeliveredAsPlainKeyPresses) {
  auto press = [](QWidget* target, Qt::Key key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::KeypadModifier, key == Qt::Key_Plus ? "+" : "-");
    QApplication::sendEvent(target, &event);
  };

  press(m_pView->GetViewport(), Qt::Key_Plus);
  EXPECT_EQ(m_pView->m_nZoom, 200);
  press(m_pView->GetViewport(), Qt::Key_Minus);
  press(m_pView->GetViewport(), Qt::Key_Minus);
  EXPECT_EQ(m_pView->m_nZoom, 80);

  QLineEdit edit(m_app.GetMainFrame());
  press(&edit, Qt::Key_Minus);
  EXPECT_EQ(edit.text(), QStringLiteral("-"));
  EXPECT_EQ(m_pView->m_nZoom, 80);
}

TEST_F(SampleInApp, F1InThePreviewAsksForThePreviewTopic) {
  m_pView->OnViewPreview();
  ASSERT_NE(m_pView->m_pPreviewDlg, nullptr);

  std::vector<std::pair<UINT, DWORD>> asked;
  SetHtmlHelpHandler([&](const QString&, UINT command, DWORD data) {
    asked.emplace_back(command, data);
    return TRUE;
  });
  QTest::keyClick(m_pView->m_pPreviewDlg->m_pSlider, Qt::Key_F1);
  SetHtmlHelpHandler({});
  EXPECT_EQ(asked, (std::vector<std::pair<UINT, DWORD>>{{HH_HELP_CONTEXT, 0x20082}}));
}

TEST_F(SampleInApp, F1AsksForTheTopicOfTheWindowWithTheFocus) {
  std::vector<std::pair<UINT, DWORD>> asked;
  SetHtmlHelpHandler([&](const QString&, UINT command, DWORD data) {
    asked.emplace_back(command, data);
    return TRUE;
  });
  CMainFrame* main = m_app.GetMainFrame();
  QTest::keyClick(main->m_pFramePage, Qt::Key_F1);
  QTest::keyClick(main->m_pAnimPage, Qt::Key_F1);
  // On the bar's tabs, the topic of the page shown.
  QTabWidget* tabs = main->m_wndPropBar->GetTabControl();
  tabs->setCurrentIndex(1);
  QTest::keyClick(tabs->tabBar(), Qt::Key_F1);
  // The frame strip has the frame view's topic.
  QTest::keyClick(m_pView->GetViewport(), Qt::Key_F1);
  SetHtmlHelpHandler({});
  EXPECT_EQ(asked, (std::vector<std::pair<UINT, DWORD>>{{HH_HELP_CONTEXT, 0x20E22},
                                                        {HH_HELP_CONTEXT, 0x20E23},
                                                        {HH_HELP_CONTEXT, 0x20E23},
                                                        {HH_HELP_CONTEXT, 0x20081}}));
}

// A job the printer refuses (a PDF in a folder that does not exist) is reported, not dropped.
TEST_F(SampleInApp, APrintJobThatCannotStartIsReported) {
  testsupport::ScriptedUiServices services;
  QPrinter* printer = m_app.GetPrinter();
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(QStringLiteral("/nonexistent-folder-15/sheet.pdf"));
  m_pView->OnCmdMsg(ID_FILE_PRINT_DIRECT, nullptr);
  printer->setOutputFormat(QPrinter::NativeFormat);
  EXPECT_EQ(services.MessageIds(), std::vector<UINT>{AFX_IDP_FAILED_TO_START_PRINT});
}

// During both crop modes the status bar follows the pointer: the frame number and the canvas
// point under it, hovering and dragging; it empties when the button goes up.
TEST_F(SampleInApp, TheStatusBarShowsThePointerInBothCropModes) {
  CStatusBar* status = m_app.GetMainFrame()->m_wndStatusBar;
  QWidget* port = m_pView->GetViewport();
  // Hovering straight to the viewport: the main window is not on a screen here.
  auto hover = [port](QPoint p) {
    QMouseEvent move(QEvent::MouseMove, p, port->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(port, &move);
  };
  const RECT rc = m_pView->m_arrTiles[0]->rcTile;
  auto at = [&rc](int x, int y) { return QPoint(rc.left + x, rc.top + y); };
  QTest::mouseClick(port, Qt::LeftButton, {}, at(1, 1));
  m_pView->m_pActiveView = m_pView;
  const QString frame = LoadStringText(IDS_FRAME);
  for (UINT mode : {ID_TOOLS_CROP_IMAGE, ID_TOOLS_CROP_CANVAS}) {
    m_pView->OnCmdMsg(mode, nullptr);
    hover(at(3, 4));
    EXPECT_EQ(status->GetPaneText(), frame + "1   (3,4)") << mode;
    QTest::mousePress(port, Qt::LeftButton, {}, at(3, 4));
    QTest::mouseMove(port, at(6, 8));
    EXPECT_EQ(status->GetPaneText(), frame + "1   (6,8)") << mode;
    QTest::mouseRelease(port, Qt::LeftButton, {}, at(3, 8));
    EXPECT_EQ(status->GetPaneText(), QString()) << mode;
  }
}

}  // namespace

namespace {

// The menu says "放大(&I)\t+" and "缩小(&O)\t-": the plain keys zoom, except in an edit box,
// which types them.
TEST_F(SampleInApp, PlainPlusAndMinusZoomUnlessAnEditBoxTypesThem) {
  CMainFrame* frame = m_app.GetMainFrame();
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  QCoreApplication::processEvents();  // the idle update enables the view's commands
  QTest::keyClick(m_pView->GetViewport(), Qt::Key_Plus);
  EXPECT_EQ(m_pView->m_nZoom, 200);
  QTest::keyClick(m_pView->GetViewport(), Qt::Key_Minus);
  QTest::keyClick(m_pView->GetViewport(), Qt::Key_Minus);
  EXPECT_EQ(m_pView->m_nZoom, 80);
  // "+" shares its key with "=": unshifted, it zooms in all the same.
  QTest::keyClick(m_pView->GetViewport(), Qt::Key_Equal);
  EXPECT_EQ(m_pView->m_nZoom, 100);

  QLineEdit edit(frame);
  edit.show();
  QTest::keyClick(&edit, Qt::Key_Minus);
  QTest::keyClick(&edit, Qt::Key_Equal);
  EXPECT_EQ(edit.text(), QStringLiteral("-="));
  EXPECT_EQ(m_pView->m_nZoom, 100);
}

}  // namespace
