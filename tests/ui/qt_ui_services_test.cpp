// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "platform/ui/qt_ui_services.h"

namespace {

// Answers the next message box by pressing the given button, recording what the box showed.
struct BoxAnswer {
  QMessageBox::StandardButton press;
  QString caption, text;
  QList<QMessageBox::StandardButton> buttons;
  int width = 0;

  // The zero timer fires once an event loop runs, here the message box's own modal loop. So Arm
  // comes before the call that blocks in the box, and this object must outlive that call because
  // the lambda writes into it.
  void Arm() {
    QTimer::singleShot(0, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      caption = box->windowTitle();
      width = box->width();
      text = box->text();
      // Appends without clearing, so one BoxAnswer serves one box; a second use would add to the
      // count of the first.
      for (QAbstractButton* b : box->buttons()) buttons.append(box->standardButton(b));
      // The click ends the modal loop, so everything the test compares is read from the box before
      // it.
      box->button(press)->click();
    });
  }
};

TEST(QtUiServices, MessageBoxesCarryTheApplicationTitleAndReportTheButton) {
  CQtUiServices services;
  struct Case {
    UINT type;
    QMessageBox::StandardButton press;
    int result;
    int buttons;
  } cases[] = {
      {MB_OK, QMessageBox::Ok, IDOK, 1},
      {MB_YESNO, QMessageBox::No, IDNO, 2},
      {MB_YESNO, QMessageBox::Yes, IDYES, 2},
      {MB_YESNOCANCEL | MB_ICONEXCLAMATION, QMessageBox::Cancel, IDCANCEL, 3},
      {MB_OKCANCEL, QMessageBox::Cancel, IDCANCEL, 2},
  };
  for (const Case& k : cases) {
    // A fresh answer for each row keeps the button count from carrying over.
    BoxAnswer answer{k.press, {}, {}, {}, 0};
    answer.Arm();
    EXPECT_EQ(AfxMessageBox(59142, k.type), k.result) << k.type;
    EXPECT_EQ(answer.caption, QStringLiteral("Ludra Torvane 2"));
    EXPECT_EQ(answer.text, QStringLiteral("打开文件失败。"));
    EXPECT_EQ(answer.buttons.size(), k.buttons) << k.type;
    // Wide enough for the whole caption in bold beside the title bar's icon and buttons.
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_GE(answer.width, QFontMetrics(bold).horizontalAdvance(answer.caption) + 100) << k.type;
  }
}

// A file name in a message that looks like markup is shown as it is.
TEST(QtUiServices, MessageTextIsPlainText) {
  CQtUiServices services;
  Qt::TextFormat format = Qt::AutoText;
  // The format starts as AutoText, so the final comparison also fails if this lambda never reached
  // a box.
  QTimer::singleShot(0, [&format] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    format = box->textFormat();
    box->button(QMessageBox::Ok)->click();
  });
  AfxMessageBox("打开文件失败。\n\n<b>x</b>.gif", MB_OK);
  EXPECT_EQ(format, Qt::PlainText);
}

TEST(QtUiServices, WaitCursorNestsAndTimersCallTheirTarget) {
  CQtUiServices services;
  {
    // Both objects end with this block. Qt keeps override cursors on a stack, so the null cursor
    // afterwards shows that nothing set by either one was left behind.
    CWaitCursor outer;
    CWaitCursor inner;
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  struct Target : CTimerTarget {
    std::vector<UINT_PTR> ticks;
    void OnTimer(UINT_PTR id) override { ticks.push_back(id); }
  } target;
  EXPECT_TRUE(GetUiServices().SetTimer(&target, 3, 1));
  EXPECT_TRUE(GetUiServices().SetTimer(&target, 4, 1));
  // Killed before the event loop has run, so timer 4 has had no chance to tick.
  GetUiServices().KillTimer(&target, 4);
  // Ticks arrive only while events are processed. Exactly one 3 after the wait means that a timer
  // fires once for each SetTimer and does not repeat.
  QTest::qWait(30);
  EXPECT_EQ(target.ticks, std::vector<UINT_PTR>{3});
}

}  // namespace
