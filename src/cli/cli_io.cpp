// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "cli/cli_command.h"
#include "formats/picture_stream.h"
#include "gif/gif_reader.h"
#include "platform/file/file.h"
#include "platform/memory/memory_budget.h"

namespace {
// Lets commands work on paths alone: a file name passes through unchanged, while standard input is
// copied to a temporary file and standard output is collected in one. CliInput::Open fills its
// file at once; CliOutput::Finish has to be called after the command has written, since only then
// do the bytes reach standard output. The destructors remove the temporary files, and a signal
// handler does so for runs cut short. The rest explains failures, drawing on errno, the notes of
// the last GIF read and a file's first bytes.
constexpr const char* kStandardInput = "standard input";
constexpr const char* kStandardOutput = "standard output";
// One setting for the whole process; CheckRepairs reads it to decide whether repaired data is a
// warning or an error.
bool g_strict = false;

// The temporary files of standard input and output, removed if a signal ends the run. Fixed
// slots, so that the handler touches nothing but what was filled in before it could run.
constexpr int kTempSlots = 8;
char g_tempNames[kTempSlots][4096];
// A slot's flag is set only after its name is complete, so the handler cannot see a half-copied
// path.
std::atomic<bool> g_tempUsed[kTempSlots];

void RemoveTempFilesAndDie(int sig) {
  for (int i = 0; i < kTempSlots; ++i)
    if (g_tempUsed[i].load()) ::unlink(g_tempNames[i]);
  // Raising the signal again under its default action lets the parent process see a death by
  // signal, not an ordinary exit.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void RegisterTemp(const std::string& path) {
  // The static initializer runs once, at the first temporary file; a run that needs none keeps the
  // signal handling it started with.
  static const bool installed = [] {
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) std::signal(sig, RemoveTempFilesAndDie);
    return true;
  }();
  (void)installed;
  for (int i = 0; i < kTempSlots; ++i) {
    // The size test leaves room for the terminator. A path that is too long, or that finds no free
    // slot, is not registered, and its removal is then left to RemoveTemp.
    if (g_tempUsed[i].load() || path.size() >= sizeof g_tempNames[i]) continue;
    std::memcpy(g_tempNames[i], path.c_str(), path.size() + 1);
    g_tempUsed[i].store(true);
    return;
  }
}

void RemoveTemp(const std::string& path) {
  // An empty path means the owner never made a temporary file, as with a named operand.
  if (path.empty()) return;
  for (int i = 0; i < kTempSlots; ++i)
    if (g_tempUsed[i].load() && path == g_tempNames[i]) g_tempUsed[i].store(false);
  ::unlink(path.c_str());
}

// A new file only this user can open, in TMPDIR; its name ends in ".EXTENSION" when given.
int CreateTemp(const char* extension, std::string* path) {
  // An empty TMPDIR counts as unset.
  const char* dir = std::getenv("TMPDIR");
  std::string name = std::string(dir && *dir ? dir : "/tmp") + "/torvane-cli-XXXXXX";
  int suffix = 0;
  if (extension && *extension) {
    name += std::string(".") + extension;
    // The count includes the dot: "gif" gives 4, which tells mkstemps to leave ".gif" alone and
    // fill in the X characters before it. It does so inside name, which then holds the real path.
    suffix = static_cast<int>(std::strlen(extension)) + 1;
  }
  const int fd = ::mkstemps(name.data(), suffix);
  if (fd < 0) return -1;
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  *path = name;
  RegisterTemp(name);
  return fd;
}

// Reads up to count bytes (fewer only at the end); -1 on failure.
long ReadSome(int fd, unsigned char* p, std::size_t count) {
  CFile file;
  file.Attach(fd, std::string());
  const long n = file.Read(p, count);
  // Callers report errno after a failure, so it is kept across Detach. The Detach itself leaves
  // the descriptor open and in the caller's hands.
  const int err = errno;
  file.Detach();
  errno = err;
  return n;
}

