#include <cstdio>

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
    std::fprintf(stderr, "torvane-cli regif: cannot read '%s'\n", argv[0]);
    return 1;
  }
  if (!WriteGifFile(gif, argv[1])) {
    std::fprintf(stderr, "torvane-cli regif: cannot write '%s'\n", argv[1]);
    return 1;
  }
  return 0;
}
