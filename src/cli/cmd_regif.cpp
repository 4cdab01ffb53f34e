// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_io.h"
#include "cli/commands.h"
#include "gif/gif_reader.h"
#include "gif/gif_writer.h"

namespace {
// Decodes a GIF and hands the result unchanged to the GIF writer, which shows what a plain load
// and save makes of a file.
int RunRegif(const CliArgs& args) {
  CliInput in(args);
  CliOutput out(args);
  if (const int status = in.Open(args.Operands()[0])) return status;
  if (const int status = out.Open(args.Operands()[1], "gif")) return status;
  GIFREADRESULT gif;
  if (!ReadGifFile(in.Path(), &gif)) return in.ReadFailed("GIF");
  // A non-zero status ends the run here, before WriteGifFile has written anything.
  if (const int status = in.CheckRepairs()) return status;
  if (!WriteGifFile(gif, out.Path())) return out.WriteFailed();
  return out.Finish();
}
}  // namespace

const CliCommand kRegifCommand = {
    "regif",
    "IN.gif OUT.gif",
    "read a GIF and write it back as the editor saves animations",
    nullptr,
    {},
    2,
    2,
    RunRegif,
    "*.@(gif|GIF)",
    true,
};