CliFileKind KindOfBytes(const unsigned char* b, std::size_t n) {
  // The length is tested first, so bytes beyond those read are not looked at. "GIF8" covers both
  // GIF87a and GIF89a.
  if (n >= 4 && !std::memcmp(b, "GIF8", 4)) return CliFileKind::kGif;
  if (n >= 2 && b[0] == 'B' && b[1] == 'M') return CliFileKind::kBmp;
  return CliFileKind::kUnknown;
}

bool Accepts(const char* accepted, const char* kind) {
  // A plain substring search: the text that the error message prints also decides what is
  // accepted, so "GIF or BMP" matches both kinds.
  return std::strstr(accepted, kind) != nullptr;
}

// An empty result means the notes give no reason of their own (kSignature, kNone), and the caller
// goes on looking for one.
std::string GifFailureReason(const GIFREADFAILURE& f) {
  char text[160];
  switch (f.kind) {
    case GIFREADFAILURE::kOpen:
      return SystemReason(f.nErrno);
    case GIFREADFAILURE::kTruncated:
      if (f.nFrames == 0)
        std::snprintf(text, sizeof text, "truncated before the first frame, at byte %" PRIu64,
                      f.nByte);
      else
        std::snprintf(text, sizeof text, "truncated after frame %d at byte %" PRIu64, f.nFrames,
                      f.nByte);
      return text;
    case GIFREADFAILURE::kBadData:
      // nFrames counts the frames before the failure, so after 2 frames the message names frame 3.
      std::snprintf(text, sizeof text,
                    "damaged: frame %d names an LZW code size of %d bits (at most 11), at byte "
                    "%" PRIu64,
                    f.nFrames + 1, f.nValue, f.nByte);
      return text;
    case GIFREADFAILURE::kNoImage:
      return "holds no image";
    case GIFREADFAILURE::kTooLarge: {
      if (f.nLimit == 0) return "image too large";
      std::string need, limit;
      FormatByteSizes(f.nNeed, f.nLimit, &need, &limit);
      return std::string(f.bPerImage ? "image too large: one image needs "
                                     : "file too large: its images need ") +
             need + ", more than the GIF reader's limit of " + limit +
             (f.bPerImage ? " per image" : " per file");
    }
    case GIFREADFAILURE::kNoMemory:
      return SystemReason(ENOMEM);
    case GIFREADFAILURE::kSignature:
    case GIFREADFAILURE::kNone:
      break;
  }
  return {};
}

// Why a file the readers refused cannot be read: the system's reason, or what its bytes are.
std::string DescribeUnreadable(const std::string& path, const char* accepted) {
  // Directories, devices and pipes are answered from stat alone, without opening them.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return SystemReason(errno);
  if (S_ISDIR(st.st_mode)) return SystemReason(EISDIR);
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  // O_NONBLOCK keeps the open from hanging should the path have become a pipe since the stat.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return SystemReason(errno);
  unsigned char head[16];
  const long n = ReadSome(fd, head, sizeof head);
  // Saved before close, which may change errno.
  const int err = errno;
  ::close(fd);
  if (n < 0) return SystemReason(err);
  if (n == 0) return "empty file";
  const std::size_t count = static_cast<std::size_t>(n);
  const std::string what = std::string("not a ") + accepted + " file (";
  switch (KindOfBytes(head, count)) {
    case CliFileKind::kGif: {
      if (!Accepts(accepted, "GIF")) return what + DescribeMagic(head, count) + ")";
      // These notes belong to the last GIF read in the process, so the explanation fits only if no
      // other GIF was read since the failure.
      const GIFREADNOTES& notes = GetLastGifReadNotes();
      std::string reason = GifFailureReason(notes.failure);
      if (!reason.empty()) return reason;
      if (notes.failure.kind == GIFREADFAILURE::kNone && count >= 10) {
        // The screen size is two little-endian 16-bit numbers at bytes 6 to 9, hence the test for
        // 10 bytes: 40 01 gives 0x40 + 0x100 = 320.
        const int w = head[6] | (head[7] << 8), h = head[8] | (head[9] << 8);
        if (w == 0 || h == 0)
          return "its logical screen is " + std::to_string(w) + " x " + std::to_string(h) +
                 ": there is no canvas to show the frames on";
      }
      return "damaged GIF file";
    }
    case CliFileKind::kBmp:
      if (!Accepts(accepted, "BMP")) return what + DescribeMagic(head, count) + ")";
      return "damaged BMP file, or a kind of BMP this program does not read";
    case CliFileKind::kUnknown:
      break;
  }
  // Commands that read through the document also take the other picture and video formats.
  if (Accepts(accepted, "PNG")) {
    // Only bytes that are neither GIF nor BMP get this far; an unknown format falls through to the
    // general message.
    const ImageFormat format = DetectImageFormat(path);
    if (format != ImageFormat::kUnknown)
      return std::string("damaged ") + ImageFormatName(format) +
             " data, or a kind this program does not read";
  }
  return what + DescribeMagic(head, count) + ")";
}

