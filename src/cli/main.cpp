// SPDX-License-Identifier: GPL-3.0-or-later
// torvane-cli: the codec and image core without a window, for scripts and batch work.

#include <cstdio>
#include <cstring>

#include "cli/commands.h"
#include "platform/memory/memory_budget.h"

namespace {
struct Command {
  const char* name;
  int (*run)(int argc, char** argv);
  const char* usage;
};

const Command kCommands[] = {
    {"info", RunInfo, "info [--json] [--hash] FILE"},
    {"to8bit", RunTo8Bit,
     "to8bit [--colors N] [--dither none|floyd-steinberg|ordered] [--quality normal|high] "
     "IN.bmp OUT.bmp"},
    {"regif", RunRegif, "regif IN.gif OUT.gif"},
    {"render", RunRender, "render IN.gif OUTDIR [--background RRGGBB]"},
    {"convert", RunConvert,
     "convert [--delay N] [--loop N|forever|none] [--no-reduce] -o OUT.gif IN..."},
};

void PrintUsage(std::FILE* to) {
  std::fprintf(to, "usage: torvane-cli [--max-memory SIZE] COMMAND [ARGS]\ncommands:\n");
  for (const Command& c : kCommands) std::fprintf(to, "  torvane-cli %s\n", c.usage);
  std::fprintf(to,
               "--max-memory SIZE: the most one image operation may need (default 2G; K, M, G, "
               "T suffixes)\n");
}
}  // namespace

int main(int argc, char** argv) {
  // The one option before the command: the memory budget of every image operation.
  if (argc >= 2 && !std::strcmp(argv[1], "--max-memory")) {
    std::uint64_t budget = 0;
    if (argc < 3 || !ParseByteSize(argv[2], &budget)) {
      PrintUsage(stderr);
      return 2;
    }
    SetMemoryBudget(budget);
    argv[2] = argv[0];
    argc -= 2;
    argv += 2;
  }
  if (argc < 2) {
    PrintUsage(stderr);
    return 2;
  }
  if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "help")) {
    PrintUsage(stdout);
    return 0;
  }
  for (const Command& c : kCommands)
    if (!std::strcmp(argv[1], c.name)) return c.run(argc - 2, argv + 2);
  std::fprintf(stderr, "torvane-cli: unknown command '%s'\n", argv[1]);
  PrintUsage(stderr);
  return 2;
}
