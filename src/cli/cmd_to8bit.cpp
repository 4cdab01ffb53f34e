// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <string>
#include <vector>

#include "cli/colour_args.h"
#include "cli/commands.h"
#include "image/dib.h"
#include "image/normalize.h"

namespace {
int Usage() {
  std::fprintf(stderr, "usage: torvane-cli to8bit %s IN.bmp OUT.bmp\n", kColourUsage);
  return 2;
}
}  // namespace

int RunTo8Bit(int argc, char** argv) {
  QUANTIZEOPTIONS options;
  std::vector<std::string> files;
  for (int i = 0; i < argc; ++i) {
    switch (ParseColourArg("to8bit", argc, argv, &i, &options, false)) {
      case EColourArg::kTaken:
        continue;
      case EColourArg::kBad:
        return Usage();
      case EColourArg::kNotColour:
        break;
    }
    if (argv[i][0] == '-' && argv[i][1]) return Usage();
    files.push_back(argv[i]);
  }
  if (files.size() != 2) return Usage();
  const std::string in = files[0], out = files[1];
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
    converted = ConvertTo8Bit(lock.get(), GlobalSize(source), options);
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
