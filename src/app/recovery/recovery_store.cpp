// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/recovery/recovery_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <algorithm>
#include <memory>

#include "gif/gif_writer.h"
#include "model/gif_viewer_doc.h"
#include "platform/file/file.h"

namespace {

// Keeps copies of changed documents on disk, each as a GIF with a JSON file beside it, and reads
// back the pairs left by an editor that died. On the way out, TakeRecoverySnapshot copies the
// document, and CRecoveryFolder turns that copy into arrays for the GIF writer and then into JSON.
// On the way in, CRecoveryClaim walks the folders under the root and parses the JSON files in
// those it can lock. The lock file ties the two sides together: a writer holds it while its folder
// is in use, and a claim passes over a folder whose lock it cannot get.
constexpr int kFormatVersion = 1;
const QString kLockName = QStringLiteral("lock");
// The position fields of a GIF frame are unsigned 16-bit numbers, so Write clamps to this.
constexpr int kMaxOffset = 65535;

QString GifName(int id) {
  return QStringLiteral("document-%1.gif").arg(id);
}

QString JsonName(int id) {
  return QStringLiteral("document-%1.json").arg(id);
}

// True only once Commit has succeeded; a failed Create or Write returns before Commit is reached.
bool WriteBytes(const QString& path, const QByteArray& bytes) {
  CSafeFileWriter file;
  if (!file.Create(path.toStdString())) return false;
  return file.Write(bytes.constData(), static_cast<std::size_t>(bytes.size())) && file.Commit();
}

QByteArray ToJson(const RecoverySnapshot& s) {
  QJsonArray selected;
  for (int i : s.selected) selected.append(i);
  QJsonArray offsets;
  // One pair per frame, in frame order and not clamped, so entry n belongs to frame n of the GIF.
  // A frame at -5, 10 is kept as [-5, 10] here, while the GIF gets 0, 10.
  for (const RecoverySnapshot::Frame& f : s.frames)
    offsets.append(QJsonArray{static_cast<int>(f.nLeft), static_cast<int>(f.nTop)});
  QJsonObject o{{QStringLiteral("version"), kFormatVersion},
                {QStringLiteral("path"), s.path},
                {QStringLiteral("title"), s.title},
                {QStringLiteral("saved"), !s.path.isEmpty()},
                {QStringLiteral("selected"), selected},
                {QStringLiteral("offsets"), offsets},
                {QStringLiteral("time"), s.time.toString(Qt::ISODate)}};
  return QJsonDocument(o).toJson();
}

// False when the file is not one of ours or says nothing usable.
bool FromJson(const QByteArray& bytes, RecoveredDocument& doc) {
  QJsonParseError error{};
  const QJsonDocument json = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError || !json.isObject()) return false;
  const QJsonObject o = json.object();
  // A missing version, or one that is not a number, reads as 0 and is refused like a foreign one.
  if (o.value(QStringLiteral("version")).toInt() != kFormatVersion) return false;
  doc.path = o.value(QStringLiteral("path")).toString();
  doc.title = o.value(QStringLiteral("title")).toString();
  doc.time = QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODate);
  for (const QJsonValue& v : o.value(QStringLiteral("selected")).toArray())
    doc.selected.push_back(v.toInt());
  for (const QJsonValue& v : o.value(QStringLiteral("offsets")).toArray()) {
    // A missing or non-numeric coordinate reads as 0, so a short pair does not make the whole file
    // unusable.
    const QJsonArray pair = v.toArray();
    doc.offsets.push_back({pair.at(0).toInt(), pair.at(1).toInt()});
  }
  // By now doc is already filled in, so a caller must drop it when this is false.
  return !doc.title.isEmpty() || !doc.path.isEmpty();
}

// Only builds the lock object; the callers take it with tryLock. Writer and claim must both come
// through here, as they exclude each other only by using the same file name.
std::unique_ptr<QLockFile> MakeLock(const QString& folder) {
  auto lock = std::make_unique<QLockFile>(folder + QLatin1Char('/') + kLockName);
  // Only a dead owner makes a lock stale: an editor may run for days.
  lock->setStaleLockTime(0);
  return lock;
}

}  // namespace