// Why the target of a failed write could not be written, from what is there; 0 when nothing
// there explains it.
int ProbeWriteTarget(const std::string& path) {
  struct stat st;
  // A target that does not exist yet is no error; then only its folder matters.
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (::access(path.c_str(), W_OK) != 0) return errno;
  }
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare name such as "out.gif" has no parent path and lies in the current folder.
  if (folder.empty()) folder = ".";
  if (::stat(folder.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  // Creating an entry in a folder takes both write and search permission. An existing, writable
  // target goes through this test as well.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return errno;
  return 0;
}
}  // namespace

std::string SystemReason(int err) {
  return std::strerror(err);
}

std::string DescribeMagic(const unsigned char* b, std::size_t n) {
  std::string s = "starts with";
  // Room for a space, two hex digits and the terminator.
  char hex[4];
  for (std::size_t i = 0; i < n && i < 4; ++i) {
    std::snprintf(hex, sizeof hex, " %02X", b[i]);
    s += hex;
  }
  struct Magic {
    const char* bytes;
    std::size_t length;
    const char* name;
  };
  // Lengths are stored because some signatures contain zero bytes, where strlen would stop short.
  static const Magic kKnown[] = {
      {"\x89PNG", 4, "a PNG"},
      {"\xFF\xD8\xFF", 3, "a JPEG"},
      {"RIFF", 4, "a RIFF file"},
      {"II*\0", 4, "a TIFF"},
      {"MM\0*", 4, "a TIFF"},
      {"%PDF", 4, "a PDF"},
      {"PK\3\4", 4, "a ZIP"},
      {"\x1F\x8B", 2, "gzip data"},
      {"\0\0\1\0", 4, "an icon"},
      {"\x7F"
       "ELF",
       4, "a program"},
  };
  for (const Magic& m : kKnown) {
    if (n < m.length || std::memcmp(b, m.bytes, m.length)) continue;
    // RIFF is a container whose content type stands at bytes 8 to 11; with fewer than 12 bytes the
    // answer stays "a RIFF file".
    if (!std::strcmp(m.name, "a RIFF file") && n >= 12 && !std::memcmp(b + 8, "WEBP", 4))
      return s + ": a WebP";
    return s + ": " + m.name;
  }
  bool text = true;
  for (std::size_t i = 0; i < n; ++i)
    if (b[i] < 0x09 || (b[i] > 0x0D && b[i] < 0x20) || b[i] == 0x7F) text = false;
  return text ? s + ": text" : s;
}

