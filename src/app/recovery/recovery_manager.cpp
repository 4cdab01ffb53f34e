// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/recovery/recovery_manager.h"

#include <algorithm>

#include "model/gif_viewer_doc.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/profile.h"

namespace {
// Takes snapshots of changed documents on a timer and leaves the file work to one worker thread,
// so editing need not wait for the disk. WriteChanged makes the snapshots and Queue hands them as
// jobs to Run, which carries them out in order on m_folder. m_mutex guards the job queue and
// m_busy; m_tracked stays outside that lock because the jobs queued here capture ids and snapshots
// instead of reading it.
const QString kSettingsSection = QStringLiteral("Settings");
const QString kIntervalEntry = QStringLiteral("RecoveryInterval");
}  // namespace

int GetRecoveryIntervalSetting() {
  // Clamping on reading as well as on writing covers a profile edited by hand: -5 becomes 0, which
  // switches recovery off.
  return std::clamp(GetProfileInt(kSettingsSection, kIntervalEntry, kDefaultRecoveryInterval), 0,
                    kMaxRecoveryInterval);
}

void SetRecoveryIntervalSetting(int seconds) {
  WriteProfileInt(kSettingsSection, kIntervalEntry, std::clamp(seconds, 0, kMaxRecoveryInterval));
}

CRecoveryManager::CRecoveryManager(CMultiDocTemplate* pTemplate, SelectionOf selection,
                                   QString root)
    : m_pTemplate(pTemplate), m_selectionOf(std::move(selection)), m_folder(std::move(root)) {
  connect(&m_timer, &QTimer::timeout, this, &CRecoveryManager::WriteChanged);
  m_worker = std::jthread([this](std::stop_token stop) { Run(stop); });
}

CRecoveryManager::~CRecoveryManager() {
  // Draining the queue first lets pending writes and removals finish; the stop request then ends a
  // worker waiting for more.
  WaitIdle();
  m_worker.request_stop();
  m_wake.notify_all();
  m_worker.join();
}

void CRecoveryManager::SetInterval(int seconds) {
  m_nInterval = std::clamp(seconds, 0, kMaxRecoveryInterval);
  if (m_nInterval == 0) {
    m_timer.stop();
    // Switched off: nothing may be left to be offered later.
    for (auto& [doc, tracked] : m_tracked) tracked.written = 0;
    Queue([](CRecoveryFolder& folder) { folder.RemoveAll(); });
  } else {
    m_timer.start(m_nInterval * 1000);
  }
}

int CRecoveryManager::IdOf(CDocument* doc) {
  // An existing entry is kept, so a document has one id until it closes. With m_nNextId at 5, a
  // new document gets 5 and the next new one 6.
  auto [it, added] = m_tracked.try_emplace(doc, Tracked{m_nNextId, 0});
  if (added) ++m_nNextId;
  return it->second.id;
}

void CRecoveryManager::WriteChanged() {
  for (CDocument* doc : m_pTemplate->GetDocuments()) {
    auto* gif = dynamic_cast<CGifViewerDoc*>(doc);
    if (!gif || !doc->IsModified() || gif->GetFrameCount() == 0) continue;
    const int id = IdOf(doc);
    Tracked& tracked = m_tracked[doc];
    if (tracked.written == doc->GetChangeCount()) continue;
    std::shared_ptr<RecoverySnapshot> snapshot =
        TakeRecoverySnapshot(*gif, m_selectionOf ? m_selectionOf(doc) : std::vector<int>{});
    if (!snapshot) continue;  // short of memory now; the next round tries again
    tracked.written = doc->GetChangeCount();
    Queue([id, snapshot](CRecoveryFolder& folder) { folder.Write(id, *snapshot); });
  }
}

void CRecoveryManager::OnDocumentEvent(CDocument* doc, bool closing) {
  auto it = m_tracked.find(doc);
  if (it == m_tracked.end()) return;
  const int id = it->second.id;
  if (closing) {
    m_tracked.erase(it);
  } else {
    it->second.written = 0;
  }
  // Jobs run in queue order, so this removal comes after any write of the same id queued earlier.
  Queue([id](CRecoveryFolder& folder) { folder.Remove(id); });
}

void CRecoveryManager::AfterQueuedWork(std::function<void()> job) {
  Queue([job = std::move(job)](CRecoveryFolder&) { job(); });
}

void CRecoveryManager::Finish() {
  m_timer.stop();
  m_tracked.clear();
  Queue([](CRecoveryFolder& folder) { folder.RemoveAll(); });
  WaitIdle();
}

QString CRecoveryManager::FolderPath() {
  WaitIdle();
  return m_folder.Path();
}

void CRecoveryManager::Queue(std::function<void(CRecoveryFolder&)> job) {
  {
    std::lock_guard lock(m_mutex);
    m_jobs.push_back(std::move(job));
  }
  m_wake.notify_one();
}

void CRecoveryManager::WaitIdle() {
  std::unique_lock lock(m_mutex);
  // The last job has already left the queue while it runs, hence m_busy. A job must not call this,
  // as it would wait for itself.
  m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

void CRecoveryManager::Run(std::stop_token stop) {
  std::unique_lock lock(m_mutex);
  while (true) {
    m_wake.wait(lock, stop, [this] { return !m_jobs.empty(); });
    if (m_jobs.empty()) return;  // stopped
    auto job = std::move(m_jobs.front());
    m_jobs.pop_front();
    m_busy = true;
    // The lock is released during the job so that Queue does not block behind a slow write.
    lock.unlock();
    job(m_folder);
    lock.lock();
    m_busy = false;
    if (m_jobs.empty()) m_idle.notify_all();
  }
}
