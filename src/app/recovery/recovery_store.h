// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Recovery files: what a running editor keeps of its changed documents so that a crash, a kill
// or a power cut loses at most the last interval of work.
//
// Each running editor has a folder of its own under the user's state folder
// ($XDG_STATE_HOME, else ~/.local/state)/ludra-torvane/recovery/, holding a lock file with its
// process id, and per changed document a GIF with everything the document holds and a small
// JSON file (original path, title, whether it was ever saved, selected frames, time, the
// frames' true offsets, which a GIF cannot hold when negative). A folder whose lock no live
// process holds is left over from an editor that died; the next editor to start offers it.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "gif/gif_extensions.h"
#include "platform/memory/global_memory.h"
#include "platform/wintypes.h"

class CGifViewerDoc;
class QLockFile;

// A copy of a document taken on the window thread and written on a worker: it owns its images.
struct RecoverySnapshot {
  struct Frame {
    HDIB hDIB = nullptr;
    LONG nLeft = 0;
    LONG nTop = 0;
    LONG nDelay = 0;
    LONG nDisposal = 0;
    int nTransIndex = -1;
    bool bInterlaced = false;
    GIFEXTENSIONLIST extensions;
  };
  std::vector<Frame> frames;
  LONG nScreenWidth = 0;
  LONG nScreenHeight = 0;
  int nLoopValue = -1;
  LONG nAspect = 0;
  GIFEXTENSIONLIST trailing;
  QString path;  // empty: never saved
  QString title;
  std::vector<int> selected;
  QDateTime time;

  RecoverySnapshot() = default;
  ~RecoverySnapshot();
  RecoverySnapshot(const RecoverySnapshot&) = delete;
  RecoverySnapshot& operator=(const RecoverySnapshot&) = delete;
};

// Null when an image copy cannot be had (the next round tries again).
std::unique_ptr<RecoverySnapshot> TakeRecoverySnapshot(const CGifViewerDoc& doc,
                                                       std::vector<int> selected);

// The folder every editor's recovery folder lives in.
QString RecoveryRoot();

// The folder of this running editor, made on the first write. Not thread-safe: the recovery
// manager calls it from its one worker thread only, apart from construction.
class CRecoveryFolder {
 public:
  explicit CRecoveryFolder(QString root = RecoveryRoot());
  ~CRecoveryFolder();

  // Writes document id's GIF and then its JSON, each through the safe writer. False when the
  // folder or a file cannot be written.
  bool Write(int id, const RecoverySnapshot& snapshot);
  void Remove(int id);
  // Removes every file and the folder itself (a clean exit).
  void RemoveAll();
  const QString& Path() const { return m_path; }

 private:
  bool Ensure();
  QString m_root;
  QString m_path;
  std::unique_ptr<QLockFile> m_lock;
};

// One document found in a folder left by an editor that died.
struct RecoveredDocument {
  QString gifPath;
  QString path;  // where Ctrl+S writes; empty when it was never saved
  QString title;
  QDateTime time;
  std::vector<int> selected;
  std::vector<POINT> offsets;
};

// The folders of editors that died, each locked for this process while it is looked at, so
// that two editors starting at once never both take them.
class CRecoveryClaim {
 public:
  explicit CRecoveryClaim(const QString& root = RecoveryRoot());
  ~CRecoveryClaim();

  const std::vector<RecoveredDocument>& Documents() const { return m_docs; }
  // Files that could not be read, to be reported; they are dropped with the folders.
  const QStringList& Damaged() const { return m_damaged; }
  // Deletes the claimed folders with everything in them.
  void Discard();

 private:
  struct Folder;
  std::vector<std::unique_ptr<Folder>> m_folders;
  std::vector<RecoveredDocument> m_docs;
  QStringList m_damaged;
};
