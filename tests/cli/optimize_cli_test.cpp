// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"

using testsupport::RunCommand;
using testsupport::TempDir;

// Runs the optimize command on the sample GIF at each level, then on a damaged file and with bad
// arguments. A successful run must leave a file that is no larger than its input and that info can
// read; a damaged input exits with 1 and a usage error with 2.
TEST(CliOptimize, WritesASmallerFileOrRefusesWithoutWriting) {
  TempDir dir;
  const std::string cli = TORVANE_CLI_PATH;
  const std::string in = (testsupport::TestDataDir() / "sample.gif").string();
  std::string text;
  // The empty string leaves the option out and so tests the default level.
  for (const char* level : {"-O1", "-O2", "-O3", ""}) {
    SCOPED_TRACE(level);
    const std::string out = dir.file(std::string("out") + level + ".gif");
    ASSERT_EQ(RunCommand(cli + " optimize " + level + " '" + in + "' '" + out + "'", &text), 0);
    EXPECT_LE(std::filesystem::file_size(out), std::filesystem::file_size(in));
    EXPECT_EQ(RunCommand(cli + " info '" + out + "' >/dev/null", &text), 0);
  }

  // A damaged file: exit 1 with the reason, and nothing written.
  const std::string bad = dir.file("bad.gif"), out = dir.file("none.gif");
  // The data ends inside the screen descriptor, after the width.
  ASSERT_TRUE(testsupport::WriteFileBytes(bad, {'G', 'I', 'F', '8', '9', 'a', 1, 0}));
  EXPECT_EQ(RunCommand(cli + " optimize '" + bad + "' '" + out + "' 2>&1", &text), 1);
  EXPECT_NE(text.find("torvane-cli optimize: "), std::string::npos) << text;
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_EQ(RunCommand(cli + " optimize -O4 '" + in + "' '" + out + "' 2>/dev/null", &text), 2);
  EXPECT_EQ(RunCommand(cli + " optimize '" + in + "' 2>/dev/null", &text), 2);
}
