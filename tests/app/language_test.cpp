// SPDX-License-Identifier: GPL-3.0-or-later
// Switching the interface language while windows are open: each one speaks the new language at
// once, the choice is remembered, and Chinese comes back exactly as written.

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>

#include "app_fixture.h"
#include "dialogs/insert_frames_dlg.h"
#include "panels/anim_prop_page.h"
#include "panels/frame_prop_page.h"
#include "platform/ui/help_viewer.h"
#include "platform/ui/property_bar.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/translations.h"
#include "support/chinese_text.h"

namespace {

using apptest::AppTest;

// These tests switch the interface language through the real menu while windows are open, then
// read the texts back from the live widgets. ChineseTexts walks a widget tree and reports what was
// left untranslated, and Lines turns that report into one string to compare with an empty one.
// Each switch is followed by a round of event processing, because the windows update only when the
// posted change reaches them. Both tests finish by switching back to Chinese.
QStringList MenuTitles(QMenuBar* bar) {
  QStringList titles;
  for (QAction* a : bar->actions())
    if (a->isVisible()) titles << a->text();
  return titles;
}

// Finds the menu by its shape, the first submenu with exactly two entries, so that it works
// whichever language the titles are in. Another two-entry submenu placed earlier would be picked
// instead. Every entry of the menu bar must have a menu, as top->menu() is used unchecked.
QMenu* LanguageMenu(QMenuBar* bar) {
  for (QAction* top : bar->actions())
    for (QAction* a : top->menu()->actions())
      if (a->menu() && a->menu()->actions().size() == 2) return a->menu();
  return nullptr;
}

// Every text under root, with where it was found, that still shows Chinese; the language menu's
// entries name themselves and are left out.
QStringList ChineseTexts(QWidget* root) {
  QStringList found;
  auto check = [&](const QString& where, const QString& text) {
    // Only a text that is exactly the language's name is exempt; one that merely contains it is
    // still reported.
    if (testsupport::HasChinese(text) && text != QStringLiteral("中文"))
      found << where + QStringLiteral(": ") + text;
  };
  // Menus and toolbars keep their texts in actions rather than in the widget, so these are read
  // separately.
  auto actions = [&](const QString& where, QWidget* w) {
    for (QAction* a : w->actions()) {
      check(where + QStringLiteral(" action"), a->text());
      check(where + QStringLiteral(" tip"), a->toolTip());
      check(where + QStringLiteral(" status"), a->statusTip());
    }
  };
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  // findChildren returns descendants only, so the root is added by hand to have its own title and
  // tooltip checked.
  widgets.prepend(root);
  for (QWidget* w : widgets) {
    const QString where = QString::fromLatin1(w->metaObject()->className());
    if (w->isWindow()) check(where + QStringLiteral(" title"), w->windowTitle());
    check(where + QStringLiteral(" tooltip"), w->toolTip());
    if (auto* label = qobject_cast<QLabel*>(w)) check(where, label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(w)) check(where, button->text());
    if (auto* box = qobject_cast<QGroupBox*>(w)) check(where, box->title());
    // Every entry is read, not just the current one, since the others show only when the list is
    // opened.
    if (auto* combo = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < combo->count(); ++i) check(where, combo->itemText(i));
    if (auto* tabs = qobject_cast<QTabWidget*>(w))
      for (int i = 0; i < tabs->count(); ++i) check(where, tabs->tabText(i));
    if (qobject_cast<QMenu*>(w) || qobject_cast<QToolBar*>(w) || qobject_cast<QMenuBar*>(w))
      actions(where, w);
  }
  return found;
}

// Printed one per line when a check fails.
std::string Lines(const QStringList& texts) {
  return texts.join('\n').toStdString();
}

TEST_F(AppTest, LanguageMenuSwitchesEveryOpenWindowAtOnceAndIsRemembered) {
  ASSERT_NE(m_app->OpenDocumentFile(Write("a.gif", apptest::SmallGif(4, 4, 2))), nullptr);
  // Shown without exec(), so the dialog stays open while the test goes on and has to change its
  // texts in place.
  CInsertFramesDlg insert(Frame());
  insert.show();
  QMenuBar* bar = Frame()->menuBar();
  // Kept to compare with after the round trip, which must restore the same titles.
  const QStringList chinese = MenuTitles(bar);
  ASSERT_EQ(chinese, (QStringList{"文件(&F)", "编辑(&E)", "帧(&R)", "查看(&V)", "工具(&T)",
                                  "窗口(&W)", "帮助(&H)"}));
  QMenu* languages = LanguageMenu(bar);
  ASSERT_NE(languages, nullptr);
  ASSERT_EQ(languages->actions()[0]->text(), QStringLiteral("中文"));
  ASSERT_EQ(languages->actions()[1]->text(), QStringLiteral("English"));
  EXPECT_TRUE(languages->actions()[0]->isChecked());

  languages->actions()[1]->trigger();
  QCoreApplication::processEvents();  // Qt posts the change to every window
  EXPECT_EQ(MenuTitles(bar),
            (QStringList{"&File", "&Edit", "F&rame", "&View", "&Tools", "&Window", "&Help"}));
  EXPECT_TRUE(languages->actions()[1]->isChecked());
  // The menu pointer was fetched before the switch, so this also relies on the menu being
  // retitled, not rebuilt.
  EXPECT_EQ(languages->title(), QStringLiteral("&Language"));
  // Comparing the joined text with an empty string, instead of testing for emptiness, makes a
  // failure list each leftover with the class of its widget.
  EXPECT_EQ(Lines(ChineseTexts(Frame())), "");
  EXPECT_EQ(Lines(ChineseTexts(Frame()->m_wndPropBar)), "");
  EXPECT_EQ(Frame()->m_wndPropBar->windowTitle(), QStringLiteral("Properties"));
  EXPECT_EQ(Frame()->m_wndStatusBar->GetPaneText(), QStringLiteral("For Help, press F1."));
  EXPECT_EQ(insert.windowTitle(), QStringLiteral("Insert Frames"));
  EXPECT_EQ(insert.m_pAdd->text(), QStringLiteral("&Add..."));
  EXPECT_EQ(Lines(ChineseTexts(&insert)), "");
  // The setting holds the short code, not the name shown in the menu.
  EXPECT_EQ(GetProfileString(QStringLiteral("Settings"), QStringLiteral("Language")),
            QStringLiteral("en"));

  languages->actions()[0]->trigger();
  QCoreApplication::processEvents();
  // The switch back is checked on the menu bar, the open dialog, the property bar and the status
  // bar, as each has to take up the change itself.
  EXPECT_EQ(MenuTitles(bar), chinese);
  EXPECT_EQ(insert.windowTitle(), QStringLiteral("插入帧"));
  EXPECT_EQ(insert.m_pAdd->text(), QStringLiteral("添加(&A)..."));
  EXPECT_EQ(Frame()->m_wndPropBar->GetTabControl()->tabText(1), QStringLiteral("动画"));
  EXPECT_EQ(Frame()->m_wndStatusBar->GetPaneText(), QStringLiteral("按 F1 键查看帮助。"));
  EXPECT_EQ(SavedInterfaceLanguage(), QStringLiteral("zh"));
}

// An open help window follows the switch and stays on its topic; a language without a page of
// its own shows the Chinese one.
TEST_F(AppTest, OpenHelpWindowSwitchesItsPageWithTheLanguage) {
  // Builds a minimal page around one anchor. The topic number 0x20084 used below is spelt in
  // hexadecimal digits in the anchor name, giving ctx-20084. The word passed in differs by
  // language and shows which page is loaded.
  auto page = [](const char* text) {
    const std::string html = std::string("<p>") + text + "<a name=\"ctx-20084\"></a><p>x";
    return testsupport::Bytes(html.begin(), html.end());
  };
  // The two names matter: the English page is found beside the Chinese one, by the same name with
  // _en before the extension.
  const QString zh = Write("LudraTorva.html", page("调色板"));
  const QString en = Write("LudraTorva_en.html", page("Palette"));
  // Only the Chinese path is ever passed in, so the later move to the English page must come from
  // the language switch.
  ASSERT_TRUE(HtmlHelp(zh, HH_HELP_CONTEXT, 0x20084));
  QWidget* window = GetHelpWindow();
  ASSERT_NE(window, nullptr);
  auto* browser = window->findChild<QTextBrowser*>();
  ASSERT_NE(browser, nullptr);
  QMenu* languages = LanguageMenu(Frame()->menuBar());
  ASSERT_NE(languages, nullptr);

  languages->actions()[1]->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(browser->source().toLocalFile(), en);
  // The fragment is the open topic; losing it would throw the reader back to the top of the page.
  EXPECT_EQ(browser->source().fragment(), QStringLiteral("ctx-20084"));
  EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Palette")));

  languages->actions()[0]->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(browser->source().toLocalFile(), zh);
  EXPECT_EQ(browser->source().fragment(), QStringLiteral("ctx-20084"));
  EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("调色板")));

  // Without an English page the Chinese one stays.
  ASSERT_TRUE(QFile::remove(en));
  languages->actions()[1]->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(browser->source().toLocalFile(), zh);
  languages->actions()[0]->trigger();
  QCoreApplication::processEvents();
  window->close();
  // Carries out any deletion that closing the window has queued, since processEvents() alone does
  // not promise to. The window and browser pointers must not be used after this.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
