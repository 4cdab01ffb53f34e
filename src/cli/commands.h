#pragma once
// Each command takes the arguments after its name and returns the process exit status:
// 0 success, 1 a file could not be read or written, 2 a usage error.

int RunInfo(int argc, char** argv);
