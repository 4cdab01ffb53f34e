// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_support.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace testsupport {

// Gives tests their scratch folders, file reading and writing, fixture bytes and process probes.
// TempDir and FileSizeLimit change the system in their constructors and undo it in their
// destructors, while the other helpers keep no state between calls. Most failures come back as an
// empty path, an empty list, false or -1 rather than as an exception, so callers have to check.
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "torvane-test-XXXXXX").string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  // mkdtemp overwrites the six X characters in place, so it needs a writable, terminated copy.
  buf.push_back('\0');
  if (::mkdtemp(buf.data())) m_path = buf.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!m_path.empty()) {
    // Tests may leave read-only folders behind; make them removable again.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    // The walk above yields only what lies below the folder, so the folder itself is handled here;
    // its entries can't be unlinked without write permission on it.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
  }
}

bool WriteFileBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that can't be opened gives the same empty result as an empty file.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::filesystem::path CorpusDir() {
  std::filesystem::path dir = TORVANE_CORPUS_DIR;
  std::error_code ec;
  return std::filesystem::is_directory(dir, ec) ? dir : std::filesystem::path();
}

std::vector<std::filesystem::path> CorpusFiles(std::string_view subdir, std::string_view ext) {
  std::vector<std::filesystem::path> files;
  std::filesystem::path root = CorpusDir();
  if (root.empty()) return files;
  std::error_code ec;
  // With ec passed, a missing subfolder yields the end iterator and so an empty list.
  for (auto it = std::filesystem::recursive_directory_iterator(root / subdir, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string e = it->path().extension().string();
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return std::tolower(c); });
    // The extension still has its dot: "A.GIF" gives ".gif", compared as "gif".
    if (e.size() > 1 && std::string_view(e).substr(1) == ext) files.push_back(it->path());
  }
  // Directory order is unspecified; sorting keeps runs repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

std::filesystem::path TestDataDir() {
  return TORVANE_TEST_DATA_DIR;
}

ByteBuilder& ByteBuilder::u8(std::uint8_t v) {
  m_data.push_back(v);
  return *this;
}
ByteBuilder& ByteBuilder::u8(std::initializer_list<std::uint8_t> vs) {
  m_data.insert(m_data.end(), vs);
  return *this;
}
ByteBuilder& ByteBuilder::u16(std::uint16_t v) {
  // Low byte first: 0x1234 is stored as 34 12.
  return u8(v & 0xFF).u8(v >> 8);
}
ByteBuilder& ByteBuilder::u32(std::uint32_t v) {
  return u16(static_cast<std::uint16_t>(v & 0xFFFF)).u16(static_cast<std::uint16_t>(v >> 16));
}
ByteBuilder& ByteBuilder::str(std::string_view s) {
  m_data.insert(m_data.end(), s.begin(), s.end());
  return *this;
}
ByteBuilder& ByteBuilder::bytes(const Bytes& b) {
  m_data.insert(m_data.end(), b.begin(), b.end());
  return *this;
}

FileSizeLimit::FileSizeLimit(unsigned long bytes) {
  // By default SIGXFSZ ends the process; ignoring it, before the limit is set, turns an oversized
  // write into an EFBIG error.
  m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit rl;
  ::getrlimit(RLIMIT_FSIZE, &rl);
  m_oldCur = rl.rlim_cur;
  // Only the soft limit is lowered, so the destructor can raise it again without privileges.
  rl.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &rl);
}

FileSizeLimit::~FileSizeLimit() {
  rlimit rl;
  ::getrlimit(RLIMIT_FSIZE, &rl);
  rl.rlim_cur = m_oldCur;
  ::setrlimit(RLIMIT_FSIZE, &rl);
  std::signal(SIGXFSZ, m_oldHandler);
}

int RunCommand(const std::string& commandLine, std::string* out) {
  FILE* pipe = ::popen(commandLine.c_str(), "r");
  if (!pipe) return -1;
  char buf[4096];
  std::size_t n;
  // The pipe is drained even when out is null, so the command can't block on a full pipe.
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
    if (out) out->append(buf, n);
  int status = ::pclose(pipe);
  // A command ended by a signal gives -1, as a failed popen does.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::uint64_t ResidentBytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  unsigned long long size = 0, resident = 0;
  if (f) {
    if (std::fscanf(f, "%llu %llu", &size, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  // statm counts pages, hence the factor.
  return resident * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  // An empty variable counts as unset, but text that isn't a number gives 0, not the fallback.
  return v && *v ? std::atoi(v) : fallback;
}

}  // namespace testsupport
