// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

// Whatever was open is closed first, so a failed call leaves the object closed, not on its former
// file.
bool CFile::Open(const std::string& path, unsigned flags) {
  Close();
  // Non-blocking only for the open itself: opening a FIFO would otherwise wait for a writer.
  int oflags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  // modeRead is 0 and cannot be tested as a bit, so it is what remains when neither write flag is
  // set.
  if (flags & modeReadWrite)
    oflags |= O_RDWR;
  else if (flags & modeWrite)
    oflags |= O_WRONLY;
  else
    oflags |= O_RDONLY;
  if (flags & modeCreate) oflags |= O_CREAT | O_TRUNC;
  int fd;
  // A signal can interrupt the call before anything is opened; only that error is retried.
  do {
    fd = ::open(path.c_str(), oflags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  // Reading a folder, a FIFO, a socket or a device as an image makes no sense and can block.
  struct stat st;
  const int fl = ::fcntl(fd, F_GETFL);
  // fstat asks about the descriptor, not the path, so the check applies to the file actually
  // opened even if the name has since changed. Clearing O_NONBLOCK makes later reads and writes
  // blocking.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fl < 0 ||
      ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return false;
  }
  m_fd = fd;
  m_path = path;
  return true;
}

bool CFile::OpenMemory(const void* data, std::size_t size) {
  Close();
  if (!data && size) return false;
  static const unsigned char kEmpty = 0;
  // A non-null m_memory is what marks a memory file, so an empty one given as null points at a
  // dummy byte that is never read.
  m_memory = data ? static_cast<const unsigned char*>(data) : &kEmpty;
  m_memorySize = static_cast<std::int64_t>(size);
  m_memoryPos = 0;
  return true;
}

long CFile::Read(void* buffer, std::size_t count) {
  if (m_memory) {
    // Seek may leave the position past the end, where nothing is left: position 12 of 10 bytes
    // reads 0. At position 6, a request for 8 returns 4.
    const std::int64_t left = m_memoryPos < m_memorySize ? m_memorySize - m_memoryPos : 0;
    const std::size_t n =
        static_cast<std::uint64_t>(left) < count ? static_cast<std::size_t>(left) : count;
    if (n) std::memcpy(buffer, m_memory + m_memoryPos, n);
    m_memoryPos += static_cast<std::int64_t>(n);
    return static_cast<long>(n);
  }
  if (m_fd < 0) return -1;
  auto* p = static_cast<char*>(buffer);
  std::size_t done = 0;
  // One read call may deliver less than asked, so it repeats until count is reached or the file
  // ends. A short result therefore means end of file.
  while (done < count) {
    ssize_t n = ::read(m_fd, p + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long>(done);
}

// A memory file has no descriptor, so writing to it fails. A partial write continues from the
// first byte not yet taken.
bool CFile::Write(const void* buffer, std::size_t count) {
  if (m_fd < 0) return false;
  auto* p = static_cast<const char*>(buffer);
  while (count > 0) {
    ssize_t n = ::write(m_fd, p, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

std::int64_t CFile::Seek(std::int64_t offset, SeekPosition from) {
  if (m_memory) {
    const std::int64_t base = from == begin ? 0 : from == current ? m_memoryPos : m_memorySize;
    // A refused move leaves the position unchanged: from 10, an offset of -11 gives -1. Going past
    // the end is allowed, as with lseek.
    if ((offset < 0 && -offset > base) || (offset > 0 && offset > INT64_MAX - base)) return -1;
    return m_memoryPos = base + offset;
  }
  if (m_fd < 0) return -1;
  int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
  return ::lseek(m_fd, offset, whence);
}

std::int64_t CFile::GetPosition() const {
  if (m_memory) return m_memoryPos;
  return m_fd < 0 ? -1 : ::lseek(m_fd, 0, SEEK_CUR);
}

std::int64_t CFile::GetLength() const {
  if (m_memory) return m_memorySize;
  struct stat st;
  if (m_fd < 0 || ::fstat(m_fd, &st) != 0) return -1;
  return st.st_size;
}

bool CFile::Flush() {
  return m_fd >= 0 && ::fsync(m_fd) == 0;
}

// Unlike Open, this accepts a descriptor of any kind, such as a pipe on standard output.
bool CFile::Attach(int fd, const std::string& path) {
  Close();
  if (fd < 0) return false;
  m_fd = fd;
  m_path = path;
  return true;
}

int CFile::Detach() {
  const int fd = m_fd;
  m_fd = -1;
  m_path.clear();
  return fd;
}

// Memory bytes belong to the caller and are merely forgotten. The descriptor is given up even when
// close reports an error, so it is never closed twice. With nothing open, the result is true.
bool CFile::Close() {
  m_memory = nullptr;
  m_memorySize = m_memoryPos = 0;
  if (m_fd < 0) return true;
  int rc = ::close(m_fd);
  m_fd = -1;
  m_path.clear();
  return rc == 0;
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string GetFileExtension(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  std::size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder: "a.b/file" gives an empty text, "a.b/Pic.GIF"
  // gives "gif". Only A to Z are lowered, whatever the locale.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot + 1);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}
