// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files as the codecs and the document use them: small blocking calls whose results can be
// tested (a byte count or -1, success flags), no exceptions.

#include <cstddef>
#include <cstdint>
#include <string>

// Anything bytes can be written to; a false result means not every byte arrived.
class CWriteSink {
 public:
  virtual bool Write(const void* buffer, std::size_t count) = 0;

 protected:
  ~CWriteSink() = default;
};

class CFile : public CWriteSink {
 public:
  enum OpenFlags : unsigned {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    modeCreate = 0x1000,  // create or truncate
  };
  enum SeekPosition { begin = 0, current = 1, end = 2 };

  CFile() = default;
  ~CFile() { Close(); }
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // modeRead opens an existing file only, shared with other readers.
  bool Open(const std::string& path, unsigned flags);
  // Reads bytes already in memory (clipboard data, the fuzzers) as a file; they must outlive it.
  bool OpenMemory(const void* data, std::size_t size);
  bool IsOpen() const { return m_fd >= 0 || m_memory; }
  // Number of bytes read (0 at end of file), or -1 when the read call fails.
  long Read(void* buffer, std::size_t count);
  // True only when every byte was written.
  bool Write(const void* buffer, std::size_t count) override;
  // New position, or -1.
  std::int64_t Seek(std::int64_t offset, SeekPosition from);
  std::int64_t GetPosition() const;
  std::int64_t GetLength() const;
  // Pushes written data to the device; false on failure.
  bool Flush();
  // False when closing reports an error (data may not have reached the file).
  bool Close();
  // Takes over an open descriptor (closed with the file); false for a negative one.
  bool Attach(int fd, const std::string& path);
  // Lets go of the descriptor without closing it (standard streams); returns it.
  int Detach();
  int GetDescriptor() const { return m_fd; }
  const std::string& GetFilePath() const { return m_path; }

 private:
  int m_fd = -1;
  std::string m_path;
  const unsigned char* m_memory = nullptr;
  std::int64_t m_memorySize = 0;
  std::int64_t m_memoryPos = 0;
};

// Writes a new version of a file beside it and puts it in place only when every write, the
// flush and the close succeeded: a failed save never damages the file that was there.
// A symbolic link is saved through: its target is replaced and the link stays. The new file
// keeps the mode and, where the process may, the owner and group of the one it replaces. On
// Linux the new version has no name until it is committed, so a killed save leaves nothing;
// elsewhere the temporary file is removed on SIGINT, SIGTERM and SIGHUP.
class CSafeFileWriter : public CWriteSink {
 public:
  CSafeFileWriter() = default;
  ~CSafeFileWriter() { Abandon(); }
  CSafeFileWriter(const CSafeFileWriter&) = delete;
  CSafeFileWriter& operator=(const CSafeFileWriter&) = delete;

  // Creates the temporary file in the target's folder. False (errno set) when the target is
  // not a regular file, the user may not write it, or the folder takes no new file.
  bool Create(const std::string& targetPath);
  // Write failures are remembered; Commit then fails.
  bool Write(const void* buffer, std::size_t count) override;
  bool WriteByte(std::uint8_t b) { return Write(&b, 1); }
  bool WriteWord(std::uint16_t w) {
    std::uint8_t b[2] = {static_cast<std::uint8_t>(w & 0xFF), static_cast<std::uint8_t>(w >> 8)};
    return Write(b, 2);
  }
  bool Failed() const { return m_failed; }
  // Flushes, closes and renames over the target. On failure the temporary file is removed.
  bool Commit();
  // Removes the temporary file; the target is left as it was.
  void Abandon();

 private:
  CFile m_file;
  std::string m_target;  // after following symbolic links
  std::string m_temp;    // the temporary file's name, empty while it has none
  bool m_failed = false;
};

// Puts a copy of the file at source in place of target through CSafeFileWriter, for output
// that another library writes to a file of its own (a PDF): the target is the old file or the
// complete new one. False, with the target as it was, on any read or write failure.
bool ReplaceFileWithCopy(const std::string& source, const std::string& target);

// True for a regular file (after links): not a folder, FIFO, socket or device.
bool IsRegularFile(const std::string& path);

// Test hook: false makes the safe writer use named temporary files, as where the system has no
// unnamed ones.
void UseUnnamedTemporaryFiles(bool use);

// Lower-cased text after the last '.', or empty when the name has none.
std::string GetFileExtension(const std::string& path);
