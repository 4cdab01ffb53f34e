// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file/file.h"

namespace {

constexpr int kMaxLinkDepth = 40;  // as the kernel's own limit on nested links

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a save of `path` replaces: the final target of a chain of symbolic links, so that
// the link itself stays. Folders on the way are the kernel's to follow.
bool FollowLinks(const std::string& path, std::string* target) {
  std::string current = path;
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    struct stat st;
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *target = current;
      return true;
    }
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(current.c_str(), buffer, sizeof buffer - 1);
    if (n < 0) return false;
    const std::string link(buffer, static_cast<std::size_t>(n));
    current = link[0] == '/' ? link : FolderOf(current) + "/" + link;
  }
  errno = ELOOP;
  return false;
}

// Short names, so that a target of the longest name the file system allows can still be saved.
std::string TemporaryName(const std::string& folder, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  const unsigned long seed = (static_cast<unsigned long>(::getpid()) << 16) ^
                             (counter.fetch_add(1) * 2654435761u) ^ (attempt * 40503u);
  static const char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  char name[16] = ".tv";
  unsigned long v = seed;
  for (int i = 3; i < 9; ++i, v /= 36) name[i] = kDigits[v % 36];
  name[9] = '\0';
  return folder + "/" + name;
}

// Temporary files that have a name, removed when the process is stopped by a signal. The
// handler only reads the fixed slots, which are filled before they are marked used.
constexpr int kSlots = 8;
struct Slot {
  std::atomic<bool> used{false};
  char path[PATH_MAX];
};
Slot g_slots[kSlots];
struct sigaction g_previous[3];
constexpr int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};

void RemoveOnSignal(int sig) {
  for (Slot& slot : g_slots)
    if (slot.used.load()) ::unlink(slot.path);
  for (int i = 0; i < 3; ++i) {
    if (kSignals[i] != sig) continue;
    if (g_previous[i].sa_handler != SIG_DFL && g_previous[i].sa_handler != SIG_IGN &&
        !(g_previous[i].sa_flags & SA_SIGINFO)) {
      g_previous[i].sa_handler(sig);
      return;
    }
  }
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void InstallSignalCleanup() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int i = 0; i < 3; ++i) {
    struct sigaction current {};
    if (::sigaction(kSignals[i], nullptr, &current) != 0) continue;
    // A signal the process ignores (nohup) stays ignored.
    if (current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = RemoveOnSignal;
    sigemptyset(&action.sa_mask);
    if (::sigaction(kSignals[i], &action, &g_previous[i]) != 0) g_previous[i] = current;
  }
}

int RegisterTemporary(const std::string& path) {
  InstallSignalCleanup();
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (g_slots[i].used.load()) continue;
    std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
    g_slots[i].used.store(true);
    return i;
  }
  return -1;  // more saves at once than slots: that file is merely not cleaned on a signal
}

void UnregisterTemporary(const std::string& path) {
  for (Slot& slot : g_slots)
    if (slot.used.load() && path == slot.path) slot.used.store(false);
}

bool g_unnamed = true;

// An unnamed file in the folder (Linux), else a new named one; -1 on failure.
int CreateTemporary(const std::string& folder, std::string* name) {
  name->clear();
#ifdef O_TMPFILE
  int fd = -1;
  errno = EOPNOTSUPP;
  do {
    if (g_unnamed) fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) return fd;
  // File systems without unnamed files say so in several ways; anything else is final.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) return -1;
#endif
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = TemporaryName(folder, attempt);
    const int named =
        ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (named >= 0) {
      *name = candidate;
      RegisterTemporary(candidate);
      return named;
    }
    if (errno != EEXIST && errno != EINTR) return -1;
  }
  return -1;
}

// Gives the unnamed file a short name beside the target, from which it is renamed.
bool NameTemporary(int fd, const std::string& folder, std::string* name) {
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string candidate = TemporaryName(folder, attempt);
    RegisterTemporary(candidate);
    if (::linkat(AT_FDCWD, self, AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
        ::linkat(fd, "", AT_FDCWD, candidate.c_str(), AT_EMPTY_PATH) == 0) {
      *name = candidate;
      return true;
    }
    const int error = errno;
    UnregisterTemporary(candidate);
    if (error != EEXIST) {
      errno = error;
      return false;
    }
  }
  return false;
}

}  // namespace

void UseUnnamedTemporaryFiles(bool use) {
  g_unnamed = use;
}

bool CSafeFileWriter::Create(const std::string& targetPath) {
  Abandon();
  m_failed = false;
  if (!FollowLinks(targetPath, &m_target)) return false;
  struct stat st;
  const bool exists = ::stat(m_target.c_str(), &st) == 0;
  if (exists) {
    if (!S_ISREG(st.st_mode)) {
      errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
      return false;
    }
    // Writing the file in place would fail; replacing it must not succeed instead.
    if (::faccessat(AT_FDCWD, m_target.c_str(), W_OK, AT_EACCESS) != 0) return false;
  }
  const std::string folder = FolderOf(m_target);
  const int fd = CreateTemporary(folder, &m_temp);
  if (fd < 0) return false;
  m_file.Attach(fd, m_temp.empty() ? m_target : m_temp);

  // Everything on the one descriptor: a name can be swapped for a link between two calls.
  mode_t mode;
  if (exists) {
    mode = st.st_mode & 07777;
    // Keeps owner and group where the process may (root), else at least the group.
    if (::fchown(fd, st.st_uid, st.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), st.st_gid))
      mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd, mode) != 0) {
    Abandon();
    return false;
  }
  return true;
}

bool CSafeFileWriter::Write(const void* buffer, std::size_t count) {
  if (m_failed || !m_file.IsOpen()) {
    m_failed = true;
    return false;
  }
  if (!m_file.Write(buffer, count)) m_failed = true;
  return !m_failed;
}

bool CSafeFileWriter::Commit() {
  if (!m_file.IsOpen()) return false;
  const std::string folder = FolderOf(m_target);
  bool ok = !m_failed && m_file.Flush();
  if (ok && m_temp.empty()) ok = NameTemporary(m_file.GetDescriptor(), folder, &m_temp);
  ok = m_file.Close() && ok;
  if (ok) ok = ::rename(m_temp.c_str(), m_target.c_str()) == 0;
  if (!m_temp.empty()) {
    if (!ok) ::unlink(m_temp.c_str());
    UnregisterTemporary(m_temp);
    m_temp.clear();
  }
  return ok;
}

void CSafeFileWriter::Abandon() {
  m_file.Close();
  if (m_temp.empty()) return;
  ::unlink(m_temp.c_str());
  UnregisterTemporary(m_temp);
  m_temp.clear();
}

bool ReplaceFileWithCopy(const std::string& source, const std::string& target) {
  CFile in;
  if (!in.Open(source, CFile::modeRead)) return false;
  CSafeFileWriter out;
  if (!out.Create(target)) return false;
  std::vector<char> buffer(std::size_t{1} << 16);
  for (;;) {
    const long n = in.Read(buffer.data(), buffer.size());
    if (n < 0) return false;  // the writer abandons its temporary file
    if (n == 0) break;
    if (!out.Write(buffer.data(), static_cast<std::size_t>(n))) return false;
  }
  return out.Commit();
}
