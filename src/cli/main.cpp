// SPDX-License-Identifier: GPL-3.0-or-later
// torvane-cli: the codec and image core without a window, for scripts and batch work.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli/commands.h"
#include "platform/memory/memory_budget.h"
#include "platform/thread/thread_pool.h"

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
    {"optimize", RunOptimize, "optimize [-O1|-O2|-O3] IN.gif OUT.gif"},
    {"render", RunRender,
     "render IN.gif|- OUTDIR|- [--format bmp|png|raw] [--background RRGGBB] [--max-output SIZE] "
     "[--max-files N]"},
    {"convert", RunConvert,
     "convert [--delay N] [--loop N|forever|none] [--no-reduce] [--colors N] "
     "[--dither none|floyd-steinberg|ordered] [--quality normal|high] [--shared-palette] "
     "-o OUT.gif IN..."},
};

void PrintUsage(std::FILE* to) {
  std::fprintf(to, "usage: torvane-cli [--max-memory SIZE] COMMAND [ARGS]\ncommands:\n");
  for (const Command& c : kCommands) std::fprintf(to, "  torvane-cli %s\n", c.usage);
  std::fprintf(to,
               "--max-memory SIZE: the most one image operation may need (default 2G; K, M, G, "
               "T suffixes)\n"
               "--threads N: the threads any command may use (default: all cores); the output "
               "is the same for every N\n");
}

// Takes `--threads N` out of the arguments wherever it stands, so that every command has it;
// false when N is missing or not a positive number.
bool TakeThreadsOption(int* argc, char** argv) {
  for (int i = 1; i < *argc; ++i) {
    if (std::strcmp(argv[i], "--threads")) continue;
    if (i + 1 >= *argc) return false;
    char* end = nullptr;
    const long n = std::strtol(argv[i + 1], &end, 10);
    if (end == argv[i + 1] || *end || n < 1 || n > 1024) return false;
    SetThreadCount(static_cast<int>(n));
    for (int k = i; k + 2 <= *argc; ++k) argv[k] = argv[k + 2];
    *argc -= 2;
    --i;
  }
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  if (!TakeThreadsOption(&argc, argv)) {
    PrintUsage(stderr);
    return 2;
  }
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
