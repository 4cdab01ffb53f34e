// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/record_frame.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>

#include "platform/ui/translations.h"

// The frame's window is only its ring and its bar: the recorded middle is cut out of it, so
// the frame can never be in the recording, and the bar stays on the screen.
TEST(RecordFrame, TheMiddleIsNotPartOfTheWindowAndTheBarStaysOnScreen) {
  bool finished = false;
  CRecordFrame frame([&](std::vector<std::uint8_t>) { finished = true; });
  EXPECT_EQ(frame.m_pFps->value(), 10);
  EXPECT_EQ(frame.m_pFps->minimum(), 1);
  EXPECT_EQ(frame.m_pFps->maximum(), 50);
  EXPECT_FALSE(frame.m_pPause->isEnabled());
  EXPECT_FALSE(frame.m_pStop->isEnabled());

  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  for (const CaptureRect& hole :
       {CaptureRect{100, 100, 300, 200}, CaptureRect{100, screen.height() - 210, 300, 200}}) {
    frame.SetHole(hole);
    const CaptureRect h = frame.Hole();
    EXPECT_EQ(h.width, 300);
    EXPECT_EQ(h.height, 200);
    const QRect inWindow(QPoint(h.x, h.y) - frame.geometry().topLeft(), QSize(h.width, h.height));
    const QRegion mask = frame.mask();
    EXPECT_FALSE(mask.intersects(inWindow)) << h.y;
    // The ring touches the middle on every side.
    EXPECT_TRUE(mask.contains(inWindow.topLeft() - QPoint(1, 1)));
    EXPECT_TRUE(mask.contains(inWindow.bottomRight() + QPoint(1, 1)));
    // Every button is on the screen, outside the middle.
    for (QPushButton* b : {frame.m_pStart, frame.m_pStop}) {
      const QRect r(b->mapTo(&frame, QPoint(0, 0)) + frame.geometry().topLeft(), b->size());
      EXPECT_TRUE(screen.contains(r)) << h.y;
      EXPECT_FALSE(r.intersects(QRect(h.x, h.y, h.width, h.height))) << h.y;
    }
  }
  // 开始 starts the countdown, and 停止 during it goes back without recording.
  frame.SetCountdown(30);
  QTest::mouseClick(frame.m_pStart, Qt::LeftButton);
  EXPECT_EQ(frame.GetState(), CRecordFrame::State::kCountdown);
  EXPECT_EQ(frame.m_pTimer->text(), QStringLiteral("30"));
  EXPECT_FALSE(frame.m_pFps->isEnabled());
  QTest::mouseClick(frame.m_pStop, Qt::LeftButton);
  EXPECT_EQ(frame.GetState(), CRecordFrame::State::kIdle);
  EXPECT_FALSE(finished);
}

// A first frame whose bar is wider than its ring is centred as a whole, so the bar's far end
// (关闭) is on the screen too, in either language.
TEST(RecordFrame, AFreshFrameLiesWhollyOnTheScreenInEachLanguage) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  for (const char* language : {"en", "zh"}) {
    ASSERT_TRUE(SetInterfaceLanguage(QLatin1String(language)));
    CRecordFrame frame([](std::vector<std::uint8_t>) {});
    ASSERT_LE(frame.width(), screen.width()) << language;
    EXPECT_TRUE(screen.contains(frame.geometry())) << language;
    const QRect close(frame.m_pClose->mapTo(&frame, QPoint(0, 0)) + frame.geometry().topLeft(),
                      frame.m_pClose->size());
    EXPECT_TRUE(screen.contains(close)) << language;
  }
  ASSERT_TRUE(SetInterfaceLanguage(QStringLiteral("zh")));
}
