// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_command.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {
// Turns one command's argument list into options and operands by looking them up in that command's
// table, then calls its run function. RunCliCommand fills a CliArgs, checks required options and
// operand counts, and calls run once, or hands over to RunInPlace, which calls it per file. The
// same tables feed the usage line and the help screens, so parsing and help stay in step. Statuses
// go straight back to the caller; 2 marks a usage error.
constexpr CliOption kHelpOption = {"--help", "-h", nullptr, "show this help and exit"};
constexpr CliOption kInPlaceOption = {
    "--in-place", nullptr, nullptr,
    "every operand is a file to rewrite in place (safely: a failed write keeps the file)"};

// arg need not end at length: for "--delay=5" the caller passes 7, so only "--delay" is compared.
// The strlen test stops a longer name from matching on its first characters, and a null alias
// matches nothing.
bool Names(const char* name, const char* arg, std::size_t length) {
  return name && std::strlen(name) == length && !std::strncmp(name, arg, length);
}

const CliOption* FindOption(const CliCommand& command, const char* arg, std::size_t length) {
  for (const CliOption& o : command.options)
    if (Names(o.name, arg, length) || Names(o.alias, arg, length)) return &o;
  // For a command without inPlace the name falls through to nullptr and is reported as an unknown
  // option.
  if (command.inPlace && Names(kInPlaceOption.name, arg, length)) return &kInPlaceOption;
  return nullptr;
}

std::string OptionLabel(const CliOption& o) {
  // Four spaces take the place of a missing alias, the width of "-o, ", so the long names line up.
  std::string s = o.alias ? std::string(o.alias) + ", " + o.name : std::string("    ") + o.name;
  if (o.value) s += std::string(" ") + o.value;
  return s;
}

void PrintOptionTable(std::span<const CliOption> options, std::FILE* to) {
  // The help row is printed after the table's rows, so its label counts towards the column width
  // even when the table is empty.
  std::size_t width = OptionLabel(kHelpOption).size();
  for (const CliOption& o : options) width = std::max(width, OptionLabel(o).size());
  auto line = [&](const CliOption& o) {
    std::fprintf(to, "  %-*s  %s\n", static_cast<int>(width), OptionLabel(o).c_str(), o.help);
  };
  for (const CliOption& o : options) line(o);
  line(kHelpOption);
}
}  // namespace

// Compares with the long names stored by the parser; asking for an alias such as "-o" finds
// nothing.
bool CliArgs::Has(const char* option) const {
  for (const auto& [name, value] : m_given)
    if (name == option) return true;
  return false;
}

const char* CliArgs::Value(const char* option) const {
  const char* found = nullptr;
  // The loop runs to the end so that a later occurrence replaces an earlier one: "--delay 5
  // --delay 9" gives "9". The pointer belongs to m_given and is good only while this object is. A
  // flag gives an empty string, not nullptr.
  for (const auto& [name, value] : m_given)
    if (name == option) found = value.c_str();
  return found;
}

int CliArgs::UsageError(const std::string& message) const {
  std::fprintf(stderr, "torvane-cli %s: %s\nusage: %s\n(torvane-cli %s --help lists the options)\n",
               m_command.name, message.c_str(), CommandSynopsis(m_command).c_str(), m_command.name);
  return 2;
}

int CliArgs::BadValue(const char* option) const {
  const char* value = Value(option);
  std::string message = std::string("bad value '") + (value ? value : "") + "' for " + option;
  // The table's help line says what the option takes, so the error names the allowed values.
  std::vector<CliOption> options = CommandOptions(m_command);
  // The command's own options stay in front, so they win over a global option of the same name.
  options.insert(options.end(), CliGlobalOptions().begin(), CliGlobalOptions().end());
  for (const CliOption& o : options) {
    if (o.value && std::strcmp(o.name, option) == 0) {
      message += std::string(" (") + o.value + ": " + o.help + ")";
      break;
    }
  }
  return UsageError(message);
}

int RunCliCommand(const CliCommand& command, int argc, char** argv) {
  CliArgs args(command);
  bool options = true;
  for (int i = 0; i < argc; ++i) {
    const char* arg = argv[i];
    if (options && !std::strcmp(arg, "--")) {
      // From here on even "--help" or a second "--" is an operand.
      options = false;
      continue;
    }
    // An empty argument is an operand too: its first character is the terminator, so arg[1] is not
    // read.
    if (!options || arg[0] != '-' || arg[1] == '\0') {
      args.m_operands.emplace_back(arg);
      continue;
    }
    // Help is answered as soon as it is reached, before the checks for required options and
    // operand counts; an error in an earlier argument still comes first.
    if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
      PrintCommandHelp(command, stdout);
      return 0;
    }
    // Only long options are split, at the first "=", so the value may itself contain "=".
    const char* eq = arg[1] == '-' ? std::strchr(arg, '=') : nullptr;
    const std::size_t length = eq ? static_cast<std::size_t>(eq - arg) : std::strlen(arg);
    const CliOption* o = FindOption(command, arg, length);
    if (!o)
      return args.UsageError(std::string("unknown option '") + std::string(arg, length) + "'");
    if (!o->value) {
      if (eq) return args.UsageError(std::string(o->name) + " takes no value");
      // The long name is stored even when the alias was typed, because Has and Value compare long
      // names.
      args.m_given.emplace_back(o->name, std::string());
    } else if (eq) {
      args.m_given.emplace_back(o->name, std::string(eq + 1));
    } else if (i + 1 < argc) {
      // The next argument is taken whatever it looks like, so a value may begin with "-".
      args.m_given.emplace_back(o->name, std::string(argv[++i]));
    } else {
      return args.UsageError(std::string(o->name) + " needs a value (" + o->value + ")");
    }
  }
  for (const CliOption& o : command.options)
    if (o.required && !args.Has(o.name))
      return args.UsageError(std::string(o.name) + " " + (o.value ? o.value : "") + " is missing");
  const int n = static_cast<int>(args.m_operands.size());
  // This comes before the operand counts, which describe an IN OUT pair and would refuse a longer
  // list of files.
  if (command.inPlace && args.Has(kInPlaceOption.name)) return RunInPlace(args);
  if (n < command.minOperands) return args.UsageError("missing operand");
  if (command.maxOperands >= 0 && n > command.maxOperands)
    return args.UsageError("too many operands");
  return command.run(args);
}

