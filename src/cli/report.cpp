// SPDX-License-Identifier: GPL-3.0-or-later
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "cli/commands.h"
#include "platform/memory/memory_budget.h"

namespace {
// Words the failure line for standard error and parses byte sizes. When the memory budget has
// refused a request, ReportFailure prints the two sizes in place of the caller's message; both are
// rounded up, so a single byte shows as 1 MiB and not 0.
std::uint64_t Mebibytes(std::uint64_t bytes) {
  return (bytes + (std::uint64_t{1} << 20) - 1) >> 20;
}
}  // namespace

int ReportFailure(const char* command, const std::string& path, const std::string& message) {
  const std::uint64_t refused = GetRefusedMemory();
  if (refused == 0) {
    std::fprintf(stderr, "torvane-cli %s: %s\n", command, message.c_str());
  } else {
    std::fprintf(stderr,
                 "torvane-cli %s: %s: image too large: it needs %" PRIu64
                 " MiB, more than the memory budget of %" PRIu64
                 " MiB (--max-memory SIZE raises it)\n",
                 command, path.c_str(), Mebibytes(refused), Mebibytes(GetMemoryBudget()));
  }
  return 1;
}

bool ParseByteSize(const char* text, std::uint64_t* bytes) {
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  // strtoull would accept -1 and wrap it to a huge number.
  if (end == text || *text == '-') return false;
  int shift = 0;
  switch (*end) {
    case '\0':
      break;
    case 'K':
    case 'k':
      shift = 10;
      break;
    case 'M':
    case 'm':
      shift = 20;
      break;
    case 'G':
    case 'g':
      shift = 30;
      break;
    case 'T':
    case 't':
      shift = 40;
      break;
    default:
      return false;
  }
  // Only one suffix letter may follow: 2G passes, 2GB does not.
  if (*end && end[1] != '\0') return false;
  // Tested before the shift, which would silently drop high bits: 16777215T still fits, 16777216T
  // is refused.
  if (value == 0 || value > (UINT64_MAX >> shift)) return false;
  *bytes = static_cast<std::uint64_t>(value) << shift;
  return true;
}