int CliFail(const CliArgs& args, const std::string& file, const std::string& reason) {
  // A refused allocation takes the place of the caller's reason, since that reason would only
  // describe its consequence. The return value is the exit status for a file failure, so callers
  // can return this call directly.
  const std::uint64_t refused = GetRefusedMemory();
  if (refused == 0) {
    std::fprintf(stderr, "torvane-cli %s: %s: %s\n", args.Name(), file.c_str(), reason.c_str());
  } else {
    std::string need, budget;
    FormatByteSizes(refused, GetMemoryBudget(), &need, &budget);
    std::fprintf(stderr,
                 "torvane-cli %s: %s: image too large: it needs %s, more than the memory budget "
                 "of %s (--max-memory SIZE raises it)\n",
                 args.Name(), file.c_str(), need.c_str(), budget.c_str());
  }
  return 1;
}

CliInput::~CliInput() {
  // m_temp is set only for standard input, so a file the user named is not removed.
  RemoveTemp(m_temp);
}

int CliInput::Open(const std::string& operand) {
  if (operand != "-") {
    m_path = m_name = operand;
    return 0;
  }
  m_name = kStandardInput;
  // Shared by all CliInput objects: the stream can be consumed once, so a second "-" is refused.
  static bool taken = false;
  if (taken) return m_args.UsageError("standard input (\"-\") can be read only once");
  taken = true;
  if (::isatty(STDIN_FILENO))
    return m_args.UsageError("standard input is a terminal: pipe or redirect an image into it");
  static unsigned char buffer[64 * 1024];
  // The first block is read before the temporary file exists, because its kind decides the file's
  // extension.
  long n = ReadSome(STDIN_FILENO, buffer, sizeof buffer);
  if (n < 0) return CliFail(m_args, m_name, SystemReason(errno));
  const CliFileKind kind = KindOfBytes(buffer, static_cast<std::size_t>(n));
  CFile temp;
  if (!temp.Attach(CreateTemp(kind == CliFileKind::kGif   ? "gif"
                              : kind == CliFileKind::kBmp ? "bmp"
                                                          : nullptr,
                              &m_temp),
                   m_temp))
    return CliFail(m_args, "temporary file", SystemReason(errno));
  m_path = m_temp;
  // Empty input skips the loop and leaves an empty file, which ReadFailed later reports as "empty
  // file".
  while (n > 0) {
    if (!temp.Write(buffer, static_cast<std::size_t>(n)))
      return CliFail(m_args, "temporary file " + m_temp, SystemReason(errno));
    n = ReadSome(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0) return CliFail(m_args, m_name, SystemReason(errno));
  }
  // Close is checked too, as a write error may show up only there.
  if (!temp.Close()) return CliFail(m_args, "temporary file " + m_temp, SystemReason(errno));
  return 0;
}

CliFileKind CliInput::Kind() const {
  // A named file is judged by its extension first and opened only when that settles nothing;
  // standard input is judged by its bytes.
  if (!IsStandardInput()) {
    const std::string ext = GetFileExtension(m_path);
    if (ext == "gif") return CliFileKind::kGif;
    if (ext == "bmp") return CliFileKind::kBmp;
  }
  unsigned char head[4];
  long n = -1;
  const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  struct stat st;
  // n stays -1 unless a regular file was opened, which leads to kUnknown. Reading from a pipe here
  // would take bytes away from the real reader.
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) n = ReadSome(fd, head, sizeof head);
  if (fd >= 0) ::close(fd);
  return n > 0 ? KindOfBytes(head, static_cast<std::size_t>(n)) : CliFileKind::kUnknown;
}

int CliInput::ReadFailed(const char* accepted) const {
  // Call it straight after the failed read, while the GIF notes still describe this file.
  return CliFail(m_args, m_name, DescribeUnreadable(m_path, accepted));
}

CliOutput::~CliOutput() {
  RemoveTemp(m_temp);
}

int CliOutput::Open(const std::string& operand, const char* extension) {
  if (operand != "-") {
    m_path = m_name = operand;
    return 0;
  }
  m_name = kStandardOutput;
  if (::isatty(STDOUT_FILENO))
    return m_args.UsageError(
        "standard output is a terminal: not writing image data there (redirect it, or name a "
        "file)");
  // The file is created only to reserve its name; the descriptor is closed and the command writes
  // through m_path.
  const int fd = CreateTemp(extension, &m_temp);
  if (fd < 0) return CliFail(m_args, "temporary file", SystemReason(errno));
  ::close(fd);
  m_path = m_temp;
  return 0;
}

