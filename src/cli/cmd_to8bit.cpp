// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_io.h"
#include "cli/colour_args.h"
#include "cli/commands.h"
#include "image/dib.h"
#include "image/normalize.h"

namespace {
// Turns one BMP into an 8-bit BMP as a chain of steps, each of which must succeed before the next
// starts. The options are parsed first, so a bad value ends the command before either file is
// opened.
int RunTo8Bit(const CliArgs& args) {
  QUANTIZEOPTIONS options;
  if (const int status = ReadColourOptions(args, &options)) return status;
  CliInput in(args);
  CliOutput out(args);
  if (const int status = in.Open(args.Operands()[0])) return status;
  if (const int status = out.Open(args.Operands()[1], "bmp")) return status;
  CFile file;
  HDIB source = file.Open(in.Path(), CFile::modeRead) ? ReadDIBFile(file, nullptr) : nullptr;
  file.Close();
  if (!source) return in.ReadFailed("BMP");
  HDIB converted;
  {
    // The block ends the lock before GlobalFree, which must not be given memory that is still
    // locked.
    CGlobalLock lock(source);
    converted = ConvertTo8Bit(lock.get(), GlobalSize(source), options);
  }
  GlobalFree(source);
  if (!converted) return CliFail(args, in.Name(), "cannot reduce it to 8 bits");
  CSafeFileWriter writer;
  // && stops at the first failure, so Commit runs only after the whole image was written.
  bool ok = writer.Create(out.Path()) && WriteDIBFile(writer, converted) && writer.Commit();
  GlobalFree(converted);
  if (!ok) return out.WriteFailed();
  return out.Finish();
}

const CliOption kTo8BitOptions[] = {kColorsOption, kDitherOption, kQualityOption};
}  // namespace

const CliCommand kTo8BitCommand = {
    "to8bit", "IN.bmp OUT.bmp", "any readable BMP as an uncompressed 8-bit BMP",
    nullptr,  kTo8BitOptions,   2,
    2,        RunTo8Bit,        "*.@(bmp|BMP)",
};
