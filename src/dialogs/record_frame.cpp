// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/record_frame.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <chrono>

#include "dialogs/logic/record_frame_core.h"
#include "platform/ui/long_work_dlg.h"
#include "platform/ui/strings.h"
#include "res/string_ids.h"

namespace {
// The ring around the recorded middle: wide enough to grab, outside what is recorded.
constexpr int kBorder = 6;
// The reach of a corner along the ring, shared by the hit test and the painted marks so that both
// agree.
constexpr int kCorner = 20;
constexpr int kMinHole = 16;
// One timer drives the countdown, the elapsed time and the check whether the recording thread has
// ended.
constexpr int kTickMs = 100;

using Clock = std::chrono::steady_clock;
}  // namespace

CRecordFrame::CRecordFrame(Finished finished, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_finished(std::move(finished)) {
  m_texts.Title(this, QT_TR_NOOP("录制屏幕"));
  // Needed for the cursor shape to change over the ring before a button is pressed.
  setMouseTracking(true);
  auto* bar = new QWidget(this);
  // Bar() finds the widget by this name, so the two strings must match.
  bar->setObjectName(QStringLiteral("bar"));
  bar->setAutoFillBackground(true);
  auto* layout = new QHBoxLayout(bar);
  layout->setContentsMargins(6, 4, 6, 4);
  layout->addWidget(m_texts.Text(new QLabel(bar), QT_TR_NOOP("帧/秒:")));
  m_pFps = new QSpinBox(bar);
  m_pFps->setRange(kMinRecordFps, kMaxRecordFps);
  m_pFps->setValue(10);
  layout->addWidget(m_pFps);
  m_pPointer = m_texts.Text(new QCheckBox(bar), QT_TR_NOOP("鼠标指针"));
  layout->addWidget(m_pPointer);
  m_pSnap = m_texts.Text(new QCheckBox(bar), QT_TR_NOOP("吸附窗口"));
  m_texts.ToolTip(m_pSnap, QT_TR_NOOP("拖动框架后，框架对齐鼠标下的窗口"));
  layout->addWidget(m_pSnap);
  m_pSize = new QLabel(bar);
  layout->addWidget(m_pSize);
  m_pTimer = new QLabel(bar);
  // Reserves room for the full time, so the bar does not widen as digits are added.
  m_pTimer->setMinimumWidth(m_pTimer->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")));
  layout->addWidget(m_pTimer);
  layout->addStretch(1);
  m_pStart = m_texts.Text(new QPushButton(bar), QT_TR_NOOP("开始"));
  // Its text depends on the state, so UpdateControls sets it instead of m_texts.
  m_pPause = new QPushButton(bar);
  m_pStop = m_texts.Text(new QPushButton(bar), QT_TR_NOOP("停止"));
  m_pClose = m_texts.Text(new QPushButton(bar), QT_TR_NOOP("关闭"));
  for (QPushButton* b : {m_pStart, m_pPause, m_pStop, m_pClose}) layout->addWidget(b);
  connect(m_pStart, &QPushButton::clicked, this, &CRecordFrame::OnStart);
  connect(m_pPause, &QPushButton::clicked, this, &CRecordFrame::OnPause);
  connect(m_pStop, &QPushButton::clicked, this, &CRecordFrame::OnStop);
  connect(m_pClose, &QPushButton::clicked, this, &QWidget::close);
  m_pTicker = new QTimer(this);
  m_pTicker->setInterval(kTickMs);
  connect(m_pTicker, &QTimer::timeout, this, &CRecordFrame::OnTick);

  // The texts first: the bar is made as wide as they need.
  UpdateControls();
  // A first place: the middle of the screen the pointer is on.
  QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
  // A 1920 x 1080 area gives 640 x 360; a 600 x 400 area gives 576 x 200, leaving room for the
  // ring on both sides.
  const int w = std::min(640, area.width() - 4 * kBorder);
  const int h = std::min(360, area.height() / 2);
  CaptureRect first{area.center().x() - w / 2, area.center().y() - h / 2, w, h};
  SetHole(first);
  // A bar wider than the ring centres the whole frame instead, so the bar's end is on screen.
  if (width() > w + 2 * kBorder) {
    // The window starts kBorder to the left of the middle, hence the added border. With the area's
    // centre at 959 and a window 800 wide, x is 565 and the window starts at 559. The max keeps
    // the left end on screen when the bar is wider than the area.
    first.x = std::max(area.left() + kBorder, area.center().x() - width() / 2 + kBorder);
    SetHole(first);
  }
}

// The worker uses m_source, m_encoder and m_control, so it must have ended before they are
// destroyed. It takes no stop token, so the flag has to be set before the join; otherwise the join
// could wait for as long as the recording runs.
CRecordFrame::~CRecordFrame() {
  m_control.stop = true;
  if (m_thread.joinable()) m_thread.join();
}

QWidget* CRecordFrame::Bar() const {
  return findChild<QWidget*>(QStringLiteral("bar"));
}

// The recorded middle in window coordinates, while m_hole holds it in screen coordinates. With the
// bar above and 34 high, the middle starts at y = 40; with the bar below, at 6.
QRect CRecordFrame::HoleRect() const {
  const int top = m_barAbove ? Bar()->sizeHint().height() + kBorder : kBorder;
  return QRect(kBorder, top, m_hole.width, m_hole.height);
}

CaptureRect CRecordFrame::Hole() const {
  return m_hole;
}

// Places the whole window around the wanted middle. Every change of position or size goes through
// here, so the minimum size, the bar's side and the mask stay consistent. The middle may come out
// smaller in height than asked for.
void CRecordFrame::SetHole(const CaptureRect& wanted) {
  CaptureRect hole = wanted;
  hole.width = std::max(hole.width, kMinHole);
  hole.height = std::max(hole.height, kMinHole);
  QWidget* bar = Bar();
  // Set before the size hint is read, because this text counts towards the bar's width.
  m_pSize->setText(QStringLiteral("%1 × %2").arg(hole.width).arg(hole.height));
  const QSize barSize = bar->sizeHint();
  // The bar goes below the frame, above it where the screen ends first; where it fits neither
  // way the middle gives up the room, since the bar must never be recorded.
  QScreen* screen = QGuiApplication::screenAt(QPoint(hole.x + hole.width / 2, hole.y));
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->geometry() : QRect(0, 0, 1 << 15, 1 << 15);
  const int need = barSize.height() + kBorder;
  m_barAbove = false;
  // With a screen 1080 high and a bar 34 high, need is 40. A middle at y = 600 and 460 high would
  // end at 1100 with the bar, so the bar goes above. One at y = 20 and 1060 high has no room above
  // either and shrinks to 1020.
  if (hole.y + hole.height + need > area.bottom() + 1) {
    if (hole.y - need >= area.top())
      m_barAbove = true;
    else
      hole.height = std::max(kMinHole, area.bottom() + 1 - need - hole.y);
  }
  // Stored before setGeometry, whose resize event calls UpdateShape, which reads m_hole through
  // HoleRect.
  m_hole = hole;
  const int width = std::max(hole.width + 2 * kBorder, barSize.width());
  const int height = hole.height + 2 * kBorder + barSize.height();
  // The window's top moves with the bar's side so that the middle stays at hole.y on the screen;
  // HoleRect uses the matching offset.
  const int top = m_barAbove ? hole.y - kBorder - barSize.height() : hole.y - kBorder;
  setGeometry(hole.x - kBorder, top, width, height);
  bar->setGeometry(0, m_barAbove ? 0 : hole.height + 2 * kBorder, width, barSize.height());
  // A pure move sends no resize event, yet the bar may have changed sides, so the mask is renewed
  // here in any case.
  UpdateShape();
  update();
}

void CRecordFrame::UpdateShape() {
  // The middle is no part of the window: what lies under it shows and takes the clicks.
  // Only the ring and the bar belong to it: where the bar is wider than the ring, the rest of
  // the window's rectangle is see-through too.
  const QRect hole = HoleRect();
  const QRegion ring =
      QRegion(hole.adjusted(-kBorder, -kBorder, kBorder, kBorder)).subtracted(hole);
  setMask(ring.united(Bar()->geometry()));
}

void CRecordFrame::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  UpdateShape();
}

void CRecordFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const bool live = m_state == State::kRecording || m_state == State::kCountdown;
  const QColor ring = live ? QColor(220, 30, 30) : QColor(40, 120, 220);
  const QRect hole = HoleRect();
  // Fills the middle as well; the mask cuts it out again.
  painter.fillRect(hole.adjusted(-kBorder, -kBorder, kBorder, kBorder), ring);
  // Corner marks show where a drag resizes two sides at once.
  painter.fillRect(hole.left() - kBorder, hole.top() - kBorder, kCorner, kBorder, ring.darker());
  // QRect::right() is the last pixel inside, hence the + 1. For a middle from x = 6, 100 wide,
  // right() is 105, so the mark covers 92 to 111 and ends flush with the ring.
  painter.fillRect(hole.right() + kBorder - kCorner + 1, hole.bottom() + 1, kCorner, kBorder,
                   ring.darker());
}

