// SPDX-License-Identifier: GPL-3.0-or-later
// What every command shares: help and version, "-" as standard input and output, and failures
// that name the file and the reason.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>

#include "cli/cli_command.h"
#include "gif/gif_fixture.h"
#include "gif/gif_reader.h"
#include "support/test_support.h"

namespace {

using testsupport::TempDir;

// Drives the built program through the shell, as a user would, and checks exit status, messages
// and the files left behind. Shell runs one line and captures what its redirections let through;
// status 1 stands for a failed run and 2 for wrong usage. Inputs are the sample GIF or small
// damaged files made in a temporary folder, so paths and byte offsets in the expected messages are
// computed, not typed in. The help test walks the program's own command tables.
const std::string kCli = TORVANE_CLI_PATH;

// Later tests count on this file holding 3 images on a 48 x 32 screen.
std::string Sample() {
  return (testsupport::TestDataDir() / "sample.gif").string();
}

// Exit status; *out gets what the command line printed on the streams it redirects.
int Shell(const std::string& line, std::string* out) {
  // Cleared first, so a string reused from run to run cannot satisfy a search with older text.
  out->clear();
  return testsupport::RunCommand(line, out);
}

TEST(CliConventions, HelpAndVersionListEveryCommandAndOption) {
  std::string text;
  for (const char* flag : {"-h", "--help", "help"}) {
    ASSERT_EQ(Shell(kCli + " " + flag, &text), 0) << flag;
    // The table is the one the program is built from, so a new command is checked here without an
    // edit.
    for (const CliCommand* c : CliCommands()) {
      // The top-level help carries every command's full synopsis.
      EXPECT_NE(text.find(CommandSynopsis(*c)), std::string::npos) << flag << " " << c->name;
    }
    for (const CliOption& o : CliGlobalOptions())
      EXPECT_NE(text.find(o.name), std::string::npos) << o.name;
  }
  for (const CliCommand* c : CliCommands()) {
    for (const char* flag : {" --help", " -h"}) {
      ASSERT_EQ(Shell(kCli + " " + c->name + flag, &text), 0) << c->name;
      for (const CliOption& o : c->options) {
        EXPECT_NE(text.find(o.name), std::string::npos) << c->name << " " << o.name;
        // The value is null for an option that takes none, and find must not be given a null
        // pointer.
        if (o.value) {
          EXPECT_NE(text.find(o.value), std::string::npos) << c->name << " " << o.name;
        }
      }
    }
  }
  ASSERT_EQ(Shell(kCli + " --version", &text), 0);
  EXPECT_NE(text.find("GPL-3.0-or-later"), std::string::npos) << text;
  // An unknown option, an unknown command and no command at all are each wrong usage.
  EXPECT_EQ(Shell(kCli + " --frobnicate 2>/dev/null", &text), 2);
  EXPECT_EQ(Shell(kCli + " frobnicate 2>/dev/null", &text), 2);
  EXPECT_EQ(Shell(kCli + " 2>/dev/null", &text), 2);
}

TEST(CliConventions, ABadValueNamesWhatTheOptionTakes) {
  const std::string sample = Sample();
  const struct {
    std::string args;
    const char* takes;  // from the option's help line
  } cases[] = {
      {"convert --delay abc -o out.gif " + sample, "(N: every frame's delay"},
      {"export --format webp --quality 101 " + sample + " out.gif",
       "(Q: lossy WebP of quality 0..100"},
      {"render --background red " + sample + " frames", "(RRGGBB: "},
  };
  TempDir dir;
  for (const auto& c : cases) {
    std::string text;
    // The cases name their outputs by relative path, so the command runs inside the temporary
    // folder, where the check below looks for out.gif.
    EXPECT_EQ(Shell("cd " + dir.path().string() + " && " + kCli + " " + c.args + " 2>&1", &text), 2)
        << c.args;
    EXPECT_NE(text.find(c.takes), std::string::npos) << c.args << "\n" << text;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out.gif"));
  }
}

TEST(CliConventions, FailuresNameTheFileAndTheReason) {
  TempDir dir;
  auto bytes = [&](const char* name, const testsupport::Bytes& b) {
    // EXPECT rather than ASSERT, which cannot be used in a lambda that returns a value.
    EXPECT_TRUE(testsupport::WriteFileBytes(dir.file(name), b));
    return dir.file(name);
  };
  // A GIF whose second image stops in its data.
  auto two = giffixture::Header(4, 4, 1);
  giffixture::Image im;
  im.width = im.height = 4;
  im.pixels = giffixture::Pixels(4, 4, [](int x, int y) { return (x + y) & 1; });
  giffixture::AddImage(two, im);
  // Marks where the second image begins, so that the cut can be placed inside it.
  const std::size_t firstEnds = two.size();
  giffixture::AddImage(two, im);
  testsupport::Bytes cut = two.take();
  // The first image stays whole and the second breaks off 14 bytes in. The message must then count
  // one good frame and give the file's length as the place.
  cut.resize(firstEnds + 14);
  const std::string truncated = bytes("cut.gif", cut);
  const std::string empty = bytes("empty.gif", {});
  const std::string text = bytes("notes.gif", {'h', 'e', 'l', 'l', 'o', '\n'});
  // A PNG signature under a .gif name: the kind has to be told from the content, not the name.
  const std::string png = bytes("pic.gif", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
  const std::string bmp = bytes("pic.bmp", {'B', 'M', 0, 0});
  const std::string missing = dir.file("missing.gif");
  const std::string noFolder = dir.file("no/such/out.gif");
  const std::string sample = Sample();
  struct Case {
    std::string args;
    std::string says;  // after "torvane-cli "
  } cases[] = {
      {"info " + missing, "info: " + missing + ": No such file or directory"},
      {"info " + empty, "info: " + empty + ": empty file"},
      {"info " + text, "info: " + text + ": not a GIF or BMP file (starts with 68 65 6C 6C: text)"},
      {"info " + png, "info: " + png + ": not a GIF or BMP file (starts with 89 50 4E 47: a PNG)"},
      {"info " + dir.path().string(), "info: " + dir.path().string() + ": Is a directory"},
      {"info " + truncated,
       "info: " + truncated + ": truncated after frame 1 at byte " + std::to_string(cut.size())},
      {"regif " + bmp + " " + dir.file("o.gif"),
       "regif: " + bmp + ": not a GIF file (starts with 42 4D 00 00)"},
      {"regif " + sample + " " + noFolder, "regif: " + noFolder + ": No such file or directory"},
      {"regif " + sample + " " + dir.path().string(),
       "regif: " + dir.path().string() + ": Is a directory"},
      {"render " + missing + " " + dir.file("frames"),
       "render: " + missing + ": No such file or directory"},
      {"render " + text + " " + dir.file("frames"), "render: " + text + ": not a GIF or BMP file"},
      {"convert -o " + dir.file("o.gif") + " " + sample + " " + empty,
       "convert: " + empty + ": empty file"},
      {"convert -o " + noFolder + " " + sample, "convert: " + noFolder + ": No such file"},
      {"convert -o " + dir.file("o.gif") + " " + png, "convert: " + png + ": damaged png data"},
      {"convert -o " + dir.file("o.gif") + " " + text,
       "convert: " + text +
           ": not a GIF, BMP, PNG, JPEG, WebP or video file (starts with 68 65 6C"},
      {"to8bit " + png + " " + dir.file("o.bmp"), "to8bit: " + png + ": not a BMP file"},
  };
  for (const Case& c : cases) {
    std::string err;
    // The order of the redirections matters: standard error is joined to the captured stream
    // first, and only then is standard output thrown away. The other way round, both would be
    // lost.
    EXPECT_EQ(Shell(kCli + " " + c.args + " 2>&1 >/dev/null", &err), 1) << c.args;
    // The expected text may be just the beginning of the message, which is why some cases stop in
    // the middle of a line.
    EXPECT_NE(err.find("torvane-cli " + c.says), std::string::npos) << c.args << "\n" << err;
    // One line, and nothing of the editor's message boxes.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "frames"));
  // Root is not held back by permission bits, so the write would succeed there.
  if (::geteuid() != 0) {
    std::filesystem::create_directory(dir.path() / "locked");
    // Read and execute without write: the folder can be searched, but no file can be created in
    // it.
    std::filesystem::permissions(dir.path() / "locked", std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_exec);
    std::string err;
    EXPECT_EQ(Shell(kCli + " regif " + sample + " " + dir.file("locked/o.gif") + " 2>&1", &err), 1);
    EXPECT_NE(err.find(": Permission denied"), std::string::npos) << err;
  }
}

TEST(CliConventions, DashIsStandardInputAndOutputAndNeverAFile) {
  TempDir dir;
  const std::string sample = Sample();
  std::string out;
  // Everything runs in the temporary folder: no file named "-" may appear there.
  const std::string cd = "cd '" + dir.path().string() + "' && ";
  // A pipeline returns the status of its last command, here info; that regif worked shows in the
  // text checked next.
  ASSERT_EQ(Shell(cd + kCli + " regif - - < " + sample + " | " + kCli + " info -", &out), 0);
  EXPECT_NE(out.find("standard input: 48 x 32, 3 images"), std::string::npos) << out;
  ASSERT_EQ(Shell(cd + kCli + " regif " + sample + " - > piped.gif", &out), 0);
  ASSERT_EQ(Shell(cd + kCli + " convert -o - - < " + sample + " > joined.gif", &out), 0);
  ASSERT_EQ(Shell(cd + kCli + " render - frames < " + sample, &out), 0);
  // The third of the sample's three images, so every frame was reached.
  EXPECT_NE(out.find("frame003.bmp"), std::string::npos) << out;
  ASSERT_EQ(Shell(cd + kCli + " info --json - < piped.gif", &out), 0);
  std::string direct;
  ASSERT_EQ(Shell(kCli + " info --json " + sample, &direct), 0);
  // Equal text means that a pass through regif changes nothing info reports, and that the report
  // does not depend on where the file came from.
  EXPECT_EQ(out, direct);
  ASSERT_EQ(Shell(cd + kCli + " info joined.gif", &out), 0);
  EXPECT_NE(out.find("joined.gif: 48 x 32, 3 images"), std::string::npos) << out;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "-"));
  // A file named "-" is written as ./-.
  ASSERT_EQ(Shell(cd + kCli + " regif " + sample + " ./-", &out), 0);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "-"));

  std::string err;
  EXPECT_EQ(Shell(kCli + " info - < /dev/null 2>&1", &err), 1);
  EXPECT_NE(err.find("info: standard input: empty file"), std::string::npos) << err;
  // Standard input can be read only once, so naming it twice is refused as wrong usage.
  EXPECT_EQ(Shell(kCli + " convert -o " + dir.file("o.gif") + " - - < " + sample + " 2>&1", &err),
            2);
  // Without --format raw, render writes a folder of frames, for which "-" is no valid name.
  EXPECT_EQ(Shell(kCli + " render " + sample + " - 2>&1", &err), 2);
}

