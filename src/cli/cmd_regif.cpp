// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "gif/gif_reader.h"
#include "gif/gif_writer.h"

int RunRegif(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: torvane-cli regif IN.gif OUT.gif\n");
    return 2;
  }
  GIFREADRESULT gif;
  if (!ReadGifFile(argv[0], &gif)) {
    return ReportFailure("regif", argv[0], std::string("cannot read '") + argv[0] + "'");
  }
  if (!WriteGifFile(gif, argv[1])) {
    return ReportFailure("regif", argv[0], std::string("cannot write '") + argv[1] + "'");
  }
  return 0;
}
