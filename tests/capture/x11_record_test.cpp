// SPDX-License-Identifier: GPL-3.0-or-later
// Recording from an X server of the test's own (Xvfb), whose root colour is changed on a
// schedule with xsetroot; skipped where Xvfb or xsetroot is missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "capture/gif_pictures.h"
#include "capture/record_loop.h"
#include "capture/recording.h"
#include "capture/screen_source.h"
#include "support/test_support.h"

// Tests the recorder against a private X server, first through the library calls and then through
// the command line. In the library tests a source is opened on a region, RecordScreen grabs from
// it into a CRecordingEncoder, and the frames and delays that come out are checked. Root colours
// set with xsetroot make the expected pictures solid, so one colour comparison checks a whole
// frame. The server has to be up and coloured before a source is opened on it. The last test
// starts no server and separates bad arguments (status 2) from displays that cannot be reached
// (status 1).
extern char** environ;

namespace {
using namespace std::chrono_literals;
using testsupport::RunCommand;

// The shell's own lookup decides: command -v exits with 0 only if it finds the name. The name goes
// into the line unquoted, so pass a single plain word.
bool OnPath(const char* program) {
  return RunCommand(std::string("command -v ") + program + " >/dev/null 2>&1", nullptr) == 0;
}

// An Xvfb on a display number it picks itself (-displayfd), gone with the object. Choosing a
// number here would race the other tests that start their own server at the same time.
class CXvfb {
 public:
  // An early return leaves m_pid at 0, which Running() reports as not running and the destructor
  // takes as nothing to stop. The pid and the display name are set together at the very end, so a
  // running object has both.
  CXvfb() {
    if (!OnPath("Xvfb") || !OnPath("xsetroot")) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    // Pipe descriptors survive exec, so the child can be told the write end by its number as text.
    const std::string fd = std::to_string(fds[1]);
    // -noreset: the root keeps its colour when the last client goes.
    const char* argv[] = {"Xvfb",       "-displayfd", fd.c_str(),  "-screen", "0",
                          "320x240x24", "-noreset",   "-nolisten", "tcp",     nullptr};
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const bool spawned =
        posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go before the read loop: while it is open, a
    // server that dies without writing would never give end of file, and the loop would hang.
    close(fds[1]);
    std::string number;
    char c;
    // The server writes its number and a newline once it accepts connections.
    while (spawned && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!spawned) return;
    // No number means that the pipe closed before a display was announced. With WNOHANG, waitpid
    // gives 0 only while the child is still running.
    if (number.empty() || waitpid(pid, nullptr, WNOHANG) != 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
      return;
    }
    m_pid = pid;
    // A server that answers 5 is reached as ":5".
    m_display = ":" + number;
  }
  ~CXvfb() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    // Waiting after the signal reaps the child, so no zombie is left and the server is gone when
    // the destructor returns.
    waitpid(m_pid, nullptr, 0);
  }
  // A copy would signal and reap the same process a second time.
  CXvfb(const CXvfb&) = delete;
  CXvfb& operator=(const CXvfb&) = delete;

  bool Running() const { return m_pid > 0; }
  const std::string& Display() const { return m_display; }
  void SetRoot(const char* colour) const {
    // The single quotes keep the shell from taking "#" as the start of a comment. A failed ASSERT
    // leaves only SetRoot; the calling test goes on, marked as failed.
    ASSERT_EQ(RunCommand("DISPLAY=" + m_display + " xsetroot -solid '" + colour + "'", nullptr), 0);
  }

 private:
  pid_t m_pid = 0;
  std::string m_display;
};

// A macro rather than a function, because GTEST_SKIP returns from the function it stands in, and
// that must be the test body.
#define REQUIRE_XVFB(x) \
  if (!(x).Running()) GTEST_SKIP() << "Xvfb and xsetroot are needed for this test"

// Stops at the first pixel that differs. An empty vector counts as solid.
bool IsSolid(const std::vector<Rgba>& p, Rgba c) {
  for (Rgba v : p)
    if (v != c) return false;
  return true;
}

std::string Cli() {
  return TORVANE_CLI_PATH;
}
}  // namespace

