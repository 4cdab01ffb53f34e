// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes recovery files of the changed documents every few seconds, off the window thread.
//
// Each round copies the documents that changed since their last recovery write (on the window
// thread, as the edits run there) and hands the copies to one worker thread, which writes them
// in the order given; removals (a document saved or closed) queue behind the writes, so they
// always win. A clean exit removes this editor's folder.

#include <QObject>
#include <QTimer>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "app/recovery/recovery_store.h"

class CDocument;
class CMultiDocTemplate;

// The setting: seconds between rounds, 0 for none.
int GetRecoveryIntervalSetting();
void SetRecoveryIntervalSetting(int seconds);
constexpr int kDefaultRecoveryInterval = 30;
constexpr int kMaxRecoveryInterval = 3600;

class CRecoveryManager : public QObject {
 public:
  using SelectionOf = std::function<std::vector<int>(CDocument*)>;

  CRecoveryManager(CMultiDocTemplate* pTemplate, SelectionOf selection,
                   QString root = RecoveryRoot());
  // Waits for the queued work; leaves the folder (only Finish removes it).
  ~CRecoveryManager() override;

  void SetInterval(int seconds);
  int Interval() const { return m_nInterval; }
  // One round now.
  void WriteChanged();
  // Runs job on the worker once everything queued before it is written.
  void AfterQueuedWork(std::function<void()> job);
  // Blocks until the worker has done everything queued so far.
  void WaitIdle();
  // A clean exit: removes every recovery file and this editor's folder.
  void Finish();
  // The folder this editor writes to; empty until the first write.
  QString FolderPath();

  // The template's document hook: saved or closing, its files go.
  void OnDocumentEvent(CDocument* doc, bool closing);

 private:
  void Queue(std::function<void(CRecoveryFolder&)> job);
  void Run(std::stop_token stop);
  int IdOf(CDocument* doc);

  CMultiDocTemplate* m_pTemplate;
  SelectionOf m_selectionOf;
  QTimer m_timer;
  int m_nInterval = 0;
  struct Tracked {
    int id;
    unsigned written;  // the change count last written, 0 for none
  };
  std::map<CDocument*, Tracked> m_tracked;
  int m_nNextId = 1;

  CRecoveryFolder m_folder;  // the worker's alone once it runs
  std::mutex m_mutex;
  std::condition_variable_any m_wake;
  std::condition_variable m_idle;
  std::deque<std::function<void(CRecoveryFolder&)>> m_jobs;
  bool m_busy = false;
  std::jthread m_worker;
};
