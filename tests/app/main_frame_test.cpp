// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>
#include <map>

#include "app/window_placement.h"
#include "app_fixture.h"
#include "panels/anim_prop_page.h"
#include "panels/frame_prop_page.h"
#include "platform/ui/property_bar.h"
#include "platform/ui/status_bar.h"
#include "res/command_ids.h"

namespace {

using apptest::AppTest;

// Drives a running main window through the AppTest fixture and checks its bars, menus, file drops,
// saved layout and palette handling. Run sends a command by its id and State reads that command's
// enabled and checked state, while Frame() gives the window whose bars are inspected directly.
// Tests that need a document window open one with ID_FILE_NEW or a dropped file. The placement
// test alone needs no window: it works on plain rectangles.
TEST_F(AppTest, StatusPaneShowsPositionPromptsAndTheIdleText) {
  CStatusBar* bar = Frame()->m_wndStatusBar;
  EXPECT_EQ(bar->GetPaneText(), QStringLiteral("按 F1 键查看帮助。"));
  Frame()->SetStatusPosition(3, 10, 20);
  EXPECT_EQ(bar->GetPaneText(), QStringLiteral("帧3   (10,20)"));
  Frame()->SetStatusPosition(12, -4, 0);
  EXPECT_EQ(bar->GetPaneText(), QStringLiteral("帧12   (-4,0)"));
  // Clearing leaves the pane blank, not at the idle text. The prompt below therefore covers an
  // empty pane, and what appears when it ends is not simply what it covered.
  Frame()->ClearStatusPosition();
  EXPECT_EQ(bar->GetPaneText(), QString());

  // A command prompt covers the pane; when it ends the idle text comes back.
  QAction* moveUp = Frame()->GetCommands()->Action(ID_FRAME_MOVE_UP);
  // Sends the frame the status tip event that Qt also sends when a menu item is hovered.
  moveUp->showStatusText(Frame());
  EXPECT_EQ(bar->GetPaneText(), QStringLiteral("将选定帧上移一步。"));
  bar->clearMessage();
  EXPECT_EQ(bar->GetPaneText(), QStringLiteral("按 F1 键查看帮助。"));
}

// The right side is tried first, then the left, with a gap of 8. Main spans x 100 to 500 in the
// first case, so the bar goes to 508; in the second 908 + 200 passes 1000, so it goes to 500 - 8 -
// 200 = 292. With neither side free it sits at the screen's right edge, 1000 - 200 = 800. The top
// follows the main window but is held at 700 - 300 = 400 so the bar's bottom stays on screen.
TEST(PropertyBarPlace, BesideTheMainWindowWhereverTheScreenLeavesRoom) {
  const QRect screen(0, 0, 1000, 700);
  const QSize bar(200, 300);
  struct Case {
    const char* name;
    QRect main;
    QPoint expected;
  } cases[] = {
      {"room on the right", QRect(100, 100, 400, 574), QPoint(508, 100)},
      {"only on the left", QRect(500, 50, 400, 500), QPoint(292, 50)},
      {"no room either side", QRect(100, 0, 850, 600), QPoint(800, 0)},
      {"main low on the screen", QRect(100, 600, 400, 300), QPoint(508, 400)},
  };
  for (const Case& c : cases) EXPECT_EQ(PlaceBeside(c.main, bar, screen), c.expected) << c.name;
}

TEST_F(AppTest, PropertyBarFloatsWithTwoDisabledPagesOnFirstStart) {
  CPropertyBar* bar = Frame()->m_wndPropBar;
  EXPECT_TRUE(bar->isFloating());
  EXPECT_TRUE(bar->isVisible());
  // Beside the main window, not over its documents, and wholly on screen.
  EXPECT_FALSE(bar->frameGeometry().intersects(Frame()->frameGeometry()))
      << bar->frameGeometry().x() << "," << bar->frameGeometry().y();
  EXPECT_TRUE(Frame()->screen()->availableGeometry().contains(bar->frameGeometry()));
  EXPECT_EQ(bar->windowTitle(), QStringLiteral("属性"));
  EXPECT_EQ(bar->allowedAreas(), Qt::NoDockWidgetArea);
  QTabWidget* tabs = bar->GetTabControl();
  EXPECT_EQ(tabs->property("ctrlId").toInt(), IDC_PROP_TAB);
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0), QStringLiteral("帧"));
  EXPECT_EQ(tabs->tabText(1), QStringLiteral("动画"));
  EXPECT_EQ(bar->GetPage(0), Frame()->m_pFramePage);
  EXPECT_EQ(bar->GetPage(1), Frame()->m_pAnimPage);
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(Frame()->m_pCurPage, Frame()->m_pFramePage);
  EXPECT_FALSE(Frame()->m_pFramePage->AreControlsEnabled());
  EXPECT_FALSE(Frame()->m_pFramePage->IsFrameComboEnabled());
  EXPECT_FALSE(Frame()->m_pAnimPage->AreControlsEnabled());

  // m_pCurPage has to follow the tab control even when the tab is changed from code and not by a
  // click.
  tabs->setCurrentIndex(1);
  EXPECT_EQ(Frame()->m_pCurPage, Frame()->m_pAnimPage);
  EXPECT_FALSE(Frame()->m_pFramePage->IsWindowVisible());

  // Nothing offers to dock it, and docking it anyway (what a float button does) floats it again.
  EXPECT_FALSE(bar->features() & QDockWidget::DockWidgetFloatable);
  bar->setFloating(false);
  // Lets the event loop run before the check, so a bar that floats again on a later turn passes
  // too.
  QCoreApplication::processEvents();
  EXPECT_TRUE(bar->isFloating());
  EXPECT_TRUE(bar->isVisible());
}