// Red for 0.6 s, blue for 0.7 s and green for the rest of 2 s must come out as three frames.
TEST(X11Record, ColoursChangedOnAScheduleGiveOneFrameEachWithTheirTimes) {
  CXvfb x;
  REQUIRE_XVFB(x);
  x.SetRoot("#ff0000");
  CaptureRequest request;
  request.kind = CaptureRequest::Kind::kRegion;
  request.region = {10, 10, 100, 80};
  request.display = x.Display();
  CaptureOpenResult opened = OpenScreenSource(request);
  ASSERT_TRUE(opened.source) << opened.error;
  EXPECT_TRUE(opened.note.empty());
  CRecordingEncoder encoder(100, 80);
  RecordOptions options;
  options.fps = 10;
  options.durationUs = 2000000;
  RecordControl control;
  // RecordScreen keeps this thread busy until the duration is over, so the colours are changed
  // from a second one, at about 600 ms and 1300 ms.
  std::jthread schedule([&] {
    std::this_thread::sleep_for(600ms);
    x.SetRoot("#0000ff");
    std::this_thread::sleep_for(700ms);
    x.SetRoot("#00ff00");
  });
  const RecordStats stats = RecordScreen(*opened.source, encoder, options, control);
  schedule.join();
  EXPECT_EQ(stats.end, RecordStats::End::kDuration);
  // 2 s at 10 frames a second make 20 ticks. Adding the dropped ones keeps the count steady on a
  // slow machine, with one tick of leeway either way.
  EXPECT_GE(stats.pictures + stats.dropped, 19);
  EXPECT_LE(stats.pictures + stats.dropped, 21);

  std::vector<std::uint8_t> gif;
  ASSERT_TRUE(encoder.ToGif(&gif));
  GifPictures shown;
  ASSERT_TRUE(ReadGifPictures(gif, &shown));
  // Some 20 grabs shrink to three pictures, since a grab equal to the one before adds no frame.
  // This is an ASSERT because the lines below index the pictures.
  ASSERT_EQ(shown.pictures.size(), 3u);
  EXPECT_TRUE(IsSolid(shown.pictures[0], MakeRgba(255, 0, 0)));
  EXPECT_TRUE(IsSolid(shown.pictures[1], MakeRgba(0, 0, 255)));
  EXPECT_TRUE(IsSolid(shown.pictures[2], MakeRgba(0, 255, 0)));
  // The whole is the wall time recorded; each colour lasts about as long as it was shown (the
  // change lands within a frame period, plus the time xsetroot takes to start).
  EXPECT_EQ(shown.Total(), 200);
  // Delays are in hundredths of a second: 600 ms is 60 and 700 ms is 70, each give or take 150 ms.
  // The third follows from the total of 200.
  EXPECT_NEAR(shown.delays[0], 60, 15);
  EXPECT_NEAR(shown.delays[1], 70, 15);
}