// The area can be dragged only while idle, because the source and the encoder are made for one
// fixed size.
void CRecordFrame::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || m_state != State::kIdle) return;
  const QRect h = HoleRect();
  const QPoint p = event->position().toPoint();
  m_drag = RecordFrameHit({h.x(), h.y(), h.width(), h.height()}, kBorder, kCorner, p.x(), p.y());
  // Global coordinates, since the window itself moves during the drag and local ones would move
  // with it.
  m_dragStart = event->globalPosition().toPoint();
  m_dragHole = m_hole;
}

void CRecordFrame::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (!m_drag) {
    const QRect h = HoleRect();
    const unsigned hit =
        RecordFrameHit({h.x(), h.y(), h.width(), h.height()}, kBorder, kCorner, p.x(), p.y());
    const bool horizontal = hit & (kRecordEdgeLeft | kRecordEdgeRight);
    const bool vertical = hit & (kRecordEdgeTop | kRecordEdgeBottom);
    // Top-left and bottom-right corners resize along the falling diagonal.
    const bool falling = ((hit & kRecordEdgeLeft) != 0) == ((hit & kRecordEdgeTop) != 0);
    setCursor(hit == kRecordMove       ? Qt::SizeAllCursor
              : horizontal && vertical ? (falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor)
              : horizontal             ? Qt::SizeHorCursor
              : vertical               ? Qt::SizeVerCursor
                                       : Qt::ArrowCursor);
    return;
  }
  // The distance is measured from the start of the drag and applied to the middle as it was then,
  // so limits applied on the way do not add up.
  const QPoint d = event->globalPosition().toPoint() - m_dragStart;
  if (m_drag == kRecordMove)
    SetHole({m_dragHole.x + d.x(), m_dragHole.y + d.y(), m_dragHole.width, m_dragHole.height});
  else
    SetHole(ResizeRecordHole(m_dragHole, m_drag, d.x(), d.y(), kMinHole));
}

