#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