TEST(X11Record, PausedTimeIsLeftOutAndThePointerIsDrawnOnRequest) {
  CXvfb x;
  REQUIRE_XVFB(x);
  x.SetRoot("#808080");
  CaptureRequest request;
  request.kind = CaptureRequest::Kind::kRegion;
  request.region = {0, 0, 64, 64};
  request.display = x.Display();
  request.pointer = true;
  {
    // The server's pointer starts in the middle of the screen; move it into the region.
    xcb_connection_t* c = xcb_connect(x.Display().c_str(), nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    // With no source window the move is unconditional, to 30,30 from the root's corner, which is
    // inside the 64 x 64 region.
    xcb_warp_pointer(c, XCB_NONE, screen->root, 0, 0, 0, 0, 30, 30);
    // Waiting for any reply sends the buffered warp and proves that the server has handled it. The
    // reply belongs to the caller, hence the free.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
  }
  std::vector<Rgba> with(64 * 64), without(64 * 64);
  CaptureOpenResult a = OpenScreenSource(request);
  ASSERT_TRUE(a.source) << a.error;
  ASSERT_TRUE(a.source->Grab(with.data()));
  // The second source differs from the first in this flag alone, so a difference between the two
  // grabs comes from the pointer.
  request.pointer = false;
  CaptureOpenResult b = OpenScreenSource(request);
  ASSERT_TRUE(b.source) << b.error;
  ASSERT_TRUE(b.source->Grab(without.data()));
  EXPECT_TRUE(IsSolid(without, MakeRgba(128, 128, 128)));
  // One differing pixel is enough; nothing is assumed about the pointer's shape.
  EXPECT_FALSE(IsSolid(with, MakeRgba(128, 128, 128)));

  CRecordingEncoder encoder(64, 64);
  RecordOptions options;
  options.fps = 20;
  options.durationUs = 1000000;
  RecordControl control;
  std::jthread pauser([&] {
    std::this_thread::sleep_for(300ms);
    control.pause = true;
    std::this_thread::sleep_for(800ms);
    control.pause = false;
  });
  const auto start = std::chrono::steady_clock::now();
  const RecordStats stats = RecordScreen(*b.source, encoder, options, control);
  const auto wall = std::chrono::steady_clock::now() - start;
  // 1000 ms recorded plus 800 ms paused is about 1800 ms of wall time; the bound leaves 100 ms for
  // slack in the threads' timing.
  EXPECT_GE(wall, 1700ms);
  EXPECT_EQ(stats.recordedUs, 1000000);
  // The root never changes, so everything is one frame. Its delay of 100 is the recorded second
  // without the pause.
  ASSERT_EQ(encoder.FrameCount(), 1);
  EXPECT_EQ(encoder.Delays(), std::vector<int>{100});
}

TEST(X11Record, CliRecordsRegionsWindowsAndStopsOnSignal) {
  CXvfb x;
  REQUIRE_XVFB(x);
  x.SetRoot("#204060");
  testsupport::TempDir dir;
  const std::string env = "DISPLAY=" + x.Display() + " ";
  std::string text;
  GifPictures shown;

  // Clipped to the screen, and said so.
  const std::string clipped = dir.file("clipped.gif");
  ASSERT_EQ(RunCommand(env + Cli() + " record --region 100x100+300+200 --duration 0.3 -o '" +
                           clipped + "' 2>&1",
                       &text),
            0)
      << text;
  // The screen is 320 x 240, so from 300,200 only 320 - 300 = 20 columns and 240 - 200 = 40 rows
  // remain.
  EXPECT_NE(text.find("clipped to the screen: 20x40+300+200"), std::string::npos) << text;
  ASSERT_TRUE(ReadGifPictures(testsupport::ReadFileBytes(clipped), &shown));
  EXPECT_EQ(shown.width, 20);
  EXPECT_EQ(shown.height, 40);
  EXPECT_EQ(shown.Total(), 30);

  // Nothing of the region on the screen, or no such window: usage errors.
  EXPECT_EQ(
      RunCommand(env + Cli() + " record --region 10x10+400+0 -o '" + dir.file("n.gif") + "' 2>&1",
                 &text),
      2);
  EXPECT_NE(text.find("lies outside the screen (320x240)"), std::string::npos) << text;
  EXPECT_EQ(
      RunCommand(env + Cli() + " record --window 0x7654321 -o '" + dir.file("n.gif") + "' 2>&1",
                 &text),
      2);
  EXPECT_NE(text.find("no window 0x7654321"), std::string::npos) << text;
  EXPECT_FALSE(std::filesystem::exists(dir.file("n.gif")));

  // A window: its area, wherever it is.
  xcb_connection_t* c = xcb_connect(x.Display().c_str(), nullptr);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t window = xcb_generate_id(c);
  // The server paints a mapped window with its background pixel, so the window turns white without
  // any drawing.
  const std::uint32_t values[] = {screen->white_pixel};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 20, 30, 50, 40, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
  xcb_map_window(c, window);
  // The round trip makes sure the window exists and is mapped before the command looks for it over
  // its own connection.
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  const std::string win = dir.file("window.gif");
  EXPECT_EQ(RunCommand(env + Cli() + " record --window " + std::to_string(window) +
                           " --duration 0.2 -o '" + win + "' 2>&1",
                       &text),
            0)
      << text;
  // Only now, because the server destroys a client's windows when its connection closes.
  xcb_disconnect(c);
  shown = {};
  ASSERT_TRUE(ReadGifPictures(testsupport::ReadFileBytes(win), &shown));
  EXPECT_EQ(shown.width, 50);
  EXPECT_EQ(shown.height, 40);
  EXPECT_TRUE(IsSolid(shown.pictures[0], MakeRgba(255, 255, 255)));

  // No duration: SIGINT ends it, and what was captured reaches standard output.
  const std::string piped = dir.file("piped.gif");
  // wait hands on the recorder's status as that of the whole line. A shell without job control
  // starts background commands with SIGINT ignored, so the recorder must install a handler of its
  // own for this to end.
  ASSERT_EQ(RunCommand(env + Cli() + " record --region 40x30+0+0 -o - > '" + piped +
                           "' 2>/dev/null & p=$!; sleep 1; kill -INT $p; wait $p",
                       &text),
            0);
  shown = {};
  ASSERT_TRUE(ReadGifPictures(testsupport::ReadFileBytes(piped), &shown));
  EXPECT_TRUE(IsSolid(shown.pictures[0], MakeRgba(0x20, 0x40, 0x60)));
  // The second of sleep includes the program's start, hence the wide margin.
  EXPECT_NEAR(shown.Total(), 100, 30);
}

// Bad requests are refused before any display is opened; no display is a failure that names
// what was tried.
TEST(X11Record, UsageErrorsAndMissingDisplays) {
  testsupport::TempDir dir;
  const std::string out = " -o '" + dir.file("o.gif") + "'";
  std::string text;
  const char* usage[] = {
      "--fps 0",       "--fps 51",          "--duration 0",   "--duration -1",
      "--duration 2x", "--region 0x10+0+0", "--region 10x10", "--screen --region 10x10+0+0",
      "--window nope",
  };
  for (const char* args : usage) {
    SCOPED_TRACE(args);
    // Status 2 instead of 1 shows that the arguments were judged before display :89 was tried.
    EXPECT_EQ(RunCommand("DISPLAY=:89 " + Cli() + " record " + args + out + " 2>&1", &text), 2)
        << text;
  }
  // No output is named here, which is a usage error too.
  EXPECT_EQ(RunCommand(Cli() + " record --duration 1 2>/dev/null", &text), 2);

  text.clear();
  EXPECT_EQ(RunCommand("DISPLAY=:89.7 " + Cli() + " record --duration 1" + out + " 2>&1", &text),
            1);
  EXPECT_NE(text.find("\":89.7\""), std::string::npos) << text;
  text.clear();
  // With DISPLAY unset only the Wayland name is left to try, and the message has to quote that
  // one.
  EXPECT_EQ(RunCommand("env -u DISPLAY WAYLAND_DISPLAY=wayland-9 " + Cli() +
                           " record --duration 1" + out + " 2>&1",
                       &text),
            1);
  EXPECT_NE(text.find("Wayland display \"wayland-9\""), std::string::npos) << text;
  EXPECT_FALSE(std::filesystem::exists(dir.file("o.gif")));
}
