// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/file/file.h"
#include "support/test_support.h"

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

TEST(File, ReadCountsAndFailures) {
  TempDir dir;
  std::string path = dir.file("a.bin");
  ASSERT_TRUE(WriteFileBytes(path, {1, 2, 3}));
  CFile f;
  ASSERT_TRUE(f.Open(path, CFile::modeRead));
  unsigned char buf[8];
  EXPECT_EQ(f.Read(buf, 2), 2);
  EXPECT_EQ(f.Read(buf, 8), 1);
  EXPECT_EQ(f.Read(buf, 8), 0);
  EXPECT_TRUE(f.Close());
  EXPECT_EQ(f.Read(buf, 1), -1);
  EXPECT_FALSE(f.Open(dir.file("missing.gif"), CFile::modeRead));
  EXPECT_FALSE(f.Open(dir.path().string(), CFile::modeRead)) << "a folder is not a file";
  // Opening a FIFO for reading would wait for a writer: refused at once instead.
  const std::string fifo = dir.file("x.gif");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(f.Open(fifo, CFile::modeRead));
  EXPECT_FALSE(f.Open(fifo, CFile::modeWrite | CFile::modeCreate));
  EXPECT_FALSE(f.Open("/dev/null", CFile::modeRead));
  CSafeFileWriter w;
  EXPECT_FALSE(w.Create(fifo)) << "a save never replaces a FIFO";
}

TEST(File, MemoryReadsLikeAFile) {
  const unsigned char bytes[] = {1, 2, 3, 4, 5};
  CFile f;
  ASSERT_TRUE(f.OpenMemory(bytes, sizeof bytes));
  unsigned char buf[8] = {};
  EXPECT_EQ(f.Read(buf, 2), 2);
  EXPECT_EQ(buf[1], 2);
  EXPECT_EQ(f.Seek(-1, CFile::end), 4);
  EXPECT_EQ(f.Read(buf, 8), 1);
  EXPECT_EQ(buf[0], 5);
  EXPECT_EQ(f.Seek(10, CFile::begin), 10) << "past the end, as a file allows";
  EXPECT_EQ(f.Read(buf, 8), 0);
  EXPECT_EQ(f.Seek(-11, CFile::current), -1);
  EXPECT_EQ(f.GetLength(), 5);
  EXPECT_FALSE(f.Write(bytes, 1));
  EXPECT_TRUE(f.Close());
  EXPECT_FALSE(f.IsOpen());
}

namespace {
std::size_t EntryCount(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

bool Save(const std::string& path, const testsupport::Bytes& bytes) {
  CSafeFileWriter w;
  return w.Create(path) && w.Write(bytes.data(), bytes.size()) && w.Commit();
}
}  // namespace

TEST(SafeFileWriter, SavesTheLongestNamesAndThroughLinks) {
  TempDir dir;
  // The longest name the file system allows: the temporary file must not add to it.
  const std::string longName = dir.file(std::string(251, 'n') + ".gif");
  ASSERT_TRUE(Save(longName, {1}));
  EXPECT_TRUE(Save(longName, {2}));
  EXPECT_EQ(ReadFileBytes(longName), (testsupport::Bytes{2}));

  // A link (relative, through a second link) is saved through: the target changes, the links stay.
  std::filesystem::create_directory(dir.path() / "real");
  const std::string target = dir.file("real/a.gif");
  ASSERT_TRUE(WriteFileBytes(target, {7}));
  std::filesystem::create_symlink("real/a.gif", dir.path() / "link1.gif");
  std::filesystem::create_symlink("link1.gif", dir.path() / "link2.gif");
  ASSERT_TRUE(Save(dir.file("link2.gif"), {8, 9}));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "link2.gif"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "link1.gif"));
  EXPECT_EQ(ReadFileBytes(target), (testsupport::Bytes{8, 9}));
  EXPECT_EQ(EntryCount(dir.path() / "real"), 1u);
  // A dangling link creates its target.
  std::filesystem::create_symlink("real/new.gif", dir.path() / "dangling.gif");
  ASSERT_TRUE(Save(dir.file("dangling.gif"), {5}));
  EXPECT_EQ(ReadFileBytes(dir.file("real/new.gif")), (testsupport::Bytes{5}));
}