void CRecordFrame::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !m_drag) return;
  // Read before m_drag is cleared. Snapping follows a move but not a resize, which would lose the
  // size just chosen.
  const bool moved = m_drag == kRecordMove;
  m_drag = 0;
  if (moved && m_pSnap->isChecked()) SnapToWindowUnderPointer();
}

void CRecordFrame::SnapToWindowUnderPointer() {
  // Only an X server can be asked which window lies where.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  const QPoint at = QCursor::pos();
  // The frame itself lies under the pointer right after a drag, so its own window id goes into the
  // search.
  const std::uint32_t self = static_cast<std::uint32_t>(winId());
  CaptureRect found;
  const qreal scale = devicePixelRatioF();
  // The search works in device pixels and SetHole in scaled ones. At scale 2 the pointer at 300 is
  // looked up at 600, and a window found 1000 wide becomes 500.
  if (!FindWindowAt(std::string(), qRound(at.x() * scale), qRound(at.y() * scale), &self, 1,
                    &found))
    return;
  if (scale != 1)
    found = {qRound(found.x / scale), qRound(found.y / scale), qRound(found.width / scale),
             qRound(found.height / scale)};
  SetHole(found);
}

void CRecordFrame::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Goes through closeEvent, so Escape cannot close the window while a recording is being
    // finished.
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void CRecordFrame::closeEvent(QCloseEvent* event) {
  // Closing while recording throws the recording away; while it is being finished, it waits.
  if (m_state == State::kFinishing) {
    event->ignore();
    return;
  }
  m_control.stop = true;
  QWidget::closeEvent(event);
}