// Each bar is hidden and shown again by the same command, so every case leaves its bar as it found
// it.
TEST_F(AppTest, ShowHideCommandsToggleTheirBarAndItsCheckMark) {
  struct Case {
    UINT id;
    QWidget* bar;
  } cases[] = {{ID_VIEW_ANIM_PROPERTIES, Frame()->m_wndPropBar},
               {ID_VIEW_TOOLBAR, Frame()->m_wndToolBar},
               {ID_VIEW_STATUS_BAR, Frame()->m_wndStatusBar}};
  for (const Case& k : cases) {
    // The steps below only make sense from a visible bar; from a hidden one each expectation would
    // be the wrong way round.
    ASSERT_TRUE(k.bar->isVisible()) << k.id;
    EXPECT_EQ(State(k.id).m_nCheck, 1) << k.id;
    Run(k.id);
    EXPECT_FALSE(k.bar->isVisible()) << k.id;
    EXPECT_EQ(State(k.id).m_nCheck, 0) << k.id;
    Run(k.id);
    EXPECT_TRUE(k.bar->isVisible()) << k.id;
  }
  // Closed with its own close box, the bar's menu item loses its check mark as well.
  Frame()->m_wndPropBar->close();
  // close() goes round the command, so the check mark has to come from the bar's real visibility
  // and not from a count of command runs.
  EXPECT_EQ(State(ID_VIEW_ANIM_PROPERTIES).m_nCheck, 0);
}

TEST_F(AppTest, ToolbarHasTheButtonsInOrderWithImagesAndTips) {
  // Toolbar resource 128, 0 marking a separator.
  const std::vector<unsigned> expected = {57600, 57601, 57603, 0,     57607, 0,     57643, 57644,
                                          0,     57635, 57634, 57637, 32780, 0,     32791, 32778,
                                          32775, 32776, 32782, 0,     32784, 32785, 32786, 0,
                                          32813, 32816, 0,     32783, 32822, 0,     32823};
  std::vector<unsigned> actual;
  for (QAction* action : Frame()->m_wndToolBar->actions()) {
    if (action->isSeparator()) {
      actual.push_back(0);
      continue;
    }
    // Turns the button back into its id by comparing pointers with the command manager's actions.
    // A separate action with the same text would not match, and an id absent from the expected
    // list is reported here by the button's text.
    bool found = false;
    for (unsigned id : expected) {
      // Skips the zeros, which mark separators and are no command ids.
      if (id && Frame()->GetCommands()->Action(id) == action) {
        actual.push_back(id);
        found = true;
      }
    }
    EXPECT_TRUE(found) << action->text().toStdString();
    EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
    EXPECT_FALSE(action->toolTip().isEmpty());
    // A disabled button must look it: its image is far fainter than the enabled one.
    const QSize size(16, 15);
    const QImage on = action->icon().pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage off = action->icon()
                           .pixmap(size, QIcon::Disabled)
                           .toImage()
                           .convertToFormat(QImage::Format_ARGB32);
    // Sums darkness weighted by opacity: an opaque black pixel counts 255, a half transparent
    // black one about 128, a white or fully transparent one 0. Fading and lightening an image both
    // lower the sum.
    auto ink = [](const QImage& im) {
      long sum = 0;
      for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x) {
          const QRgb c = im.pixel(x, y);
          sum += qAlpha(c) * (255 - qGray(c)) / 255;
        }
      return sum;
    };
    // The disabled image must have less than half the ink: against 1000, 499 passes and 500 fails.
    // A blank enabled image fails as well, since 0 is not less than 0.
    EXPECT_LT(ink(off) * 2, ink(on)) << action->text().toStdString();
  }
  EXPECT_EQ(actual, expected);
  // Guards the table itself: 31 entries, of which 8 are separators and 23 are buttons.
  EXPECT_EQ(std::count_if(expected.begin(), expected.end(), [](unsigned id) { return id; }), 23);
  EXPECT_EQ(Frame()->toolBarArea(Frame()->m_wndToolBar), Qt::TopToolBarArea);
  EXPECT_EQ(Frame()->m_wndToolBar->allowedAreas(), Qt::AllToolBarAreas);
  EXPECT_FALSE(Frame()->GetCommands()->Action(ID_APP_ABOUT)->icon().isNull());
}

TEST_F(AppTest, FrameSelectorIsDisabledWithoutADocumentWindow) {
  EXPECT_FALSE(State(IDC_FRAME_COMBO).m_bEnabled);
  Run(ID_FILE_NEW);
  EXPECT_TRUE(State(IDC_FRAME_COMBO).m_bEnabled) << "with a view, its own handler decides";
}

