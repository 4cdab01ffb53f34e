// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The commands. Each returns the process exit status: 0 success, 1 a file could not be read or
// written, 2 a usage error. A new command defines its CliCommand beside its code and is listed
// in command_table.cpp.

#include <string>

#include "cli/cli_command.h"

extern const CliCommand kInfoCommand;
extern const CliCommand kTo8BitCommand;
extern const CliCommand kRegifCommand;
extern const CliCommand kOptimizeCommand;
extern const CliCommand kRenderCommand;
extern const CliCommand kConvertCommand;
extern const CliCommand kExportCommand;
extern const CliCommand kRecordCommand;
extern const CliCommand kEditCommand;

// What convert and export read, for the reason a file could not be read.
inline constexpr const char* kReadableKinds = "GIF, BMP, PNG, JPEG, WebP or video";

class CliInput;
// The BMP part of info: size, bit count, compression and colours used of a readable BMP.
int PrintBmpInfo(const CliInput& in, bool json);
