// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "image/dib.h"
#include "image/normalize.h"

int RunTo8Bit(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: torvane-cli to8bit IN.bmp OUT.bmp\n");
    return 2;
  }
  const std::string in = argv[0], out = argv[1];
  CFile file;
  if (!file.Open(in, CFile::modeRead)) {
    std::fprintf(stderr, "torvane-cli to8bit: cannot open %s\n", in.c_str());
    return 1;
  }
  HDIB source = ReadDIBFile(file, nullptr);
  file.Close();
  if (!source) {
    return ReportFailure("to8bit", in, in + " is not a BMP file this program reads");
  }
  HDIB converted;
  {
    CGlobalLock lock(source);
    converted = ConvertTo8Bit(lock.get(), GlobalSize(source));
  }
  GlobalFree(source);
  if (!converted) {
    return ReportFailure("to8bit", in, "cannot convert " + in);
  }
  CSafeFileWriter writer;
  bool ok = writer.Create(out) && WriteDIBFile(writer, converted) && writer.Commit();
  GlobalFree(converted);
  if (!ok) {
    return ReportFailure("to8bit", in, "cannot write " + out);
  }
  return 0;
}
