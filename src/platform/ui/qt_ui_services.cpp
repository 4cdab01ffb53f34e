// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/qt_ui_services.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/framework/std_ids.h"
#include "platform/ui/long_work_dlg.h"
#include "platform/ui/strings.h"

namespace {

// Room a title bar takes besides its text: the window icon, three buttons and the margins.
constexpr int kTitleBarAllowance = 130;

// A box sized to a short text would cut its caption down to "Lu…e 2".
void FitCaption(QMessageBox& box) {
  // Relies on QMessageBox laying itself out in a grid; with any other layout the box keeps its own
  // width.
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid) return;
  QFont title = box.font();
  title.setBold(true);  // window managers mostly draw captions bold
  const int width = QFontMetrics(title).horizontalAdvance(box.windowTitle()) + kTitleBarAllowance;
  // A spacer of no height in a new last row, spanning all columns, forces the minimum width
  // without moving the text or buttons. A caption 150 pixels wide asks for 150 + 130 = 280.
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                grid->rowCount(), 0, 1, grid->columnCount());
}

// The QPointer turns null when the widget is deleted, so a document window closed in the meantime
// is not used as an anchor.
QPointer<QWidget> g_anchor;

}  // namespace

// Anchors nest: each one remembers the one before and puts it back, so they must be destroyed in
// reverse order of creation, as scoped locals are.
CMessageBoxAnchor::CMessageBoxAnchor(QWidget* anchor) : m_pPrevious(g_anchor) {
  g_anchor = anchor;
}

CMessageBoxAnchor::~CMessageBoxAnchor() {
  g_anchor = m_pPrevious;
}

int ShowMessageBox(const QString& text, UINT nType) {
  // A hidden or deleted anchor counts as none; the box then belongs to the active window and Qt
  // chooses its place.
  QWidget* anchor = g_anchor && g_anchor->isVisible() ? g_anchor.data() : nullptr;
  QMessageBox box(anchor ? anchor->window() : QApplication::activeWindow());
  box.setWindowTitle(LoadStringText(AFX_IDS_APP_TITLE));
  // Texts may carry file names; a name that looks like markup must show as it is.
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  switch (nType & MB_ICONMASK) {
    case MB_ICONHAND:
      box.setIcon(QMessageBox::Critical);
      break;
    case MB_ICONQUESTION:
      box.setIcon(QMessageBox::Question);
      break;
    case MB_ICONEXCLAMATION:
      box.setIcon(QMessageBox::Warning);
      break;
    case MB_ICONASTERISK:
      box.setIcon(QMessageBox::Information);
      break;
    default:
      // A box without its own icon still tells questions from notices.
      box.setIcon((nType & MB_TYPEMASK) == MB_OK ? QMessageBox::Warning : QMessageBox::Question);
      break;
  }
  switch (nType & MB_TYPEMASK) {
    case MB_OKCANCEL:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    case MB_YESNOCANCEL:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
    case MB_YESNO:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
    // Covers MB_OK and also the types without a case above, which get a lone OK button.
    default:
      box.setStandardButtons(QMessageBox::Ok);
      break;
  }
  // Has to follow the window title, whose width it measures, and precede the sizeHint below, so
  // that the centring uses the widened box.
  FitCaption(box);
  if (anchor) {
    // A moved dialog keeps its place when shown.
    QRect place(QPoint(), box.sizeHint());
    // The anchor's centre is converted to screen coordinates since the box is a top-level window.
    // With the centre at (500, 400), a box of about 300 by 200 starts near (350, 300).
    place.moveCenter(anchor->mapToGlobal(anchor->rect().center()));
    box.move(place.topLeft());
  }
  // A wait cursor left over from the operation that failed must not hide the pointer.
  const bool waiting = QApplication::overrideCursor() != nullptr;
  // Override cursors form a stack, so the arrow is pushed over the wait cursor and popped after
  // exec, leaving the caller's wait cursor in force again.
  if (waiting) QApplication::setOverrideCursor(Qt::ArrowCursor);
  const int button = box.exec();
  if (waiting) QApplication::restoreOverrideCursor();
  switch (button) {
    case QMessageBox::Yes:
      return IDYES;
    case QMessageBox::No:
      return IDNO;
    case QMessageBox::Cancel:
      return IDCANCEL;
    default:
      // Closing a Yes/No box with Escape means No; any other box reports its safe button.
      if ((nType & MB_TYPEMASK) == MB_YESNO) return IDNO;
      return (nType & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
  }
}

// Installs itself as the current services and keeps the one it replaced for the destructor, so
// nested instances must go in reverse order.
CQtUiServices::CQtUiServices() : m_pPrevious(SetUiServices(this)) {}

// Wait cursors still open are popped first, as the application's cursor stack would otherwise keep
// them after this object is gone.
CQtUiServices::~CQtUiServices() {
  while (m_nWaitDepth > 0) EndWaitCursor();
  SetUiServices(m_pPrevious);
}

int CQtUiServices::MessageBox(const std::string& text, UINT nType, UINT) {
  return ShowMessageBox(QString::fromStdString(text), nType);
}

// pChoice must not be null: it carries the preselected index in and the chosen one out, and is
// written only when the answer is Yes.
int ShowChoiceBox(const QString& text, const QString& label, const QStringList& choices,
                  int* pChoice) {
  QWidget* anchor = g_anchor && g_anchor->isVisible() ? g_anchor.data() : nullptr;
  QDialog box(anchor ? anchor->window() : QApplication::activeWindow());
  box.setObjectName(QStringLiteral("choiceBox"));
  box.setWindowTitle(LoadStringText(AFX_IDS_APP_TITLE));
  auto* layout = new QVBoxLayout(&box);
  auto* top = new QHBoxLayout;
  auto* icon = new QLabel(&box);
  const int side = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
  icon->setPixmap(box.style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(side, side));
  icon->setAlignment(Qt::AlignTop);
  top->addWidget(icon);
  auto* message = new QLabel(text, &box);
  message->setTextFormat(Qt::PlainText);
  message->setWordWrap(true);
  // As wide as a message box would make it, so a short sentence is not broken mid-line.
  message->setMinimumWidth(message->fontMetrics().averageCharWidth() * 48);
  top->addWidget(message, 1);
  layout->addLayout(top);
  auto* row = new QHBoxLayout;
  auto* caption = new QLabel(label, &box);
  auto* combo = new QComboBox(&box);
  combo->setObjectName(QStringLiteral("choice"));
  combo->addItems(choices);
  // An index outside the list is ignored and leaves the combo box on its own initial item; with
  // three choices, 0 to 2 are accepted.
  if (*pChoice >= 0 && *pChoice < choices.size()) combo->setCurrentIndex(*pChoice);
  caption->setBuddy(combo);
  row->addStretch(1);
  row->addWidget(caption);
  row->addWidget(combo);
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, &box);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
  layout->addWidget(buttons);
  const bool waiting = QApplication::overrideCursor() != nullptr;
  if (waiting) QApplication::setOverrideCursor(Qt::ArrowCursor);
  const int result = box.exec();
  if (waiting) QApplication::restoreOverrideCursor();
  if (result != QDialog::Accepted) return IDNO;  // Escape and the close button mean No
  *pChoice = combo->currentIndex();
  return IDYES;
}