int CliOutput::Finish() {
  if (!IsStandardOutput()) return 0;
  CFile temp;
  if (!temp.Open(m_temp, CFile::modeRead))
    return CliFail(m_args, "temporary file " + m_temp, SystemReason(errno));
  CFile out;
  out.Attach(STDOUT_FILENO, m_name);
  static unsigned char buffer[64 * 1024];
  // The copy below bypasses stdio, so text still in its buffer would otherwise come out after the
  // image bytes.
  std::fflush(stdout);
  int status = 0;
  for (;;) {
    const long n = temp.Read(buffer, sizeof buffer);
    if (n < 0) {
      status = CliFail(m_args, "temporary file " + m_temp, SystemReason(errno));
      break;
    }
    // Zero bytes mean the end of the file, and status is still 0.
    if (n == 0) break;
    if (!out.Write(buffer, static_cast<std::size_t>(n))) {
      status = CliFail(m_args, m_name, SystemReason(errno));
      break;
    }
  }
  out.Detach();  // standard output stays open for what the command prints after
  return status;
}

void SetCliStrict(bool strict) {
  g_strict = strict;
}

bool CliStrict() {
  return g_strict;
}

int CliInput::CheckRepairs() const {
  // Uses the notes of the last GIF read, so call it before another one is read.
  return CheckRepairs(GetLastGifReadNotes().repairs);
}

int CliInput::CheckRepairs(const std::vector<GIFREPAIR>& repairs) const {
  // Every repair is printed before the verdict, so strict mode also shows the full list and not
  // just the first.
  for (const GIFREPAIR& r : repairs) {
    char what[200];
    switch (r.kind) {
      case GIFREPAIR::kDataEndedEarly:
      case GIFREPAIR::kBadCode:
        // If decoding stops after 6000 pixels of a 100 x 100 frame, this reads "after 6000 of
        // 10000 pixels".
        std::snprintf(what, sizeof what,
                      "frame %d: %s at byte %" PRIu64 " after %" PRIu64 " of %" PRIu64
                      " pixels; the rest is filled with colour index 0",
                      r.nFrame,
                      r.kind == GIFREPAIR::kBadCode ? "a bad LZW code stops the image data"
                                                    : "the image data ends early",
                      r.nByte, r.nDecoded, r.nPixels);
        break;
      case GIFREPAIR::kStrayBytes:
        std::snprintf(what, sizeof what,
                      "%" PRIu64 " stray byte%s at byte %" PRIu64 " (after frame %d) skipped",
                      r.nSkipped, r.nSkipped == 1 ? "" : "s", r.nByte, r.nFrame);
        break;
    }
    std::fprintf(stderr, "torvane-cli %s: %s: %s: %s\n", m_args.Name(), m_name.c_str(),
                 g_strict ? "error" : "warning", what);
  }
  // Without strict mode repairs are only warnings and the status stays 0.
  if (repairs.empty() || !g_strict) return 0;
  std::fprintf(stderr, "torvane-cli %s: %s: damaged data refused (--strict)\n", m_args.Name(),
               m_name.c_str());
  return 1;
}

int CliOutput::WriteFailed() const {
  // Taken first, because the probe's own system calls overwrite errno; call this right after the
  // failed write.
  const int err = errno;
  // For standard output m_path is the temporary file, which the user never named, so its folder is
  // not probed.
  const int probed = IsStandardOutput() ? 0 : ProbeWriteTarget(m_path);
  // What the probe finds wins over the saved errno, for example EISDIR for a target that is a
  // folder. If both are 0, the general text is used.
  const int reason = probed ? probed : err;
  return CliFail(m_args, m_name, reason ? SystemReason(reason) : std::string("cannot write it"));
}
