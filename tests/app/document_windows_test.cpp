// SPDX-License-Identifier: GPL-3.0-or-later
// The document windows inside the main window: where they open, how they cascade, which one
// becomes active when one closes, the keys that move between them and the main caption.

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStyle>
#include <QTest>

#include "app_fixture.h"
#include "res/command_ids.h"

namespace {

using apptest::AppTest;

class DocumentWindowsTest : public AppTest {
 protected:
  QRect Area() const { return QRect(QPoint(0, 0), Frame()->GetMdiArea()->viewport()->size()); }
  void Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
  int TitleBarHeight() const {
    return Frame()->GetMdiArea()->style()->pixelMetric(QStyle::PM_TitleBarHeight);
  }
};

// The first-start main window is 400 pixels wide: every new window still lies wholly inside
// the area and is big enough to show a good part of its strip.
TEST_F(DocumentWindowsTest, NewWindowsOpenWhollyInsideTheAreaAtAUsableSize) {
  const QString wide = Write("wide.gif", apptest::SmallGif(300, 120, 3));
  for (int i = 0; i < 6; ++i) {
    ASSERT_NE(i % 2 ? m_app->OpenDocumentFile(QString()) : m_app->OpenDocumentFile(wide), nullptr);
    if (i % 2 == 0) Frame()->MDIGetActive()->close();  // the same file again next time
    Settle();
  }
  ASSERT_FALSE(Frame()->GetChildFrames().empty());
  for (CMDIChildWnd* child : Frame()->GetChildFrames()) {
    EXPECT_TRUE(Area().contains(child->geometry())) << child->windowTitle().toStdString();
    EXPECT_GE(child->width(), Area().width() / 2);
    EXPECT_GE(child->height(), Area().height() / 2);
  }
  EXPECT_EQ(Frame()->GetMdiArea()->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  EXPECT_EQ(Frame()->GetMdiArea()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

TEST_F(DocumentWindowsTest, CascadeKeepsUsableSizesInsideTheArea) {
  Frame()->resize(900, 700);
  Settle();
  for (int i = 0; i < 3; ++i) Run(ID_FILE_NEW);
  const QSize before = Frame()->GetChildFrames()[0]->size();
  ASSERT_TRUE(Run(ID_WINDOW_CASCADE));
  const auto children = Frame()->GetChildFrames();
  QPoint last(-1, -1);
  for (CMDIChildWnd* child : children) {
    EXPECT_GT(child->height(), 3 * TitleBarHeight()) << "more than a bare title bar";
    EXPECT_TRUE(Area().contains(child->geometry()));
    EXPECT_NE(child->pos(), last) << "each window is offset from the one before";
    last = child->pos();
  }
  EXPECT_EQ(children[0]->size(), before) << "a window that fits keeps its own size";
  EXPECT_EQ(Frame()->MDIGetActive(), children[2]) << "the active window ends on top";

  // Windows as large as the area still step down: each gives up what the offset needs.
  for (CMDIChildWnd* child : children) child->resize(Area().size());
  ASSERT_TRUE(Run(ID_WINDOW_CASCADE));
  for (std::size_t i = 0; i < children.size(); ++i) {
    EXPECT_TRUE(Area().contains(children[i]->geometry())) << i;
    EXPECT_GT(children[i]->height(), Area().height() / 2) << i;
    if (i > 0) {
      EXPECT_GT(children[i]->y(), children[i - 1]->y()) << i;
    }
  }
}

// Closing the active window goes back to the window used before it, not to the oldest.
TEST_F(DocumentWindowsTest, ClosingTheActiveWindowActivatesTheOneUsedBeforeIt) {
  for (int i = 0; i < 3; ++i) Run(ID_FILE_NEW);
  const auto children = Frame()->GetChildFrames();  // 未命名1, 2, 3
  Frame()->GetMdiArea()->setActiveSubWindow(children[1]);
  Frame()->GetMdiArea()->setActiveSubWindow(children[2]);
  ASSERT_TRUE(Run(ID_FILE_CLOSE));
  Settle();
  EXPECT_EQ(Frame()->MDIGetActive(), children[1]);
}

TEST_F(DocumentWindowsTest, DesktopKeysCloseAndCycleTheWindows) {
  for (int i = 0; i < 3; ++i) Run(ID_FILE_NEW);
  const auto children = Frame()->GetChildFrames();
  Frame()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
  Settle();  // the idle update enables the window commands
  QWidget* view = children[2]->GetActiveView()->GetWidget();
  QTest::keyClick(view, Qt::Key_F6, Qt::ControlModifier);
  EXPECT_NE(Frame()->MDIGetActive(), children[2]);
  QTest::keyClick(Frame()->MDIGetActive()->widget(), Qt::Key_F6,
                  Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Frame()->MDIGetActive(), children[2]);
  QTest::keyClick(view, Qt::Key_F4, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(Windows(), 2u);
}

// A maximised window's name joins the caption in brackets; it must not appear twice.
TEST_F(DocumentWindowsTest, MaximisedWindowNamesItsDocumentOnceInTheCaption) {
  const QString a = Write("name.gif", apptest::SmallGif(4, 2));
  ASSERT_NE(m_app->OpenDocumentFile(a), nullptr);
  EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("Ludra Torvane - name.gif"));
  Frame()->MDIGetActive()->showMaximized();
  Settle();
  EXPECT_EQ(Frame()->windowTitle().count(QStringLiteral("name.gif")), 1)
      << Frame()->windowTitle().toStdString();
  EXPECT_TRUE(Frame()->windowTitle().startsWith(QStringLiteral("Ludra Torvane")));
  Frame()->MDIGetActive()->showNormal();
  Settle();
  EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("Ludra Torvane - name.gif"));
}

// The caption marks unsaved changes with "*" after the name: an edit sets it, saving clears it,
// and undoing the saved edit sets it again, in the document window and the main caption alike.
TEST_F(DocumentWindowsTest, CaptionMarksUnsavedChanges) {
  const QString a = Write("t.gif", apptest::SmallGif(4, 2, 2));
  ASSERT_NE(m_app->OpenDocumentFile(a), nullptr);
  CMDIChildWnd* child = Frame()->MDIGetActive();
  const auto expect = [&](const char* name, const char* step) {
    EXPECT_EQ(child->windowTitle(), QString::fromUtf8(name)) << step;
    EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("Ludra Torvane - ") + QString::fromUtf8(name))
        << step;
  };
  expect("t.gif", "opened");
  ASSERT_TRUE(Run(ID_FRAME_SELECT_ALL));
  ASSERT_TRUE(Run(ID_TOOLS_ROTATE_180));
  expect("t.gif*", "edited");
  ASSERT_TRUE(Run(ID_FILE_SAVE));
  expect("t.gif", "saved");
  ASSERT_TRUE(Run(ID_EDIT_UNDO));
  expect("t.gif*", "undone after the save");
}

// Another program in front leaves the active document active: its menus, its enabled buttons
// and its title stay, so a click on the background window's toolbar works at once.
TEST_F(DocumentWindowsTest, TheActiveDocumentStaysActiveWhileAnotherWindowIsInFront) {
  ASSERT_NE(m_app->OpenDocumentFile(Write("d.gif", apptest::SmallGif(4, 2, 2))), nullptr);
  CMDIChildWnd* child = Frame()->MDIGetActive();
  ASSERT_NE(child, nullptr);
  Frame()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
  const int menus = static_cast<int>(Frame()->menuBar()->actions().size());

  // Another program comes to the front: the application goes inactive.
  QEvent deactivate(QEvent::ApplicationDeactivate);
  QCoreApplication::sendEvent(qApp, &deactivate);
  QEvent windowDeactivate(QEvent::WindowDeactivate);
  QCoreApplication::sendEvent(Frame()->GetMdiArea(), &windowDeactivate);
  Settle();
  EXPECT_EQ(Frame()->MDIGetActive(), child);
  EXPECT_EQ(static_cast<int>(Frame()->menuBar()->actions().size()), menus);
  EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("Ludra Torvane - d.gif"));
  EXPECT_TRUE(State(ID_FRAME_SELECT_ALL).m_bEnabled);
  EXPECT_TRUE(Run(ID_FRAME_SELECT_ALL)) << "a toolbar click reaches the document";
}

}  // namespace
