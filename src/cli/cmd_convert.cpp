// SPDX-License-Identifier: GPL-3.0-or-later
// convert: builds a new animation from GIF and BMP files, in the order given.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "cli/cli_ui_services.h"
#include "cli/colour_args.h"
#include "cli/commands.h"
#include "model/doc_colours.h"
#include "model/gif_viewer_doc.h"

namespace {
int Usage() {
  std::fprintf(stderr,
               "usage: torvane-cli convert [--delay N] [--loop N|forever|none] [--no-reduce] %s "
               "[--shared-palette] [--fps N] [--start T] [--duration T] [--width W] -o OUT.gif "
               "IN...\n"
               "  IN: GIF, BMP, PNG, APNG, JPEG, WebP or a video; a video is sampled --fps times a "
               "second (default 10)\n  from --start T for --duration T seconds, scaled to "
               "--width W pixels\n",
               kColourUsage);
  return 2;
}

// Seconds as "12.5", "90" or "1:30" / "0:01:30.5".
bool ParseSeconds(const char* text, double* seconds) {
  double total = 0;
  const char* p = text;
  for (int part = 0; part < 3; ++part) {
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    if (end == p || v < 0 || !(v < 1e7)) return false;
    total = total * 60 + v;
    if (*end == '\0') {
      *seconds = total;
      return true;
    }
    if (*end != ':') return false;
    p = end + 1;
  }
  return false;
}

bool ParseInt(const char* text, long lo, long hi, long* value) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < lo || v > hi) return false;
  *value = v;
  return true;
}
}  // namespace

int RunConvert(int argc, char** argv) {
  long nDelay = -1;
  bool bLoopGiven = false;
  LoopSettings loop{};
  bool bReduce = true;
  const char* out = nullptr;
  std::vector<const char*> inputs;
  VideoOptions video;
  QUANTIZEOPTIONS colours;
  for (int i = 0; i < argc; ++i) {
    const EColourArg colourArg = ParseColourArg("convert", argc, argv, &i, &colours, true);
    if (colourArg == EColourArg::kTaken) continue;
    if (colourArg == EColourArg::kBad) return Usage();
    const char* arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (!std::strcmp(arg, "--delay")) {
      if (!hasValue || !ParseInt(argv[++i], 0, 65535, &nDelay)) return Usage();
    } else if (!std::strcmp(arg, "--loop")) {
      if (!hasValue) return Usage();
      const char* v = argv[++i];
      long count = 0;
      if (!std::strcmp(v, "forever"))
        count = 0;
      else if (!std::strcmp(v, "none"))
        count = -1;
      else if (!ParseInt(v, 0, 65535, &count))
        return Usage();
      loop = LoopSettingsFromCount(static_cast<int>(count));
      bLoopGiven = true;
    } else if (!std::strcmp(arg, "--fps")) {
      char* end = nullptr;
      if (!hasValue) return Usage();
      video.fps = std::strtod(argv[++i], &end);
      if (!*argv[i] || *end || !(video.fps > 0 && video.fps <= 100)) return Usage();
    } else if (!std::strcmp(arg, "--start")) {
      if (!hasValue || !ParseSeconds(argv[++i], &video.startSeconds)) return Usage();
    } else if (!std::strcmp(arg, "--duration")) {
      if (!hasValue || !ParseSeconds(argv[++i], &video.durationSeconds) ||
          video.durationSeconds <= 0)
        return Usage();
    } else if (!std::strcmp(arg, "--width")) {
      long w = 0;
      if (!hasValue || !ParseInt(argv[++i], 1, 65535, &w)) return Usage();
      video.width = static_cast<int>(w);
    } else if (!std::strcmp(arg, "--no-reduce")) {
      bReduce = false;
    } else if (!std::strcmp(arg, "-o")) {
      if (!hasValue) return Usage();
      out = argv[++i];
    } else if (arg[0] == '-' && arg[1]) {
      return Usage();
    } else {
      inputs.push_back(arg);
    }
  }
  if (!out || inputs.empty()) return Usage();

  CCliUiServices ui(bReduce);
  CGifViewerDoc doc;
  doc.OnNewDocument();
  doc.m_videoOptions = video;
  // True-colour inputs are reduced with the choices as they are read; what is 8 bits already
  // is brought to the colour count, or onto the shared table, once everything is in.
  struct RestoreOptions {
    QUANTIZEOPTIONS saved = FrameReduceOptions();
    ~RestoreOptions() { SetFrameReduceOptions(saved); }
  } restore;
  QUANTIZEOPTIONS perFrame = colours;
  perFrame.bSharedPalette = false;
  SetFrameReduceOptions(perFrame);
  for (const char* in : inputs) {
    if (!doc.InsertFramesFromFile(doc.GetFrameCount(), in, TRUE)) {
      std::string reason = std::string("cannot read ") + in;
      if (!doc.m_strLoadReason.empty()) reason += ": " + doc.m_strLoadReason;
      return ReportFailure("convert", in, reason);
    }
  }
  if (nDelay >= 0) {
    std::vector<int> all(doc.GetFrameCount());
    std::iota(all.begin(), all.end(), 0);
    doc.SetFramesDelay(all.data(), doc.GetFrameCount(), static_cast<int>(nDelay));
  }
  if (bLoopGiven) doc.SetLoopSettings(loop);
  if (!ReduceDocumentColours(doc, colours)) {
    return ReportFailure("convert", out, "not enough memory to reduce the colours");
  }
  if (!doc.OnSaveDocument(out)) {
    return ReportFailure("convert", out, std::string("cannot write ") + out);
  }
  std::printf("%s: %d frames, %dx%d\n", out, doc.GetFrameCount(), doc.m_nScreenWidth,
              doc.m_nScreenHeight);
  return 0;
}
