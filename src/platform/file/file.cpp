#include "platform/file/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

bool CFile::Open(const std::string& path, unsigned flags) {
  Close();
  int oflags = O_CLOEXEC;
  if (flags & modeReadWrite)
    oflags |= O_RDWR;
  else if (flags & modeWrite)
    oflags |= O_WRONLY;
  else
    oflags |= O_RDONLY;
  if (flags & modeCreate) oflags |= O_CREAT | O_TRUNC;
  int fd;
  do {
    fd = ::open(path.c_str(), oflags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  // Reading a folder or a device as an image makes no sense and can block.
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  m_fd = fd;
  m_path = path;
  return true;
}

long CFile::Read(void* buffer, std::size_t count) {
  if (m_fd < 0) return -1;
  auto* p = static_cast<char*>(buffer);
  std::size_t done = 0;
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
  if (m_fd < 0) return -1;
  int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
  return ::lseek(m_fd, offset, whence);
}

std::int64_t CFile::GetPosition() const {
  return m_fd < 0 ? -1 : ::lseek(m_fd, 0, SEEK_CUR);
}

std::int64_t CFile::GetLength() const {
  struct stat st;
  if (m_fd < 0 || ::fstat(m_fd, &st) != 0) return -1;
  return st.st_size;
}

bool CFile::Flush() {
  return m_fd >= 0 && ::fsync(m_fd) == 0;
}

bool CFile::Close() {
  if (m_fd < 0) return true;
  int rc = ::close(m_fd);
  m_fd = -1;
  m_path.clear();
  return rc == 0;
}

bool CSafeFileWriter::Create(const std::string& targetPath) {
  Abandon();
  m_target = targetPath;
  m_failed = false;
  std::string pattern = targetPath + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) return false;
  ::close(fd);
  m_temp = name.data();
  if (!m_file.Open(m_temp, CFile::modeWrite | CFile::modeCreate)) {
    ::unlink(m_temp.c_str());
    m_temp.clear();
    return false;
  }
  // mkstemp creates the file private to the user; a saved image gets ordinary permissions,
  // or those of the file it replaces.
  struct stat st;
  mode_t mode = 0666;
  if (::stat(targetPath.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }
  ::chmod(m_temp.c_str(), mode);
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
  if (m_temp.empty()) return false;
  bool ok = !m_failed && m_file.IsOpen() && m_file.Flush();
  ok = m_file.Close() && ok;
  if (ok) ok = ::rename(m_temp.c_str(), m_target.c_str()) == 0;
  if (!ok) {
    ::unlink(m_temp.c_str());
  }
  m_temp.clear();
  return ok;
}

void CSafeFileWriter::Abandon() {
  if (m_temp.empty()) return;
  m_file.Close();
  ::unlink(m_temp.c_str());
  m_temp.clear();
}

std::string GetFileExtension(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot + 1);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}
