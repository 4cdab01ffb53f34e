// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One table entry per command: its operands, options and help texts. The shared parser, the
// help screens, the man page and the shell completion are all made from these tables, so an
// option a command declares is listed everywhere and accepted nowhere else.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <utility>
#include <vector>

struct CliOption {
  const char* name;   // "--delay"; a one-letter alias goes in alias ("-o")
  const char* alias;  // or nullptr
  const char* value;  // the value's placeholder ("N", "RRGGBB"), nullptr for a flag
  const char* help;   // one line
  bool required = false;
};

class CliArgs;

struct CliCommand {
  const char* name;
  const char* operands;  // as the usage line shows them: "IN.gif OUT.gif"
  const char* summary;   // one line for the command list
  // Further paragraphs for CMD --help and the man page ("\n\n" between paragraphs), or nullptr.
  const char* description;
  std::span<const CliOption> options;
  int minOperands;
  int maxOperands;  // -1: any number
  int (*run)(const CliArgs& args);
  // File name patterns the completion offers for operands ("*.gif", "*.@(gif|bmp)"); nullptr:
  // any file. Folders are always offered.
  const char* fileGlob = nullptr;
  // The command reads IN and writes OUT (two operands) and also takes --in-place FILE...: each
  // FILE is rewritten through the safe writer by running the command with FILE as both. A
  // failing file is reported and the others go on; the exit status is then 1.
  bool inPlace = false;
};

// The options a command takes: its table, and --in-place where it has that.
std::vector<CliOption> CommandOptions(const CliCommand& command);

// What the shared parser made of one command's arguments.
class CliArgs {
 public:
  explicit CliArgs(const CliCommand& command) : m_command(command) {}
  const CliCommand& Command() const { return m_command; }
  const char* Name() const { return m_command.name; }
  bool Has(const char* option) const;
  // The value of the last occurrence, or nullptr when the option was not given.
  const char* Value(const char* option) const;
  const std::vector<std::string>& Operands() const { return m_operands; }
  // Every option given, in the order given (long names), for commands where order matters.
  const std::vector<std::pair<std::string, std::string>>& Given() const { return m_given; }

  // Prints "torvane-cli CMD: MESSAGE" and the command's usage line to standard error and
  // returns the exit status of a usage error, 2.
  int UsageError(const std::string& message) const;
  // The same for an option whose value does not parse.
  int BadValue(const char* option) const;

 private:
  friend int RunCliCommand(const CliCommand& command, int argc, char** argv);
  // Runs the command once per operand with that file as input and output (--in-place).
  int RunInPlace(const CliArgs& args);
  friend int RunInPlace(const CliArgs& args);
  const CliCommand& m_command;
  std::vector<std::pair<std::string, std::string>> m_given;  // option name, value
  std::vector<std::string> m_operands;
};

// Parses argv (the arguments after the command's name) against the table, answers --help,
// and runs the command. "--" ends the options; "--name=value" is accepted for options with a
// value; a lone "-" is an operand (standard input or output).
int RunCliCommand(const CliCommand& command, int argc, char** argv);

// Every command, in the order the help lists them.
std::span<const CliCommand* const> CliCommands();
const CliCommand* FindCliCommand(const char* name);

// The options taken before the command (torvane-cli [OPTIONS] COMMAND ...).
std::span<const CliOption> CliGlobalOptions();

// Help screens on standard output (usage errors print the usage line to standard error).
void PrintCliHelp(std::FILE* to);
void PrintCommandHelp(const CliCommand& command, std::FILE* to);
void PrintCliVersion();
// "torvane-cli CMD [OPTION...] OPERANDS", with every option of the command in brackets.
std::string CommandSynopsis(const CliCommand& command);

// Shared value parsers: false when the text is malformed or outside lo..hi.
bool ParseCliInt(const char* text, long lo, long hi, long* value);
// A byte count with an optional K, M, G or T suffix (powers of 1024); false when malformed or 0.
bool ParseByteSize(const char* text, std::uint64_t* bytes);
