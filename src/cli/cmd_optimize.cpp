// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <string>
#include <vector>

#include "anim/optimize.h"
#include "anim/optimize_colours.h"
#include "cli/cli_io.h"
#include "cli/colour_args.h"
#include "cli/commands.h"
#include "gif/gif_reader.h"
#include "platform/file/file.h"

namespace {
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

int RunOptimize(const CliArgs& args) {
  OptimizeOptions options;
  for (int level = 1; level <= 3; ++level)
    if (args.Has(("-O" + std::to_string(level)).c_str())) options.level = level;
  if (const char* value = args.Value("--lossy")) {
    long n = 0;
    if (!ParseCliInt(value, 0, kMaxLossy, &n))
      return args.UsageError("--lossy takes a number from 0 to " + std::to_string(kMaxLossy));
    options.lossy = static_cast<int>(n);
  }
  QUANTIZEOPTIONS colours;
  if (const int status = ReadColourOptions(args, &colours)) return status;
  CliInput in(args);
  CliOutput out(args);
  if (const int status = in.Open(args.Operands()[0])) return status;
  if (const int status = out.Open(args.Operands()[1], "gif")) return status;
  std::vector<std::uint8_t> original;
  GIFREADRESULT gif;
  if (!ReadAll(in.Path(), &original) || !ReadGifMemory(original.data(), original.size(), &gif))
    return in.ReadFailed("GIF");
  if (const int status = in.CheckRepairs()) return status;

  OptimizeInput input = OptimizeInputFromGif(gif);
  // Reduced pictures are not the input's: its bytes are no fallback then. Lossy ones may be:
  // the input shows its pictures exactly, so it wins when no larger.
  const bool reduce = !colours.IsOctreeDefault();
  if (reduce && !ReduceOptimizeInputColours(&input, colours))
    return CliFail(args, in.Name(), "cannot reduce its colours");
  std::vector<std::uint8_t> bytes;
  const OptimizeOutcome outcome =
      OptimizeToBytes(input, options, reduce ? nullptr : &original, &bytes);
  if (reduce && outcome != OptimizeOutcome::kOptimized)
    return CliFail(args, in.Name(), "cannot write its reduced pictures as a GIF");
  if (outcome == OptimizeOutcome::kVerifyFailed)
    std::fprintf(stderr,
                 "torvane-cli optimize: %s: the optimised frames did not show the same pictures; "
                 "the input is written unchanged\n",
                 in.Name().c_str());
  CSafeFileWriter file;
  if (!file.Create(out.Path()) || !file.Write(bytes.data(), bytes.size()) || !file.Commit())
    return out.WriteFailed();
  return out.Finish();
}

const CliOption kOptimizeOptions[] = {
    {"-O1", nullptr, nullptr, "crop each frame to what changed; one global table where it fits"},
    {"-O2", nullptr, nullptr,
     "also unchanged pixels as transparency, unchanged pictures folded into the delay "
     "(the default)"},
    {"-O3", nullptr, nullptr, "also choose each frame's disposal by what encodes smallest"},
    kColorsOption,
    kDitherOption,
    {"--lossy", nullptr, "N",
     "let changed pixels take near colours where that shortens the data: squared RGB distance "
     "up to 10 N (0..200, default 0 = exact)"},
};
}  // namespace

const CliCommand kOptimizeCommand = {
    "optimize",
    "IN.gif OUT.gif",
    "the smallest frames that show the same pictures",
    "The result is decoded and compared with the input; if any picture differs, the input is "
    "written unchanged.",
    kOptimizeOptions,
    2,
    2,
    RunOptimize,
    "*.@(gif|GIF)",
    true,
};
