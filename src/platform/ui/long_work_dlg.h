// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Long work off the event loop: the work runs on a thread of its own (and the pool under it)
// while the windows keep repainting; after a short while a modal box shows the label, a
// progress bar and 取消. The call returns once the work has returned, so what the work refers
// to may live on the caller's stack.

#include <QDialog>
#include <QString>

#include "platform/thread/long_work.h"
#include "platform/ui/ui_texts.h"

class QLabel;
class QProgressBar;
class QPushButton;

// parent: the window the box belongs to (null: the active window).
LongWorkOutcome RunLongWork(QWidget* parent, const QString& label, const LongWork& work);

// How long work may run before its box shows: shorter work only shows the busy cursor.
constexpr int kLongWorkShowAfterMs = 400;

// The box itself; RunLongWork drives it.
class CLongWorkDlg : public QDialog {
  Q_OBJECT

 public:
  CLongWorkDlg(QWidget* parent, const QString& label);

  void SetProgress(std::int64_t done, std::int64_t total);
  bool CancelAsked() const { return m_bCancelAsked; }

 Q_SIGNALS:
  void cancelAsked();

 public Q_SLOTS:
  // Escape and the close box ask the work to stop; the box stays until the work has stopped.
  void reject() override;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  CUiTexts m_texts{this};
  QLabel* m_pLabel;
  QProgressBar* m_pBar;
  QPushButton* m_pCancel;
  bool m_bCancelAsked = false;
};
