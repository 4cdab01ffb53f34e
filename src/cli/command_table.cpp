// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>

#include "cli/commands.h"
#include "res/version.h"

namespace {
// Gathers the command descriptors in one table and the options that precede a command in another,
// and lends both out as spans over static arrays. The manual page lists the commands in this
// order.
const CliCommand* const kCommands[] = {
    &kInfoCommand,    &kTo8BitCommand, &kRegifCommand, &kOptimizeCommand, &kRenderCommand,
    &kConvertCommand, &kExportCommand, &kEditCommand,  &kRecordCommand,
};

// These entries only describe the options: main matches each by its own string, so one added here
// needs code there too.
const CliOption kGlobalOptions[] = {
    {"--max-memory", nullptr, "SIZE",
     "the most one image operation may need (default 2G; K, M, G, T suffixes)"},
    {"--threads", nullptr, "N",
     "the threads any command may use (default: all cores; also after the command); the output "
     "is the same for every N"},
    {"--strict", nullptr, nullptr,
     "damaged image data that would be repaired (and warned about) is an error instead (also "
     "after the command)"},
    {"--version", nullptr, nullptr, "show the version and licence and exit"},
};
}  // namespace

std::span<const CliCommand* const> CliCommands() {
  return kCommands;
}

std::span<const CliOption> CliGlobalOptions() {
  return kGlobalOptions;
}

void PrintCliVersion() {
  std::printf("torvane-cli (Ludra Torvane) %s\n%s", ProgramVersion(), kLicenceNotice);
}
