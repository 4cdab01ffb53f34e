// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// 文件 → 录制屏幕…: a borderless frame whose middle is cut out of the window, so the user sees
// (and clicks) what lies under it and moves and resizes it over what to record. The bar below
// holds the rate, the snap switch, the size, the timer and 开始 / 暂停 / 停止. Only the middle is
// recorded, so the frame never shows in the recording. Recording runs on a thread of its own;
// the window only drives it.

#include <QPointer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "capture/record_loop.h"
#include "capture/screen_source.h"
#include "platform/ui/ui_texts.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;

class CRecordFrame : public QWidget {
  Q_OBJECT
 public:
  // finished receives the recording as GIF bytes (on the window's thread), once, after 停止 or
  // when the memory budget ended it; a frame closed before or without a recording gives none.
  using Finished = std::function<void(std::vector<std::uint8_t> gif)>;
  explicit CRecordFrame(Finished finished, QWidget* parent = nullptr);
  ~CRecordFrame() override;

  // The recorded middle, in screen pixels.
  CaptureRect Hole() const;
  void SetHole(const CaptureRect& hole);
  // The countdown's length (tests shorten it).
  void SetCountdown(int seconds) { m_countdownSeconds = seconds; }

  enum class State { kIdle, kCountdown, kRecording, kPaused, kFinishing };
  State GetState() const { return m_state; }

  QSpinBox* m_pFps;
  QCheckBox* m_pPointer;
  QCheckBox* m_pSnap;
  QLabel* m_pSize;
  QLabel* m_pTimer;
  QPushButton* m_pStart;
  QPushButton* m_pPause;
  QPushButton* m_pStop;
  QPushButton* m_pClose;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void OnStart();
  void OnPause();
  void OnStop();
  void OnTick();
  void BeginRecording();
  void EndRecording();
  void UpdateControls();
  void UpdateShape();
  void SnapToWindowUnderPointer();
  // The hole in the window's own coordinates.
  QRect HoleRect() const;
  QWidget* Bar() const;

  CUiTexts m_texts{this};
  Finished m_finished;
  State m_state = State::kIdle;
  int m_countdownSeconds = 3;
  int m_countdownLeft = 0;
  std::chrono::steady_clock::time_point m_countdownEnd;
  CaptureRect m_hole;
  bool m_barAbove = false;  // the screen ends below the frame
  QTimer* m_pTicker;

  // Dragging: which edges (or the whole frame), from where.
  unsigned m_drag = 0;
  QPoint m_dragStart;
  CaptureRect m_dragHole;

  std::unique_ptr<CScreenSource> m_source;
  std::unique_ptr<CRecordingEncoder> m_encoder;
  RecordControl m_control;
  RecordStats m_stats;
  std::atomic<std::int64_t> m_recordedUs{0};
  std::atomic<bool> m_threadDone{false};
  std::jthread m_thread;
};
