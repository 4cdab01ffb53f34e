// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared helpers for the tests: temporary folders, whole-file I/O, the third-party corpus and
// little-endian byte builders for hand-made fixtures.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

// A fresh folder removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return m_path; }
  std::string file(std::string_view name) const { return (m_path / name).string(); }

 private:
  std::filesystem::path m_path;
};

bool WriteFileBytes(const std::string& path, const Bytes& bytes);
Bytes ReadFileBytes(const std::string& path);

// The corpus folder, or empty when the checkout has none beside it.
std::filesystem::path CorpusDir();
// Every file below the corpus subfolder with the given extension (lower case, no dot), sorted.
std::vector<std::filesystem::path> CorpusFiles(std::string_view subdir, std::string_view ext);
std::filesystem::path TestDataDir();
// The integer in an environment variable, for longer runs of randomised tests; fallback when unset.
int EnvInt(const char* name, int fallback);

// Appends little-endian values and strings, for building GIF/BMP fixtures in code.
class ByteBuilder {
 public:
  ByteBuilder& u8(std::uint8_t v);
  ByteBuilder& u8(std::initializer_list<std::uint8_t> vs);
  ByteBuilder& u16(std::uint16_t v);
  ByteBuilder& u32(std::uint32_t v);
  ByteBuilder& str(std::string_view s);
  ByteBuilder& bytes(const Bytes& b);
  const Bytes& data() const { return m_data; }
  Bytes take() { return std::move(m_data); }
  std::size_t size() const { return m_data.size(); }

 private:
  Bytes m_data;
};

// While alive, writes past this many bytes fail (EFBIG) as they would on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(unsigned long bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  unsigned long m_oldCur;
  void (*m_oldHandler)(int);
};

// Runs a shell command line, capturing standard output; returns the exit status.
int RunCommand(const std::string& commandLine, std::string* out);

// Resident memory of this process (from /proc/self/statm; 0 where it cannot be read).
std::uint64_t ResidentBytes();

}  // namespace testsupport
