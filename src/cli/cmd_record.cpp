// SPDX-License-Identifier: GPL-3.0-or-later
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "capture/record_loop.h"
#include "capture/recording.h"
#include "capture/screen_source.h"
#include "cli/cli_io.h"
#include "cli/commands.h"
#include "platform/file/file.h"

namespace {
// Records the screen into an animated GIF. RunRecord checks the options, opens the output and then
// the screen source, and lets RecordScreen feed the encoder until the recording ends. The GIF is
// built and written only afterwards, from what the encoder holds. This object is global because a
// signal handler gets no context argument: StopRecording sets its stop flag, and RecordScreen is
// handed the same object.
RecordControl g_control;

// Only sets a flag, since a handler can interrupt the program at any point, where printing or
// allocating could break it.
void StopRecording(int) {
  g_control.stop.store(true);
}

// Ctrl+C and SIGTERM end the recording, not the program, while it records: what was captured
// is still written. Afterwards the handlers before (the temporary files' clean-up) come back.
class CStopOnSignal {
 public:
  CStopOnSignal() {
    // Zeroed flags leave SA_RESTART off, so a blocking system call that would otherwise resume can
    // return with EINTR on Ctrl+C.
    struct sigaction action {};
    action.sa_handler = StopRecording;
    sigemptyset(&action.sa_mask);
    // Success is noted per signal, because m_old[i] is filled in only when the call succeeds and
    // must not be restored otherwise.
    for (int i = 0; i < 2; ++i) m_installed[i] = ::sigaction(kSignals[i], &action, &m_old[i]) == 0;
  }
  ~CStopOnSignal() {
    for (int i = 0; i < 2; ++i)
      if (m_installed[i]) ::sigaction(kSignals[i], &m_old[i], nullptr);
  }
  // A copy would put the old handlers back a second time, perhaps while the recording still runs.
  CStopOnSignal(const CStopOnSignal&) = delete;
  CStopOnSignal& operator=(const CStopOnSignal&) = delete;

 private:
  static constexpr int kSignals[2] = {SIGINT, SIGTERM};
  struct sigaction m_old[2];
  bool m_installed[2] = {false, false};
};

// Seconds as a decimal number, optionally with "s", or milliseconds with "ms".
bool ParseDuration(const char* text, std::int64_t* us) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  // Written as !(v > 0) so that NaN is refused along with zero and negatives. The upper bound
  // keeps the product within 64 bits: 1e7 seconds are 1e13 microseconds.
  if (end == text || !(v > 0) || v > 1e7) return false;
  const std::string unit = end;
  double scale = 1e6;
  if (unit == "ms")
    scale = 1e3;
  else if (!unit.empty() && unit != "s")
    return false;
  *us = static_cast<std::int64_t>(v * scale + 0.5);
  // "500ms" gives 500000 and "2.5" gives 2500000. A tiny value such as "0.0001ms" rounds to 0 and
  // is refused, as RunRecord takes a duration of 0 to mean no limit.
  return *us > 0;
}