RecoverySnapshot::~RecoverySnapshot() {
  for (Frame& f : frames) GlobalFree(f.hDIB);
}

std::unique_ptr<RecoverySnapshot> TakeRecoverySnapshot(const CGifViewerDoc& doc,
                                                       std::vector<int> selected) {
  auto s = std::make_unique<RecoverySnapshot>();
  s->frames.reserve(doc.m_frameList.size());
  for (const CGifFrame* f : doc.m_frameList) {
    RecoverySnapshot::Frame out;
    out.hDIB = CopyGlobalBlock(f->m_hDIB);
    // A frame that has no image is let through; only a failed copy gives up. Returning destroys
    // the snapshot, which frees the images copied so far.
    if (f->m_hDIB && !out.hDIB) return nullptr;
    out.nLeft = f->m_nLeft;
    out.nTop = f->m_nTop;
    out.nDelay = f->m_nDelay;
    out.nDisposal = f->m_nDisposal;
    // -1 stands for no transparent colour, so an index left over in a frame that is not
    // transparent is not carried along.
    out.nTransIndex = f->m_bTransparent == TRUE ? f->m_nTransIndex : -1;
    out.bInterlaced = f->m_bInterlaced != FALSE;
    out.extensions = f->m_extensions;
    s->frames.push_back(std::move(out));
  }
  s->nScreenWidth = doc.m_nScreenWidth;
  s->nScreenHeight = doc.m_nScreenHeight;
  s->nLoopValue = LoopValueFromSettings(doc.GetLoopSettings());
  s->nAspect = doc.m_nAspect;
  s->trailing = doc.m_trailingExtensions;
  s->path = QString::fromStdString(doc.GetPathName());
  s->title = QString::fromStdString(doc.GetTitle());
  s->selected = std::move(selected);
  s->time = QDateTime::currentDateTime();
  return s;
}

QString RecoveryRoot() {
  QString state = qEnvironmentVariable("XDG_STATE_HOME");
  // The XDG specification has relative paths in this variable ignored, so they fall back to the
  // default like an unset one.
  if (state.isEmpty() || !QDir::isAbsolutePath(state))
    state = QDir::homePath() + QStringLiteral("/.local/state");
  return state + QStringLiteral("/ludra-torvane/recovery");
}

CRecoveryFolder::CRecoveryFolder(QString root) : m_root(std::move(root)) {}

// Defined here because deleting the lock through unique_ptr needs the full QLockFile type, which
// the header only declares.
CRecoveryFolder::~CRecoveryFolder() = default;

bool CRecoveryFolder::Ensure() {
  // m_lock doubles as the sign that the folder is ready. It is set together with m_path only after
  // every step worked, so after a failure the next Write starts over.
  if (m_lock) return true;
  // Process ids get reused; the start time in milliseconds keeps a new editor out of the folder of
  // a dead one that had the same id.
  const QString name = QStringLiteral("editor-%1-%2")
                           .arg(QCoreApplication::applicationPid())
                           .arg(QDateTime::currentMSecsSinceEpoch());
  const QString path = m_root + QLatin1Char('/') + name;
  // Private: the files hold the user's pictures.
  if (!QDir().mkpath(path)) return false;
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  auto lock = MakeLock(path);
  if (!lock->tryLock(0)) return false;
  m_path = path;
  m_lock = std::move(lock);
  return true;
}

