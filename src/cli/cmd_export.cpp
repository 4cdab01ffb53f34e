// SPDX-License-Identifier: GPL-3.0-or-later
// export: an animation's shown pictures as PNG files, an APNG, an animated WebP or an MP4.

#include <cstdio>
#include <string>

#include "anim/doc_export.h"
#include "cli/cli_io.h"
#include "cli/cli_ui_services.h"
#include "cli/commands.h"
#include "model/gif_viewer_doc.h"

namespace {
// Loads one input into a document and has ExportDocument write it in the format asked for. Option
// values are checked before the input is opened. Frames are first read into a separate array,
// because the document's canvas size is set from the values the loader hands back before the
// frames go in, in file order.
int RunExport(const CliArgs& args) {
  ExportOptions options;
  if (!ParseExportFormat(args.Value("--format"), &options.format)) return args.BadValue("--format");
  if (args.Has("--quality")) {
    long q = 0;
    if (!ParseCliInt(args.Value("--quality"), 0, 100, &q)) return args.BadValue("--quality");
    if (options.format != ExportFormat::kWebp)
      return args.UsageError("--quality is for --format webp");
    options.quality = static_cast<int>(q);
  }
  // Passed on as a plain name, not through CliOutput, since for PNG it names a folder.
  const std::string& out = args.Operands()[1];
  CliInput in(args);
  if (const int status = in.Open(args.Operands()[0])) return status;

  // With true, the colour question is answered yes, so a load cannot fail for a refused reduction
  // and none is checked for below.
  CCliUiServices ui(true);
  CGifViewerDoc doc;
  doc.OnNewDocument();
  CFramePtrArray frames;
  int width = -1, height = -1, loopCount = -1;
  if (!doc.LoadFramesFromFile(in.Path(), frames, &width, &height, &loopCount))
    return doc.m_strLoadReason.empty() ? in.ReadFailed(kReadableKinds)
                                       : CliFail(args, in.Name(), doc.m_strLoadReason);
  doc.m_nScreenWidth = width;
  doc.m_nScreenHeight = height;
  for (std::size_t i = 0; i < frames.size(); ++i)
    doc.InsertFrame(static_cast<int>(i), frames[i], FALSE, 0, 0);
  // loopCount starts at -1, so it means "play once" unless the loader sets another count.
  doc.SetLoopSettings(LoopSettingsFromCount(loopCount));
  if (const FormatResult r = ExportDocument(doc, out, options); !r)
    return CliFail(args, out, r.reason);
  std::printf("%s: %d pictures, %dx%d\n", out.c_str(), doc.GetFrameCount(), doc.m_nScreenWidth,
              doc.m_nScreenHeight);
  return 0;
}

const CliOption kExportOptions[] = {
    {"--format", nullptr, "png|apng|webp|mp4", "what to write (required)", true},
    {"--quality", nullptr, "Q", "lossy WebP of quality 0..100 (default: lossless)"},
};
}  // namespace

const CliCommand kExportCommand = {
    "export",
    "IN OUT",
    "the shown pictures as PNG files (OUT a folder), an APNG, an animated WebP or an MP4",
    "APNG and lossless WebP decode to exactly the pictures shown, with their delays and loop "
    "count; png writes OUT/frame0001.png and on; mp4 is H.264, padded to even sizes.",
    kExportOptions,
    2,
    2,
    RunExport,
    "*.@(gif|GIF|png|apng|webp)",
};