int RunRecord(const CliArgs& args) {
  CaptureRequest request;
  int targets = 0;
  if (args.Has("--region")) {
    ++targets;
    request.kind = CaptureRequest::Kind::kRegion;
    if (!ParseCaptureGeometry(args.Value("--region"), &request.region))
      return args.BadValue("--region");
    if (request.region.Empty()) return args.UsageError("the region is empty");
  }
  if (args.Has("--window")) {
    ++targets;
    request.kind = CaptureRequest::Kind::kWindow;
    if (!ParseWindowId(args.Value("--window"), &request.window)) return args.BadValue("--window");
  }
  // Only counted, for the exclusion check below; the request keeps the kind it was constructed
  // with.
  if (args.Has("--screen")) ++targets;
  if (targets > 1) return args.UsageError("--region, --window and --screen exclude each other");
  long fps = 10;
  if (args.Has("--fps") && !ParseCliInt(args.Value("--fps"), kMinRecordFps, kMaxRecordFps, &fps))
    return args.BadValue("--fps");
  RecordOptions options;
  options.fps = static_cast<int>(fps);
  if (args.Has("--duration") && !ParseDuration(args.Value("--duration"), &options.durationUs))
    return args.BadValue("--duration");
  request.pointer = args.Has("--pointer");

  CliOutput out(args);
  if (const int status = out.Open(args.Value("--output"), "gif")) return status;
  CaptureOpenResult opened = OpenScreenSource(request);
  if (!opened.source) {
    if (opened.badRequest) return args.UsageError(opened.error);
    return CliFail(args, "display", opened.error);
  }
  if (!opened.note.empty()) std::fprintf(stderr, "torvane-cli record: %s\n", opened.note.c_str());
  const CaptureRect rect = opened.source->Rect();
  CRecordingEncoder encoder(rect.width, rect.height);
  // Declared outside the block because the statistics are needed after the signal handlers are
  // back.
  RecordStats stats;
  {
    // Lives only for this block, so a Ctrl+C during the encoding and writing below reaches the
    // earlier handlers.
    CStopOnSignal stopOnSignal;
    g_control.stop.store(false);
    if (options.durationUs == 0)
      std::fprintf(stderr, "torvane-cli record: recording %dx%d+%d+%d at %d fps; Ctrl+C stops\n",
                   rect.width, rect.height, rect.x, rect.y, options.fps);
    stats = RecordScreen(*opened.source, encoder, options, g_control);
  }
  const std::string reason = RecordEndReason(stats);
  if (!reason.empty()) std::fprintf(stderr, "torvane-cli record: %s\n", reason.c_str());
  // Checked before the writer is created, so an empty recording does not replace an output file.
  if (encoder.FrameCount() == 0) return CliFail(args, out.Name(), "nothing was recorded");

  std::vector<std::uint8_t> bytes;
  if (!encoder.ToGif(&bytes))
    return CliFail(args, out.Name(), "the recording could not be made into a GIF");
  CSafeFileWriter file;
  if (!file.Create(out.Path()) || !file.Write(bytes.data(), bytes.size()) || !file.Commit())
    return out.WriteFailed();
  // Goes to stderr because standard output may be carrying the GIF itself.
  std::fprintf(stderr, "torvane-cli record: %s: %d frames, %.2f s, %d pictures taken, %d dropped\n",
               out.Name().c_str(), encoder.FrameCount(),
               static_cast<double>(stats.recordedUs) / 1e6, stats.pictures, stats.dropped);
  if (const int status = out.Finish()) return status;
  // A failed grab still leaves a written file with the frames taken before it, but the exit status
  // tells scripts that the recording was cut short.
  return stats.end == RecordStats::End::kGrabFailed ? 1 : 0;
}

const CliOption kRecordOptions[] = {
    {"--region", nullptr, "WxH+X+Y", "record this rectangle of the screen (clipped to it)"},
    {"--window", nullptr, "ID", "record the area of this X window (decimal or 0x hexadecimal)"},
    {"--screen", nullptr, nullptr, "record the whole screen (the default)"},
    {"--fps", nullptr, "N", "pictures per second, 1..50 (default 10)"},
    {"--duration", nullptr, "T",
     "stop after T seconds (\"2.5\", \"30s\", \"500ms\"); without it, Ctrl+C stops"},
    {"--pointer", nullptr, nullptr, "draw the mouse pointer in"},
    {"--output", "-o", "OUT.gif", "where to write (\"-\": standard output)", true},
};
}  // namespace

// RunRecord takes no operands and passes the value of --output on without testing for it, so the
// option must be present by then.
const CliCommand kRecordCommand = {
    "record",
    "",
    "record the screen, a region or a window into an animated GIF",
    "Each frame lasts the real time until the next one; a still screen is one long frame. "
    "Ctrl+C or SIGTERM stops the recording and writes what was captured, as does reaching the "
    "memory budget (--max-memory). Records from the X display named by DISPLAY.",
    kRecordOptions,
    0,
    0,
    RunRecord,
    nullptr,
};