std::vector<CliOption> CommandOptions(const CliCommand& command) {
  std::vector<CliOption> all(command.options.begin(), command.options.end());
  if (command.inPlace) all.push_back(kInPlaceOption);
  return all;
}

int RunInPlace(const CliArgs& args) {
  if (args.m_operands.empty()) return args.UsageError("--in-place needs at least one file");
  // All names are checked before the first run, so a "-" late in the list leaves the earlier files
  // untouched.
  for (const std::string& file : args.m_operands)
    if (file == "-") return args.UsageError("--in-place rewrites files, not standard input");
  // The worst result is kept: 0, 1 and 2 from three files give 2, and any other non-zero status
  // counts as 1.
  int status = 0;
  for (const std::string& file : args.m_operands) {
    CliArgs one(args.m_command);
    // --in-place stays among the copied options; run is called directly, not through
    // RunCliCommand, so it does not lead back here.
    one.m_given = args.m_given;
    one.m_operands = {file, file};
    // Each file fails on its own: its reason is printed, the rest are still rewritten.
    if (const int s = args.m_command.run(one)) status = std::max(status, s == 2 ? 2 : 1);
  }
  return status;
}

const CliCommand* FindCliCommand(const char* name) {
  for (const CliCommand* c : CliCommands())
    if (!std::strcmp(c->name, name)) return c;
  return nullptr;
}

std::string CommandSynopsis(const CliCommand& command) {
  std::string s = std::string("torvane-cli ") + command.name;
  for (const CliOption& o : CommandOptions(command)) {
    // A required option appears bare, as in " -o FILE", an optional one as " [-o FILE]".
    s += o.required ? " " : " [";
    s += o.alias ? o.alias : o.name;
    if (o.value) s += std::string(" ") + o.value;
    if (!o.required) s += "]";
  }
  // operands is dereferenced, so a command without operands needs "" here, not nullptr.
  if (*command.operands) s += std::string(" ") + command.operands;
  return s;
}

void PrintCommandHelp(const CliCommand& command, std::FILE* to) {
  std::fprintf(to, "usage: %s\n%s\n", CommandSynopsis(command).c_str(), command.summary);
  if (command.description) std::fprintf(to, "\n%s\n", command.description);
  std::fprintf(to, "\noptions:\n");
  PrintOptionTable(CommandOptions(command), to);
  std::fprintf(to,
               "\nA FILE of \"-\" is standard input or standard output; a file named \"-\" is "
               "written ./-\n");
}

void PrintCliHelp(std::FILE* to) {
  std::fprintf(to,
               "usage: torvane-cli [OPTION...] COMMAND [ARG...]\n"
               "GIF and BMP images from the command line: inspect, convert, render.\n\n"
               "commands:\n");
  std::size_t width = 0;
  for (const CliCommand* c : CliCommands()) width = std::max(width, std::strlen(c->name));
  for (const CliCommand* c : CliCommands())
    std::fprintf(to, "  %-*s  %s\n", static_cast<int>(width), c->name, c->summary);
  std::fprintf(to, "\n");
  for (const CliCommand* c : CliCommands()) std::fprintf(to, "  %s\n", CommandSynopsis(*c).c_str());
  std::fprintf(to, "\noptions before the command:\n");
  PrintOptionTable(CliGlobalOptions(), to);
  std::fprintf(to,
               "\nA FILE of \"-\" is standard input or standard output; a file named \"-\" is "
               "written ./-\n"
               "torvane-cli COMMAND --help lists a command's options; man torvane-cli has more.\n"
               "Exit status: 0 done, 1 a file could not be read or written, 2 a usage error.\n");
}

bool ParseCliInt(const char* text, long lo, long hi, long* value) {
  char* end = nullptr;
  // strtol sets errno only on failure, so an ERANGE left by an earlier call would reject a good
  // number.
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  // Empty text needs its own test, as end then also points at the terminator. "5x" fails because
  // end stops at the "x"; lo and hi themselves are allowed.
  if (!*text || *end || errno == ERANGE || v < lo || v > hi) return false;
  *value = v;
  return true;
}

bool ParseByteSize(const char* text, std::uint64_t* bytes) {
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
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
  // The suffix must be the last character: "64K" passes, "64KB" does not.
  if (*end && end[1] != '\0') return false;
  // Testing against the shifted maximum keeps the shift below from losing high bits: with T the
  // largest count accepted is 16777215.
  if (value == 0 || value > (UINT64_MAX >> shift)) return false;
  *bytes = static_cast<std::uint64_t>(value) << shift;
  return true;
}
