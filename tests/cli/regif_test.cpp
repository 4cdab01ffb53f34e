// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "gif/gif_reader.h"
#include "support/test_support.h"

using testsupport::RunCommand;
using testsupport::TempDir;

// Rewrites the sample GIF with the regif command and reads both files back: the number of images,
// the loop count and the screen width must survive. A missing input and an output folder that does
// not exist both exit with 1, and a call without an output path exits with 2.
TEST(CliRegif, RewritesAndReportsFailures) {
  TempDir dir;
  const std::string cli = TORVANE_CLI_PATH;
  const std::string in = (testsupport::TestDataDir() / "sample.gif").string();
  const std::string out = dir.file("out.gif");
  std::string text;
  ASSERT_EQ(RunCommand(cli + " regif '" + in + "' '" + out + "'", &text), 0);
  GIFREADRESULT a, b;
  ASSERT_TRUE(ReadGifFile(in, &a));
  ASSERT_TRUE(ReadGifFile(out, &b));
  EXPECT_EQ(b.images.size(), a.images.size());
  EXPECT_EQ(b.nLoopCount, a.nLoopCount);
  EXPECT_EQ(b.nScreenWidth, a.nScreenWidth);

  EXPECT_EQ(
      RunCommand(cli + " regif '" + dir.file("missing.gif") + "' '" + out + "' 2>/dev/null", &text),
      1);
  EXPECT_EQ(
      RunCommand(cli + " regif '" + in + "' '" + dir.file("no/such/folder.gif") + "' 2>/dev/null",
                 &text),
      1);
  EXPECT_EQ(RunCommand(cli + " regif '" + in + "' 2>/dev/null", &text), 2);
}