TEST(SafeFileWriter, KeepsModeAndOwnerAndRefusesFilesTheUserMayNotWrite) {
  TempDir dir;
  const std::string path = dir.file("out.gif");
  ASSERT_TRUE(WriteFileBytes(path, {1}));
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
  }
  ASSERT_TRUE(Save(path, {2}));
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (::geteuid() == 0) {
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
  }
  // A new file gets the ordinary permissions the umask leaves.
  const mode_t mask = ::umask(022);
  ASSERT_TRUE(Save(dir.file("new.gif"), {3}));
  ::umask(mask);
  ASSERT_EQ(::stat(dir.file("new.gif").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);

  // A read-only file in a writable folder: writing it in place would fail, so must the save.
  // Root may write any file; the check then runs as another user in a child.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  if (::geteuid() != 0) {
    EXPECT_FALSE(Save(path, {4}));
  } else {
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(::chown(dir.path().c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(3);
      const bool saved = Save(path, {4});
      const bool other = Save(dir.file("other.gif"), {4});  // the folder itself is writable
      ::_exit(!saved && other ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(ReadFileBytes(path), (testsupport::Bytes{2}));
}

TEST(SafeFileWriter, AKilledSaveLeavesNoFileBehind) {
  TempDir dir;
  const std::string path = dir.file("out.bmp");
  ASSERT_TRUE(WriteFileBytes(path, {1}));
  // Named temporary files, as where the system has no unnamed ones: removed on the signals a
  // user sends (nothing can catch SIGKILL).
  UseUnnamedTemporaryFiles(false);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      CSafeFileWriter w;
      if (!w.Create(path) || !w.WriteByte(5) || EntryCount(dir.path()) != 2) ::_exit(3);
      ::raise(sig);
      ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig;
    EXPECT_EQ(EntryCount(dir.path()), 1u) << sig;
  }
  const std::string longName = dir.file(std::string(251, 'n') + ".gif");
  EXPECT_TRUE(Save(longName, {2}));
  EXPECT_TRUE(Save(longName, {3}));
  UseUnnamedTemporaryFiles(true);
  ASSERT_EQ(EntryCount(dir.path()), 2u);
  std::filesystem::remove(longName);

  // An unnamed temporary file gets its name only at commit: even SIGKILL leaves nothing.
  for (int sig : {SIGKILL, SIGTERM, SIGINT, SIGHUP}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      CSafeFileWriter w;
      std::vector<unsigned char> data(1 << 16, 5);
      if (!w.Create(path) || !w.Write(data.data(), data.size())) ::_exit(3);
      ::raise(sig);
      ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status)) << sig;
    EXPECT_EQ(EntryCount(dir.path()), 1u) << sig;
    EXPECT_EQ(ReadFileBytes(path), (testsupport::Bytes{1})) << sig;
  }
}

TEST(SafeFileWriter, ReplacesOnlyOnCommit) {
  TempDir dir;
  std::string path = dir.file("out.gif");
  ASSERT_TRUE(WriteFileBytes(path, {9, 9}));
  {
    CSafeFileWriter w;
    ASSERT_TRUE(w.Create(path));
    EXPECT_TRUE(w.WriteWord(0x0201));
    // Dropped without commit: the old content stays and no temporary file is left.
  }
  EXPECT_EQ(ReadFileBytes(path), (testsupport::Bytes{9, 9}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

  CSafeFileWriter w;
  ASSERT_TRUE(w.Create(path));
  EXPECT_TRUE(w.WriteWord(0x0201));
  EXPECT_TRUE(w.WriteByte(3));
  EXPECT_TRUE(w.Commit());
  EXPECT_EQ(ReadFileBytes(path), (testsupport::Bytes{1, 2, 3}));
}

TEST(SafeFileWriter, FailsInReadOnlyFolderAndOnFullDisk) {
  TempDir dir;
  std::string path = dir.file("out.gif");
  ASSERT_TRUE(WriteFileBytes(path, {7}));
  if (::geteuid() != 0) {  // root writes into read-only folders anyway
    ::chmod(dir.path().c_str(), 0555);
    CSafeFileWriter w;
    EXPECT_FALSE(w.Create(path));
    ::chmod(dir.path().c_str(), 0755);
  }
  {
    // A file-size limit makes writes fail as on a full disk.
    testsupport::FileSizeLimit limit(64);
    CSafeFileWriter w;
    ASSERT_TRUE(w.Create(path));
    std::vector<unsigned char> big(1000, 1);
    EXPECT_FALSE(w.Write(big.data(), big.size()));
    EXPECT_FALSE(w.Commit());
  }
  EXPECT_EQ(ReadFileBytes(path), (testsupport::Bytes{7}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(FileExtension, LowerCasedTextAfterLastDot) {
  struct Case {
    const char* path;
    const char* ext;
  } cases[] = {
      {"a.GIF", "gif"}, {"dir.x/b", ""}, {"c.tar.BMP", "bmp"}, {"noext", ""}, {"trail.", ""}};
  for (const Case& c : cases) EXPECT_EQ(GetFileExtension(c.path), c.ext) << c.path;
}