TEST(CliConventions, ImageDataIsNeverWrittenToATerminal) {
  std::string out;
  if (Shell("command -v script >/dev/null", &out) != 0)
    GTEST_SKIP() << "script (util-linux) missing";
  // script gives the command a terminal for its standard output.
  const int status = Shell("script -qec \"" + kCli + " regif " + Sample() + " -\" /dev/null", &out);
  EXPECT_EQ(status, 2) << out;
  EXPECT_NE(out.find("standard output is a terminal"), std::string::npos) << out;
  // The refusal has to come before the first byte of image data.
  EXPECT_EQ(out.find("GIF89a"), std::string::npos);
}

TEST(CliConventions, RepairedDataWarnsAndStrictRefuses) {
  TempDir dir;
  // A 4 x 4 image whose data (end code included) stops after 4 pixels, then two stray bytes.
  auto b = giffixture::Header(4, 4, 1);
  giffixture::Image im;
  im.width = im.height = 4;
  giffixture::ImageDescriptor(b, im);
  // The code size takes one byte at the current end, so the data blocks start one further on. The
  // first message must give this offset.
  const std::size_t data = b.size() + 1;  // past the minimum code size
  // Only 4 of the 16 pixels are encoded, which is where "after 4 of 16 pixels" comes from.
  b.u8(2).bytes(giffixture::SubBlocks(giffixture::LzwEncode({1, 0, 1, 0}, 2)));
  const std::size_t stray = b.size();
  // The first two bytes are the stray ones, and 0x3B is the GIF trailer. The offset of the first
  // was taken just before.
  b.u8({0x00, 0x07, 0x3B});
  const std::string damaged = dir.file("damaged.gif");
  ASSERT_TRUE(testsupport::WriteFileBytes(damaged, b.take()));
  const std::string sample = Sample();
  const std::string says[] = {
      damaged + ": warning: frame 1: the image data ends early at byte " + std::to_string(data) +
          " after 4 of 16 pixels; the rest is filled with colour index 0",
      damaged + ": warning: 2 stray bytes at byte " + std::to_string(stray) +
          " (after frame 1) skipped",
  };
  // render decodes as it writes, through its own streaming decoder.
  const std::string out = dir.file("o.gif"), frames = dir.file("frames");
  // Each command is paired with the path it writes. info writes nothing, so its path simply stays
  // absent.
  const std::pair<std::string, std::string> commands[] = {
      {"info " + damaged, out},
      {"regif " + damaged + " " + out, out},
      {"optimize " + damaged + " " + out, out},
      {"convert -o " + out + " " + sample + " " + damaged, out},
      {"render " + damaged + " " + frames, frames},
      {"render --format raw " + damaged + " " + frames, frames},
  };
  for (const auto& [command, written] : commands) {
    std::string err;
    EXPECT_EQ(Shell(kCli + " " + command + " 2>&1 >/dev/null", &err), 0) << command;
    for (const std::string& line : says) EXPECT_NE(err.find(line), std::string::npos) << err;
    // What the tolerant run wrote has to go, or the check after the strict run would find it.
    // remove_all copes with a file as well as a folder.
    std::filesystem::remove_all(written);
    // --strict anywhere on the line makes the repair an error and writes nothing.
    EXPECT_EQ(Shell(kCli + " " + command + " --strict 2>&1 >/dev/null", &err), 1) << command;
    EXPECT_NE(err.find("damaged data refused (--strict)"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(written)) << command;
  }
  std::string err;
  // An undamaged file passes under --strict without a word, here with the option placed before the
  // command.
  EXPECT_EQ(Shell(kCli + " --strict info " + sample + " 2>&1 >/dev/null", &err), 0);
  EXPECT_EQ(err, "");
}

// /dev/full takes no byte and answers ENOSPC; standard output is the one way a command's
// writes reach it (it is no regular file to be replaced by a named output).
TEST(CliConventions, AFullDeviceIsReportedAsSuch) {
  const std::string sample = Sample();
  for (const std::string& command :
       {"regif " + sample + " -", "render --format raw " + sample + " -"}) {
    std::string err;
    // Only standard output goes to the full device; the message comes back over the captured
    // standard error.
    EXPECT_EQ(Shell(kCli + " " + command + " 2>&1 >/dev/full", &err), 1) << command;
    EXPECT_NE(err.find(": standard output: No space left on device"), std::string::npos)
        << command << ": " << err;
  }
}

TEST(CliConventions, InPlaceRewritesEveryFileAndGoesOnPastAFailure) {
  TempDir dir;
  const std::string sample = Sample();
  std::string out;
  // A normal run into a new file sets the bytes that the in-place runs of regif must match.
  ASSERT_EQ(Shell(kCli + " regif " + sample + " " + dir.file("expected.gif"), &out), 0);
  const testsupport::Bytes expected = testsupport::ReadFileBytes(dir.file("expected.gif"));
  for (const char* command : {"regif", "optimize -O3"}) {
    // Fresh copies for each command, since the round before has rewritten them.
    for (const char* name : {"a.gif", "c.gif"})
      std::filesystem::copy_file(sample, dir.file(name),
                                 std::filesystem::copy_options::overwrite_existing);
    // Six bytes of signature and nothing more: recognised as a GIF, but cut short. Standing
    // between the two good files, it shows by c.gif whether the run went on after the failure.
    ASSERT_TRUE(testsupport::WriteFileBytes(dir.file("b.gif"), {'G', 'I', 'F', '8', '9', 'a'}));
    const testsupport::Bytes broken = testsupport::ReadFileBytes(dir.file("b.gif"));
    std::string err;
    EXPECT_EQ(Shell(kCli + " " + command + " --in-place " + dir.file("a.gif") + " " +
                        dir.file("b.gif") + " " + dir.file("c.gif") + " 2>&1",
                    &err),
              1)
        << command;
    // The failing file is named with its reason and left as it was; the others were rewritten.
    EXPECT_NE(err.find(dir.file("b.gif") + ": truncated"), std::string::npos) << err;
    EXPECT_EQ(testsupport::ReadFileBytes(dir.file("b.gif")), broken);
    GIFREADRESULT a, c;
    ASSERT_TRUE(ReadGifFile(dir.file("a.gif"), &a)) << command;
    ASSERT_TRUE(ReadGifFile(dir.file("c.gif"), &c)) << command;
    EXPECT_EQ(a.images.size(), 3u);
    // optimize may write other bytes than regif, so its files are only read back, with the images
    // counted in the first.
    if (std::string(command) == "regif") {
      EXPECT_EQ(testsupport::ReadFileBytes(dir.file("a.gif")), expected);
      EXPECT_EQ(testsupport::ReadFileBytes(dir.file("c.gif")), expected);
    }
  }
  // In-place rewriting needs at least one file, cannot be done on standard input, and is refused
  // by info, which only reads.
  EXPECT_EQ(Shell(kCli + " regif --in-place 2>/dev/null", &out), 2);
  EXPECT_EQ(Shell(kCli + " regif --in-place - 2>/dev/null < " + sample, &out), 2);
  EXPECT_EQ(Shell(kCli + " info --in-place " + sample + " 2>/dev/null", &out), 2);
}

}  // namespace