// The drops run in a fixed order because m_bAcceptDropFiles carries over from one to the next.
TEST_F(AppTest, DroppedFilesOpenUnlessTheViewJustTookTheDrop) {
  const QString a = Write("a.gif", apptest::SmallGif(2, 2));
  const QString b = Write("b.gif", apptest::SmallGif(2, 2));
  auto drop = [&](const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& p : paths) urls.append(QUrl::fromLocalFile(p));
    data.setUrls(urls);
    // Qt delivers a drop to the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Both events point at the local data object, so they are sent and handled at once, not
    // posted.
    QCoreApplication::sendEvent(Frame(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent event(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Frame(), &event);
  };
  EXPECT_TRUE(Frame()->acceptDrops());
  drop({a});
  EXPECT_EQ(Windows(), 1u);

  Frame()->m_bAcceptDropFiles = FALSE;  // as the view does after inserting a drop itself
  // This drop is swallowed and sets the flag back to TRUE, so the refusal lasts for one drop and
  // the same file opens on the next try.
  drop({b});
  EXPECT_EQ(Windows(), 1u);
  EXPECT_TRUE(Frame()->m_bAcceptDropFiles);
  drop({b});
  EXPECT_EQ(Windows(), 2u);
}

TEST_F(AppTest, MenusOfDocumentCommandsShowOnlyWithADocumentWindow) {
  auto visibleMenus = [&] {
    QStringList titles;
    for (QAction* action : Frame()->menuBar()->actions())
      if (action->isVisible()) titles.append(action->text());
    return titles;
  };
  // Titles are compared with their mnemonic marks, in menu bar order; the lambda reads visibility
  // afresh on each call.
  EXPECT_EQ(visibleMenus(), (QStringList{"文件(&F)", "查看(&V)", "帮助(&H)"}));
  Run(ID_FILE_NEW);
  EXPECT_GT(visibleMenus().size(), 3);
  EXPECT_TRUE(visibleMenus().contains(QStringLiteral("窗口(&W)")));
}

}  // namespace

namespace {

TEST_F(AppTest, BarLayoutComesBackOnTheNextStart) {
  Frame()->m_wndPropBar->move(320, 260);
  Frame()->removeToolBar(Frame()->m_wndToolBar);
  Frame()->addToolBar(Qt::LeftToolBarArea, Frame()->m_wndToolBar);
  // removeToolBar hides the bar and addToolBar does not show it again.
  Frame()->m_wndToolBar->show();
  ASSERT_TRUE(m_app->SaveAllModified());

  // Destroys the old application before the next is built; assigning over it would construct the
  // second while the first still lived.
  m_app.reset();
  m_app = std::make_unique<CGifViewerApp>();
  ASSERT_TRUE(m_app->InitInstance());
  EXPECT_EQ(Frame()->toolBarArea(Frame()->m_wndToolBar), Qt::LeftToolBarArea);
  EXPECT_TRUE(Frame()->m_wndPropBar->isFloating());
  EXPECT_EQ(Frame()->m_wndPropBar->pos(), QPoint(320, 260));
}

}  // namespace

namespace {

// Counts the paint events of the windows it watches.
class PaintCounter : public QObject {
 public:
  std::map<QObject*, int> paints;
  // Returning false passes the event on, so the watched view still paints normally.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints[watched];
    return false;
  }
};

TEST_F(AppTest, PaletteChangeRepaintsEveryViewButTheOneThatCausedIt) {
  Run(ID_FILE_NEW);
  Run(ID_FILE_NEW);
  Run(ID_FILE_NEW);
  // Tiling keeps the views from covering each other, as a fully covered widget gets no paint
  // event. The events are then processed before the filters go in, so first paints are not
  // counted.
  Frame()->GetMdiArea()->tileSubWindows();
  QCoreApplication::processEvents();
  std::vector<QWidget*> views;
  PaintCounter counter;
  for (CMDIChildWnd* child : Frame()->GetChildFrames()) {
    views.push_back(child->GetActiveView()->GetWidget());
    views.back()->installEventFilter(&counter);
  }
  ASSERT_EQ(views.size(), 3u);
  // No event loop turn follows before the counts are read, so the repaints have to happen inside
  // this call.
  Frame()->OnPaletteChanged(CWnd::FromWidget(views[1]));
  // A neighbour's repaint may reach a view once more; the one that caused it stays untouched.
  EXPECT_GE(counter.paints[views[0]], 1);
  EXPECT_EQ(counter.paints[views[1]], 0);
  EXPECT_GE(counter.paints[views[2]], 1);
  // The lookups above have already given every view an entry, zero included, so the two maps
  // differ only if something was painted.
  const auto before = counter.paints;
  Frame()->OnPaletteChanged(Frame());  // the frame itself: nothing to do
  EXPECT_EQ(counter.paints, before);
  Frame()->OnQueryNewPalette();
  // The view at index 1 stood at 0 until now, so its count shows that this call spares no view.
  for (QWidget* view : views) EXPECT_GE(counter.paints[view], 1);
}

}  // namespace
