// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "anim/fit_size.h"
#include "anim/optimize.h"
#include "anim/optimize_colours.h"
#include "cli/cli_io.h"
#include "cli/colour_args.h"
#include "cli/commands.h"
#include "gif/gif_reader.h"
#include "platform/file/file.h"

namespace {
// Rewrites a GIF as a smaller one that shows the same pictures, or pictures reduced as the options
// ask. RunOptimize parses the options, loads the whole input with ReadAll and decodes it from
// memory, so the original bytes stay at hand as a possible result. With a target size FitOptimized
// takes over and has the settings searched for; otherwise OptimizeToBytes works with the ones
// given. Successful runs of both paths end in WriteBytes.
bool ReadAll(const std::string& path, std::vector<std::uint8_t>* bytes) {
  CFile file;
  if (!file.Open(path, CFile::modeRead)) return false;
  std::uint8_t buffer[1 << 16];
  for (;;) {
    const long n = file.Read(buffer, sizeof buffer);
    // A negative count is a read error and zero is the end of the file. After an error the bytes
    // read so far stay in the vector, so a caller must not use them.
    if (n < 0) return false;
    if (n == 0) return true;
    bytes->insert(bytes->end(), buffer, buffer + n);
  }
}

// Create, Write and Commit run in this order and the first failure skips the rest. Finish is
// reached only after a successful commit, and its status becomes the command's.
int WriteBytes(CliOutput& out, const std::vector<std::uint8_t>& bytes) {
  CSafeFileWriter file;
  if (!file.Create(out.Path()) || !file.Write(bytes.data(), bytes.size()) || !file.Commit())
    return out.WriteFailed();
  return out.Finish();
}

// --target-size: the best-looking file that fits, or nothing written and exit 1 naming the
// smallest size that could be reached.
int FitOptimized(const CliArgs& args, CliInput& in, CliOutput& out, const GIFREADRESULT& gif,
                 const std::vector<std::uint8_t>& original, const OptimizeOptions& options,
                 const QUANTIZEOPTIONS& colours, std::size_t target) {
  FitSizeRequest request;
  request.limit = target;
  request.level = options.level;
  request.maxColours = colours.nColors;
  request.dither = colours.dither;
  FitSizeResult fit;
  // The lambda builds a new input from the decoded GIF whenever it is called; it holds gif by
  // reference, so gif must outlive the search.
  if (!FitToSize([&gif] { return OptimizeInputFromGif(gif); }, request, &fit))
    return CliFail(args, in.Name(), "cannot build an optimised file from it");
  // An infinite PSNR means no error at all. With a target of 500000 and an input of 480000 bytes,
  // a lossy result of 450000 is passed over for the input, while an exact one of 450000 is kept.
  const bool exact = fit.fits && std::isinf(fit.chosen.psnr);
  // The input shows its pictures exactly: when it fits and nothing exact does, it wins.
  if (original.size() <= target && (!exact || original.size() <= fit.bytes.size())) {
    std::fprintf(stderr, "torvane-cli optimize: %s: already fits: %zu bytes, unchanged\n",
                 in.Name().c_str(), original.size());
    return WriteBytes(out, original);
  }
  // The input is over the target here too: exact is false whenever nothing fits, so an input
  // within the target has already returned above.
  if (!fit.fits) {
    return CliFail(args, in.Name(),
                   "cannot fit in " + std::to_string(target) + " bytes: the smallest reached is " +
                       std::to_string(fit.smallest) + " bytes (" +
                       std::to_string(fit.smallestChoice.colours) + " colours, lossy " +
                       std::to_string(fit.smallestChoice.lossy) + "); nothing written");
  }
  if (exact)
    std::fprintf(stderr, "torvane-cli optimize: %s: %zu bytes, exact\n", in.Name().c_str(),
                 fit.chosen.size);
  else
    std::fprintf(stderr, "torvane-cli optimize: %s: %zu bytes with %s, lossy %d (%.2f dB)\n",
                 in.Name().c_str(), fit.chosen.size,
                 fit.chosen.colours >= 256
                     ? "its own colours"
                     : (std::to_string(fit.chosen.colours) + " colours").c_str(),
                 fit.chosen.lossy, fit.chosen.psnr);
  return WriteBytes(out, fit.bytes);
}

int RunOptimize(const CliArgs& args) {
  OptimizeOptions options;
  // Levels are tested upwards, so the highest one given wins: -O1 with -O3 gives 3. With none
  // given, the default in OptimizeOptions stays.
  for (int level = 1; level <= 3; ++level)
    if (args.Has(("-O" + std::to_string(level)).c_str())) options.level = level;
  if (const char* value = args.Value("--lossy")) {
    long n = 0;
    if (!ParseCliInt(value, 0, kMaxLossy, &n))
      return args.UsageError("--lossy takes a number from 0 to " + std::to_string(kMaxLossy));
    options.lossy = static_cast<int>(n);
  }
  // Zero stands for no target and leads to the plain path further down.
  std::size_t target = 0;
  if (const char* value = args.Value("--target-size")) {
    if (!ParseByteSize(value, &target))
      return args.UsageError("--target-size takes a size such as 500K, 2M or 123456");
    if (args.Has("--lossy"))
      return args.UsageError("--target-size chooses the lossy level itself: leave out --lossy");
  }
  QUANTIZEOPTIONS colours;
  if (const int status = ReadColourOptions(args, &colours)) return status;
  CliInput in(args);
  CliOutput out(args);
  if (const int status = in.Open(args.Operands()[0])) return status;
  if (const int status = out.Open(args.Operands()[1], "gif")) return status;
  std::vector<std::uint8_t> original;
  GIFREADRESULT gif;
  // The decoder works on the same bytes that may later be written back, so the file is read only
  // once.
  if (!ReadAll(in.Path(), &original) || !ReadGifMemory(original.data(), original.size(), &gif))
    return in.ReadFailed("GIF");
  if (const int status = in.CheckRepairs()) return status;

  if (target) return FitOptimized(args, in, out, gif, original, options, colours, target);
  OptimizeInput input = OptimizeInputFromGif(gif);
  // Reduced pictures are not the input's: its bytes are no fallback then. Lossy ones may be:
  // the input shows its pictures exactly, so it wins when no larger.
  const bool reduce = !colours.IsOctreeDefault();
  if (reduce && !ReduceOptimizeInputColours(&input, colours))
    return CliFail(args, in.Name(), "cannot reduce its colours");
  // Without a fallback only kOptimized is a success. With one, a failed verification is just a
  // warning, because bytes then holds the input and is written like any other result.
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
  return WriteBytes(out, bytes);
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
    {"--target-size", nullptr, "SIZE",
     "the best-looking file no larger than SIZE (500K, 2M; K = 1024, KB = 1000): colour count "
     "and lossy level are searched; if nothing fits, nothing is written and the exit status is 1"},
};
}  // namespace

// RunOptimize indexes operands 0 and 1 without a check, so both names must be ensured before it is
// called.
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
