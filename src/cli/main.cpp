// SPDX-License-Identifier: GPL-3.0-or-later
// torvane-cli: the codec and image core without a window, for scripts and batch work.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli/cli_io.h"
#include "cli/commands.h"
#include "platform/memory/memory_budget.h"
#include "platform/thread/thread_pool.h"

namespace {
int Usage(const char* message, const char* arg) {
  std::fprintf(stderr, "torvane-cli: %s '%s'\n", message, arg);
  std::fprintf(stderr,
               "usage: torvane-cli [OPTION...] COMMAND [ARG...] (torvane-cli --help lists "
               "the commands)\n");
  return 2;
}

// Takes `--strict` out of the arguments wherever it stands (before "--"): every command that
// reads GIF data has it.
void TakeStrictOption(int* argc, char** argv) {
  for (int i = 1; i < *argc; ++i) {
    if (!std::strcmp(argv[i], "--")) break;
    if (std::strcmp(argv[i], "--strict")) continue;
    SetCliStrict(true);
    for (int k = i; k + 1 <= *argc; ++k) argv[k] = argv[k + 1];
    --*argc;
    --i;
  }
}

// Takes `--threads N` out of the arguments wherever it stands (before "--"), so that every
// command has it; false when N is missing or not a number from 1 to 1024.
bool TakeThreadsOption(int* argc, char** argv) {
  for (int i = 1; i < *argc; ++i) {
    if (!std::strcmp(argv[i], "--")) break;
    if (std::strcmp(argv[i], "--threads")) continue;
    long n = 0;
    if (i + 1 >= *argc || !ParseCliInt(argv[i + 1], 1, 1024, &n)) return false;
    SetThreadCount(static_cast<int>(n));
    for (int k = i; k + 2 <= *argc; ++k) argv[k] = argv[k + 2];
    *argc -= 2;
    --i;
  }
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  TakeStrictOption(&argc, argv);
  if (!TakeThreadsOption(&argc, argv)) {
    std::fprintf(stderr, "torvane-cli: --threads takes a number from 1 to 1024\n");
    return 2;
  }
  int i = 1;
  // The options before the command.
  for (; i < argc && argv[i][0] == '-'; ++i) {
    const char* arg = argv[i];
    if (!std::strcmp(arg, "-h") || !std::strcmp(arg, "--help")) {
      PrintCliHelp(stdout);
      return 0;
    }
    if (!std::strcmp(arg, "--version")) {
      PrintCliVersion();
      return 0;
    }
    if (!std::strcmp(arg, "--max-memory")) {
      std::uint64_t budget = 0;
      if (i + 1 >= argc) return Usage("a value is missing after", arg);
      if (!ParseByteSize(argv[++i], &budget)) return Usage("bad --max-memory value", argv[i]);
      SetMemoryBudget(budget);
      continue;
    }
    return Usage("unknown option", arg);
  }
  if (i >= argc) {
    PrintCliHelp(stderr);
    return 2;
  }
  if (!std::strcmp(argv[i], "help")) {
    const CliCommand* c = i + 1 < argc ? FindCliCommand(argv[i + 1]) : nullptr;
    if (c)
      PrintCommandHelp(*c, stdout);
    else
      PrintCliHelp(stdout);
    return 0;
  }
  const CliCommand* command = FindCliCommand(argv[i]);
  if (!command) return Usage("unknown command", argv[i]);
  return RunCliCommand(*command, argc - i - 1, argv + i + 1);
}
