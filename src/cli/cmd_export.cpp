// SPDX-License-Identifier: GPL-3.0-or-later
// export: an animation's shown pictures as PNG files, an APNG, an animated WebP or an MP4.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "anim/doc_export.h"
#include "cli/cli_ui_services.h"
#include "cli/commands.h"
#include "model/gif_viewer_doc.h"

namespace {
int Usage() {
  std::fprintf(stderr,
               "usage: torvane-cli export --format png|apng|webp|mp4 [--quality Q] IN OUT\n"
               "  png: OUT is a folder receiving frame0001.png ...; webp: lossless unless "
               "--quality Q (0..100)\n");
  return 2;
}
}  // namespace

int RunExport(int argc, char** argv) {
  ExportOptions options;
  bool formatGiven = false;
  std::string in, out;
  for (int i = 0; i < argc; ++i) {
    const char* arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (!std::strcmp(arg, "--format")) {
      if (!hasValue || !ParseExportFormat(argv[++i], &options.format)) return Usage();
      formatGiven = true;
    } else if (!std::strcmp(arg, "--quality")) {
      char* end = nullptr;
      if (!hasValue) return Usage();
      const long q = std::strtol(argv[++i], &end, 10);
      if (!*argv[i] || *end || q < 0 || q > 100) return Usage();
      options.quality = static_cast<int>(q);
    } else if (arg[0] == '-' && arg[1]) {
      return Usage();
    } else if (in.empty()) {
      in = arg;
    } else if (out.empty()) {
      out = arg;
    } else {
      return Usage();
    }
  }
  if (!formatGiven || in.empty() || out.empty()) return Usage();
  if (options.quality >= 0 && options.format != ExportFormat::kWebp) return Usage();

  CCliUiServices ui(true);
  CGifViewerDoc doc;
  doc.OnNewDocument();
  CFramePtrArray frames;
  int width = -1, height = -1, loopCount = -1;
  if (!doc.LoadFramesFromFile(in, frames, &width, &height, &loopCount)) {
    std::string reason = "cannot read " + in;
    if (!doc.m_strLoadReason.empty()) reason += ": " + doc.m_strLoadReason;
    return ReportFailure("export", in, reason);
  }
  doc.m_nScreenWidth = width;
  doc.m_nScreenHeight = height;
  for (std::size_t i = 0; i < frames.size(); ++i)
    doc.InsertFrame(static_cast<int>(i), frames[i], FALSE, 0, 0);
  doc.SetLoopSettings(LoopSettingsFromCount(loopCount));
  const FormatResult r = ExportDocument(doc, out, options);
  if (!r) return ReportFailure("export", out, out + ": " + r.reason);
  std::printf("%s: %d pictures, %dx%d\n", out.c_str(), doc.GetFrameCount(), doc.m_nScreenWidth,
              doc.m_nScreenHeight);
  return 0;
}
