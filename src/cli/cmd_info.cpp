#include <cstdio>

#include "cli/commands.h"

int RunInfo(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::fprintf(stderr, "torvane-cli info: not available yet\n");
  return 1;
}
