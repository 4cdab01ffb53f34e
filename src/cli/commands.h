// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Each command takes the arguments after its name and returns the process exit status:
// 0 success, 1 a file could not be read or written, 2 a usage error.

#include <cstdint>
#include <string>

int RunInfo(int argc, char** argv);
// to8bit IN.bmp OUT.bmp: any readable BMP as an uncompressed 8-bit BMP.
int RunTo8Bit(int argc, char** argv);
// The BMP part of info: size, bit count, compression and colours used of a readable BMP.
int PrintBmpInfo(const std::string& path, bool json);
// Reads a GIF and writes it back as this program saves animations.
int RunRegif(int argc, char** argv);
int RunRender(int argc, char** argv);
int RunConvert(int argc, char** argv);
// optimize [-O1|-O2|-O3] IN.gif OUT.gif: the smallest frames that show the same pictures.
int RunOptimize(int argc, char** argv);

// Prints "torvane-cli COMMAND: MESSAGE" to stderr, or, when the memory budget refused
// something, "PATH: image too large" with the sizes; returns the exit status 1.
int ReportFailure(const char* command, const std::string& path, const std::string& message);
// A byte count with an optional K, M, G or T suffix (powers of 1024); false when malformed or 0.
bool ParseByteSize(const char* text, std::uint64_t* bytes);