int CQtUiServices::AskWithChoice(const std::string& text, UINT, const std::string& label,
                                 const std::vector<std::string>& choices, int* pChoice) {
  QStringList items;
  for (const std::string& c : choices) items << QString::fromStdString(c);
  return ShowChoiceBox(QString::fromStdString(text), QString::fromStdString(label), items, pChoice);
}

void CQtUiServices::BeginWaitCursor() {
  ++m_nWaitDepth;
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CQtUiServices::EndWaitCursor() {
  // An unmatched call is ignored, because popping here could remove an override cursor that
  // someone else had set.
  if (m_nWaitDepth == 0) return;
  --m_nWaitDepth;
  QApplication::restoreOverrideCursor();
}

BOOL CQtUiServices::SetTimer(CTimerTarget* target, UINT_PTR nIDEvent, UINT nElapse) {
  if (!target) return FALSE;
  // Each target gets one CTimerSet, made at its first timer, so two targets may use the same event
  // id. The callback holds the bare pointer, so a target must stay alive while its timers run.
  auto it = m_timers.find(target);
  if (it == m_timers.end())
    it = m_timers.emplace(target, CTimerSet([target](UINT id) { target->OnTimer(id); })).first;
  it->second.Set(static_cast<UINT>(nIDEvent), static_cast<int>(nElapse));
  return TRUE;
}

void CQtUiServices::KillTimer(CTimerTarget* target, UINT_PTR nIDEvent) {
  auto it = m_timers.find(target);
  // The id is narrowed to UINT just as in SetTimer, so both name the same timer. The target's set
  // stays in the map and serves its next SetTimer; an unknown target is ignored.
  if (it != m_timers.end()) it->second.Kill(static_cast<UINT>(nIDEvent));
}

LongWorkOutcome CQtUiServices::RunLongWork(const std::string& label, const LongWork& work) {
  QWidget* anchor = g_anchor && g_anchor->isVisible() ? g_anchor.data() : nullptr;
  // The leading :: is needed to reach the free function, since the member of the same name hides
  // it here.
  return ::RunLongWork(anchor, QString::fromStdString(label), work);
}
