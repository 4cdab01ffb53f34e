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
               "[--shared-palette] -o OUT.gif IN...\n",
               kColourUsage);
  return 2;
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
      return ReportFailure("convert", in, std::string("cannot read ") + in);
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
