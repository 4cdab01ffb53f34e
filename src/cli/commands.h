#pragma once
// Each command takes the arguments after its name and returns the process exit status:
// 0 success, 1 a file could not be read or written, 2 a usage error.

int RunInfo(int argc, char** argv);
// Reads a GIF and writes it back as this program saves animations.
int RunRegif(int argc, char** argv);