bool CRecoveryFolder::Write(int id, const RecoverySnapshot& s) {
  // The empty check comes first, so a document without frames does not create a folder.
  if (s.frames.empty() || !Ensure()) return false;
  std::vector<HDIB> images;
  std::vector<int> trans, delays, disposals;
  std::vector<POINT> positions;
  // A plain array, because std::vector<bool> packs its bits and cannot hand out a bool pointer.
  std::unique_ptr<bool[]> interlaced(new bool[s.frames.size()]);
  std::vector<const GIFEXTENSIONLIST*> extensions;
  for (const RecoverySnapshot::Frame& f : s.frames) {
    // Until the push below, extensions.size() is the index of the current frame, so these two
    // lines must stay in this order.
    interlaced[extensions.size()] = f.bInterlaced;
    // Points into the snapshot, which must therefore outlive the WriteGifFile call.
    extensions.push_back(&f.extensions);
    images.push_back(f.hDIB);
    trans.push_back(f.nTransIndex);
    delays.push_back(static_cast<int>(f.nDelay));
    disposals.push_back(static_cast<int>(f.nDisposal));
    // The true offsets travel in the JSON file.
    positions.push_back(
        {std::clamp<LONG>(f.nLeft, 0, kMaxOffset), std::clamp<LONG>(f.nTop, 0, kMaxOffset)});
  }
  GIFSAVEEXTRAS extras;
  extras.nAspect = static_cast<int>(s.nAspect);
  extras.pInterlaced = interlaced.get();
  extras.pFrameExtensions = extensions.data();
  extras.pTrailing = &s.trailing;
  const QString gif = m_path + QLatin1Char('/') + GifName(id);
  if (!WriteGifFile(images.data(), static_cast<int>(images.size()), trans.data(), delays.data(),
                    disposals.data(), positions.data(), s.nScreenWidth, s.nScreenHeight,
                    s.nLoopValue, gif.toStdString(), &extras))
    return false;
  // Written last, so a first JSON file appears only once its GIF is complete.
  return WriteBytes(m_path + QLatin1Char('/') + JsonName(id), ToJson(s));
}

void CRecoveryFolder::Remove(int id) {
  if (m_path.isEmpty()) return;
  // The JSON file first: a GIF without it is never offered.
  QFile::remove(m_path + QLatin1Char('/') + JsonName(id));
  QFile::remove(m_path + QLatin1Char('/') + GifName(id));
}

void CRecoveryFolder::RemoveAll() {
  if (m_path.isEmpty()) return;
  // Ensure sets m_path and m_lock together, so a path that is not empty guarantees a lock here.
  // Both are cleared below, and a later Write would make a new folder.
  m_lock->unlock();
  m_lock.reset();
  QDir(m_path).removeRecursively();
  m_path.clear();
}

struct CRecoveryClaim::Folder {
  QString path;
  std::unique_ptr<QLockFile> lock;
};

CRecoveryClaim::CRecoveryClaim(const QString& root) {
  const QDir dir(root);
  for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    auto folder = std::make_unique<Folder>();
    folder->path = dir.absoluteFilePath(name);
    folder->lock = MakeLock(folder->path);
    // Held by a live editor (this one included): not ours to take.
    if (!folder->lock->tryLock(0)) continue;
    const QDir files(folder->path);
    for (const QString& json :
         files.entryList({QStringLiteral("document-*.json")}, QDir::Files, QDir::Name)) {
      RecoveredDocument doc;
      // Drops the five characters of ".json": document-3.json leads to document-3.gif.
      doc.gifPath = files.absoluteFilePath(json.chopped(5) + QStringLiteral(".gif"));
      QFile file(files.absoluteFilePath(json));
      // Reads at most 1 MiB. A JSON file that does not parse, or whose GIF is missing, is listed
      // as damaged.
      const bool ok = file.open(QIODevice::ReadOnly) && FromJson(file.read(1 << 20), doc) &&
                      QFileInfo(doc.gifPath).isFile();
      if (ok)
        m_docs.push_back(std::move(doc));
      else
        m_damaged.push_back(files.absoluteFilePath(json));
    }
    // Kept even when it held no usable document, so that Discard deletes it too.
    m_folders.push_back(std::move(folder));
  }
}

CRecoveryClaim::~CRecoveryClaim() = default;

// m_damaged is left alone and can still be reported afterwards. Without this call the folders stay
// on disk, and their locks are released with the claim.
void CRecoveryClaim::Discard() {
  for (auto& folder : m_folders) {
    folder->lock->unlock();
    QDir(folder->path).removeRecursively();
  }
  m_folders.clear();
  m_docs.clear();
}