void CRecordFrame::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) {
    m_texts.Retranslate();
    // The pause button's text is not registered with m_texts and is renewed here.
    UpdateControls();
  }
  QWidget::changeEvent(event);
}

// Brings the controls in line with m_state and must follow each change of it. The settings are
// open only when idle, pausing needs a running or paused recording, and stopping also works during
// the countdown.
void CRecordFrame::UpdateControls() {
  const bool idle = m_state == State::kIdle;
  const bool running = m_state == State::kRecording || m_state == State::kPaused;
  m_pFps->setEnabled(idle);
  m_pPointer->setEnabled(idle);
  m_pSnap->setEnabled(idle);
  m_pStart->setEnabled(idle);
  m_pPause->setEnabled(running);
  m_pStop->setEnabled(running || m_state == State::kCountdown);
  m_pClose->setEnabled(m_state != State::kFinishing);
  m_pPause->setText(m_state == State::kPaused ? tr("继续") : tr("暂停"));
  if (m_state == State::kCountdown)
    m_pTimer->setText(QString::number(m_countdownLeft));
  else
    m_pTimer->setText(QString::fromStdString(FormatRecordTime(m_recordedUs.load())));
  // A longer text (继续 for 暂停, another language) widens the bar; the middle stays where it is.
  if (m_hole.width > 0 && Bar()->sizeHint().width() > Bar()->width()) SetHole(m_hole);
  // The ring's colour depends on the state too.
  update();
}

void CRecordFrame::OnStart() {
  if (m_state != State::kIdle) return;
  m_countdownLeft = m_countdownSeconds;
  // A fixed end time keeps the countdown right when ticks come late; counting ticks would stretch
  // it.
  m_countdownEnd = Clock::now() + std::chrono::seconds(m_countdownSeconds);
  m_state = State::kCountdown;
  m_pTicker->start();
  UpdateControls();
  // With no countdown the recording starts at once, without waiting for the first tick.
  if (m_countdownSeconds <= 0) BeginRecording();
}

void CRecordFrame::OnTick() {
  if (m_state == State::kCountdown) {
    const auto left = m_countdownEnd - Clock::now();
    if (left <= Clock::duration::zero()) {
      BeginRecording();
      return;
    }
    // Rounds up, so 2.3 seconds left shows 3, and 1 stays until the time is over.
    m_countdownLeft = static_cast<int>(std::chrono::ceil<std::chrono::seconds>(left).count());
    UpdateControls();
    return;
  }
  if (m_state == State::kRecording || m_state == State::kPaused || m_state == State::kFinishing) {
    m_pTimer->setText(QString::fromStdString(FormatRecordTime(m_recordedUs.load())));
    // The recording can also end by itself, while running or paused, so the flag is checked in
    // these states and not just after a stop.
    if (m_threadDone.load()) EndRecording();
  }
}

void CRecordFrame::BeginRecording() {
  CaptureRequest request;
  request.kind = CaptureRequest::Kind::kRegion;
  request.region = m_hole;
  request.pointer = m_pPointer->isChecked();
  // The screen counts device pixels; the window, scaled ones.
  const qreal scale = devicePixelRatioF();
  if (scale != 1) {
    request.region = {qRound(m_hole.x * scale), qRound(m_hole.y * scale),
                      qRound(m_hole.width * scale), qRound(m_hole.height * scale)};
  }
  CaptureOpenResult opened = OpenScreenSource(request);
  if (!opened.source) {
    // The state and the timer are reset before the message box, whose event loop would otherwise
    // let OnTick see an expired countdown and try to open the source again.
    m_state = State::kIdle;
    m_pTicker->stop();
    UpdateControls();
    QMessageBox::warning(this, LoadStringText(IDR_MAINFRAME),
                         tr("无法录制屏幕：%1").arg(QString::fromStdString(opened.error)));
    return;
  }
  m_source = std::move(opened.source);
  // Takes the size from the opened source rather than from the request, so the encoder matches the
  // source.
  const CaptureRect rect = m_source->Rect();
  m_encoder = std::make_unique<CRecordingEncoder>(rect.width, rect.height);
  // The flags keep their values from an earlier run or a close; a leftover stop or done flag would
  // end this recording at once. They must be reset before the thread starts.
  m_control.stop = false;
  m_control.pause = false;
  m_threadDone = false;
  m_recordedUs = 0;
  RecordOptions options;
  options.fps = m_pFps->value();
  m_state = State::kRecording;
  // The options are copied into the thread, so the controls are not touched from it. m_stats is
  // written before m_threadDone is set, and EndRecording joins before it reads them.
  m_thread = std::jthread([this, options] {
    m_stats = RecordScreen(*m_source, *m_encoder, options, m_control,
                           [this](std::int64_t us) { m_recordedUs = us; });
    m_threadDone = true;
  });
  UpdateControls();
}

