// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "anim/optimize.h"
#include "cli/commands.h"
#include "gif/gif_reader.h"
#include "platform/file/file.h"

namespace {
constexpr const char* kUsage = "usage: torvane-cli optimize [-O1|-O2|-O3] IN.gif OUT.gif\n";

bool ReadAll(const std::string& path, std::vector<std::uint8_t>* bytes) {
  CFile file;
  if (!file.Open(path, CFile::modeRead)) return false;
  std::uint8_t buffer[1 << 16];
  for (;;) {
    const long n = file.Read(buffer, sizeof buffer);
    if (n < 0) return false;
    if (n == 0) return true;
    bytes->insert(bytes->end(), buffer, buffer + n);
  }
}
}  // namespace

int RunOptimize(int argc, char** argv) {
  OptimizeOptions options;
  std::vector<const char*> files;
  for (int i = 0; i < argc; ++i) {
    const char* a = argv[i];
    if (!std::strcmp(a, "-O1") || !std::strcmp(a, "-O2") || !std::strcmp(a, "-O3")) {
      options.level = a[2] - '0';
    } else if (a[0] == '-' && a[1] != '\0') {
      std::fprintf(stderr, "torvane-cli optimize: unknown option '%s'\n%s", a, kUsage);
      return 2;
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  const std::string in = files[0], out = files[1];
  std::vector<std::uint8_t> original;
  GIFREADRESULT gif;
  if (!ReadAll(in, &original) || !ReadGifMemory(original.data(), original.size(), &gif))
    return ReportFailure("optimize", in, in + ": cannot read it as a GIF file");

  std::vector<std::uint8_t> bytes;
  const OptimizeOutcome outcome =
      OptimizeToBytes(OptimizeInputFromGif(gif), options, &original, &bytes);
  if (outcome == OptimizeOutcome::kVerifyFailed)
    std::fprintf(stderr,
                 "torvane-cli optimize: %s: the optimised frames did not show the same pictures; "
                 "the input is written unchanged\n",
                 in.c_str());
  CSafeFileWriter file;
  if (!file.Create(out) || !file.Write(bytes.data(), bytes.size()) || !file.Commit())
    return ReportFailure("optimize", out, out + ": cannot write it");
  return 0;
}
