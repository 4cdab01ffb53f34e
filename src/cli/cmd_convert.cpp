// SPDX-License-Identifier: GPL-3.0-or-later
// convert: builds a new animation from GIF, BMP and other picture and video files, in the
// order given.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "cli/cli_io.h"
#include "cli/cli_ui_services.h"
#include "cli/colour_args.h"
#include "cli/commands.h"
#include "model/doc_colours.h"
#include "model/gif_viewer_doc.h"

namespace {
// Seconds as "12.5", "90", "1:30" or "0:01:30.5".
bool ParseSeconds(const char* text, double* seconds) {
  // Each further part moves what was read before it up by a factor of 60: "1:30" gives 1, then 1 *
  // 60 + 30 = 90, and "0:01:30.5" ends at 90.5.
  double total = 0;
  const char* p = text;
  for (int part = 0; part < 3; ++part) {
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    // The sign is tested apart from the range because "-0" parses to a negative zero, which passes
    // v >= 0. The range is written as a negation so that NaN, for which both comparisons are
    // false, is refused too.
    if (end == p || *p == '-' || !(v >= 0 && v < 1e7)) return false;
    total = total * 60 + v;
    if (*end == '\0') {
      *seconds = total;
      return true;
    }
    if (*end != ':') return false;
    p = end + 1;
  }
  // Reached when a third part is still followed by a colon, as in "1:2:3:4".
  return false;
}

// The sampling of videos among the inputs; the exit status of a bad value, or 0.
int ReadVideoOptions(const CliArgs& args, VideoOptions* video) {
  if (const char* v = args.Value("--fps")) {
    char* end = nullptr;
    video->fps = std::strtod(v, &end);
    // *end refuses trailing text such as "10x", and the negated range refuses NaN as well as 0.
    if (end == v || *end || !(video->fps > 0 && video->fps <= 100)) return args.BadValue("--fps");
  }
  if (args.Has("--start") && !ParseSeconds(args.Value("--start"), &video->startSeconds))
    return args.BadValue("--start");
  // ParseSeconds takes 0, which is a fine place to start but no length to sample, so the duration
  // has a check of its own.
  if (args.Has("--duration") && (!ParseSeconds(args.Value("--duration"), &video->durationSeconds) ||
                                 video->durationSeconds <= 0))
    return args.BadValue("--duration");
  long width = 0;
  if (args.Has("--width")) {
    if (!ParseCliInt(args.Value("--width"), 1, 65535, &width)) return args.BadValue("--width");
    video->width = static_cast<int>(width);
  }
  return 0;
}

// Checks every option value, then opens the output, and only then loads the operands into one
// document. Delay, loop and the final colour reduction act on the finished whole. Each stage
// returns its status at once, so a failed input means nothing is saved.
int RunConvert(const CliArgs& args) {
  // -1 stands for "no --delay given", since 0 is a delay the user may ask for.
  long nDelay = -1;
  if (args.Has("--delay") && !ParseCliInt(args.Value("--delay"), 0, 65535, &nDelay))
    return args.BadValue("--delay");
  LoopSettings loop{};
  if (const char* v = args.Value("--loop")) {
    long count = 0;
    // The two words are tried before the number and share its scale: 0 repeats forever and -1
    // means no looping.
    if (!std::strcmp(v, "forever"))
      count = 0;
    else if (!std::strcmp(v, "none"))
      count = -1;
    else if (!ParseCliInt(v, 0, 65535, &count))
      return args.BadValue("--loop");
    loop = LoopSettingsFromCount(static_cast<int>(count));
  }
  QUANTIZEOPTIONS colours;
  if (const int status = ReadColourOptions(args, &colours)) return status;
  VideoOptions video;
  if (const int status = ReadVideoOptions(args, &video)) return status;
  CliOutput out(args);
  if (const int status = out.Open(args.Value("--output"), "gif")) return status;

  // Declared before doc so that it is destroyed after it: the document's questions are answered
  // here for its whole life, and only then is the previous service put back.
  CCliUiServices ui(!args.Has("--no-reduce"));
  CGifViewerDoc doc;
  doc.OnNewDocument();
  doc.m_videoOptions = video;
  // True-colour inputs are reduced with the choices as they are read; what is 8 bits already
  // is brought to the colour count, or onto the shared table, once everything is in.
  struct RestoreOptions {
    // Runs when restore is created, so it must stay above the SetFrameReduceOptions call below;
    // otherwise it would save the new options. The destructor then covers every return path.
    QUANTIZEOPTIONS saved = FrameReduceOptions();
    ~RestoreOptions() { SetFrameReduceOptions(saved); }
  } restore;
  QUANTIZEOPTIONS perFrame = colours;
  if (colours.bSharedPalette) {
    // Close to the source, undithered: the shared table and its dithering come after.
    perFrame = QUANTIZEOPTIONS{};
    perFrame.bHighQuality = true;
  }
  SetFrameReduceOptions(perFrame);
  for (const std::string& operand : args.Operands()) {
    CliInput in(args);
    if (const int status = in.Open(operand)) return status;
    // Sampling a clip always leaves more colours than a frame holds.
    if (args.Has("--no-reduce") && DetectImageFormat(in.Path()) == ImageFormat::kVideo)
      return CliFail(args, in.Name(),
                     "a video's colours are always reduced to 256 a frame; --no-reduce refuses "
                     "that (leave it out to convert the video)");
    // The insert position is the current frame count, so each file follows the ones before it:
    // after a first file of 3 frames, the next one starts at index 3.
    if (!doc.InsertFramesFromFile(doc.GetFrameCount(), in.Path(), TRUE)) {
      // Asked before the other reasons, because a refused reduction also shows up as a failed load
      // and would otherwise be reported as an unreadable file.
      if (ui.RefusedReduction())
        return CliFail(args, in.Name(),
                       "has more than 256 colours and --no-reduce refuses to reduce them");
      return doc.m_strLoadReason.empty() ? in.ReadFailed(kReadableKinds)
                                         : CliFail(args, in.Name(), doc.m_strLoadReason);
    }
    // The notes belong to the last GIF read, so they must be looked at before the next operand is
    // loaded.
    if (in.Kind() == CliFileKind::kGif)
      if (const int status = in.CheckRepairs()) return status;
  }
  if (nDelay >= 0) {
    // SetFramesDelay takes a list of frame indexes; this one is 0, 1, 2 and so on, to name every
    // frame from every input, videos included.
    std::vector<int> all(doc.GetFrameCount());
    std::iota(all.begin(), all.end(), 0);
    doc.SetFramesDelay(all.data(), doc.GetFrameCount(), static_cast<int>(nDelay));
  }
  if (args.Has("--loop")) doc.SetLoopSettings(loop);
  // Gets the options as the user gave them, not perFrame, and must follow the last insert, since a
  // shared table has to account for every frame.
  if (!ReduceDocumentColours(doc, colours))
    return CliFail(args, out.Name(), "not enough memory to reduce the colours");
  // Cleared because WriteFailed reports errno: a value left over from reading the inputs would be
  // given as the reason the save failed.
  errno = 0;
  if (!doc.OnSaveDocument(out.Path().c_str())) return out.WriteFailed();
  if (const int status = out.Finish()) return status;
  // The summary goes to standard error when standard output carries the image.
  std::fprintf(out.IsStandardOutput() ? stderr : stdout, "%s: %d frames, %dx%d\n",
               out.Name().c_str(), doc.GetFrameCount(), doc.m_nScreenWidth, doc.m_nScreenHeight);
  return 0;
}

const CliOption kConvertOptions[] = {
    {"--delay", nullptr, "N", "every frame's delay, in hundredths of a second (0..65535)"},
    {"--loop", nullptr, "N|forever|none",
     "play N times more, forever, or once without a loop block"},
    {"--no-reduce", nullptr, nullptr,
     "refuse images of more than 256 colours instead of reducing them"},
    kColorsOption,
    kDitherOption,
    kQualityOption,
    kSharedPaletteOption,
    {"--fps", nullptr, "N", "pictures taken a second from a video (default 10, up to 100)"},
    {"--start", nullptr, "T", "where in a video to begin (seconds, or M:SS, H:MM:SS)"},
    {"--duration", nullptr, "T", "how much of a video to take (default: to its end)"},
    {"--width", nullptr, "W", "a video's width in pixels; the height keeps the aspect ratio"},
    {"--output", "-o", "OUT.gif", "the animation to write (required)", true},
};
}  // namespace

// The 1 and -1 are the operand counts: at least one input, with no upper limit.
const CliCommand kConvertCommand = {
    "convert",
    "IN...",
    "a new animation from GIF, BMP, PNG, APNG, JPEG, WebP and video files, in the order given",
    "The canvas grows to hold the largest input. A video is sampled --fps times a second from "
    "--start for --duration; the delays follow the sampling.",
    kConvertOptions,
    1,
    -1,
    RunConvert,
    "*.@(gif|GIF|bmp|BMP|png|PNG|apng|jpg|JPG|jpeg|webp|mp4|webm|mkv|mov|avi)",
};