// Switches between recording and paused. The thread keeps running and sees just the flag.
void CRecordFrame::OnPause() {
  if (m_state == State::kRecording) {
    m_control.pause = true;
    m_state = State::kPaused;
  } else if (m_state == State::kPaused) {
    m_control.pause = false;
    m_state = State::kRecording;
  }
  UpdateControls();
}

void CRecordFrame::OnStop() {
  // Nothing has been opened during the countdown, so going back to idle is enough.
  if (m_state == State::kCountdown) {
    m_state = State::kIdle;
    m_pTicker->stop();
    UpdateControls();
    return;
  }
  if (m_state != State::kRecording && m_state != State::kPaused) return;
  // Only asks the thread to end and does not wait for it, so the window keeps responding. The
  // timer must keep running, because OnTick notices the end and calls EndRecording.
  m_control.stop = true;
  m_state = State::kFinishing;
  UpdateControls();
}

void CRecordFrame::EndRecording() {
  // Comes first because m_threadDone stays set: the event loops of the boxes below would let
  // another tick enter this method again.
  m_pTicker->stop();
  if (m_thread.joinable()) m_thread.join();
  // When the recording ended by itself the state is still recording or paused. From here on
  // closeEvent refuses, so the window stays while its encoder is in use.
  m_state = State::kFinishing;
  UpdateControls();
  if (m_stats.end == RecordStats::End::kBudget)
    QMessageBox::information(this, LoadStringText(IDR_MAINFRAME),
                             tr("内存预算已用尽，录制已停止；已录制的部分会保留。"));
  else if (m_stats.end == RecordStats::End::kGrabFailed)
    QMessageBox::warning(this, LoadStringText(IDR_MAINFRAME),
                         tr("屏幕不再提供画面，录制已停止；已录制的部分会保留。"));
  std::vector<std::uint8_t> gif;
  bool made = false;
  // Without a single frame there is nothing to encode, and the window closes without calling
  // m_finished.
  if (m_encoder && m_encoder->FrameCount() > 0) {
    // The kept frames are final; the optimiser only reads them while the window waits.
    const LongWorkOutcome run = RunLongWork(this, tr("正在生成录制的动画…"),
                                            [&](const WorkProgress&, std::stop_token stop) {
                                              made = m_encoder->ToGif(&gif);
                                              return !stop.stop_requested();
                                            });
    // Only a completed run counts, so a cancelled one is dropped even if ToGif had already
    // succeeded. The warning is for failures; cancelling stays silent.
    if (run != LongWorkOutcome::kDone) made = false;
    if (run == LongWorkOutcome::kFailed || (run == LongWorkOutcome::kDone && !made))
      QMessageBox::warning(this, LoadStringText(IDR_MAINFRAME), tr("无法生成录制的动画。"));
  }
  // Must come before close(), which closeEvent refuses while the state is kFinishing.
  m_state = State::kIdle;
  m_source.reset();
  m_encoder.reset();
  // The frame leaves the screen before the callback runs, so it does not stay on top of whatever
  // that shows. The callback receives the finished data by move.
  hide();
  if (made && m_finished) m_finished(std::move(gif));
  close();
}
