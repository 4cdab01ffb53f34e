// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The files a command reads and writes, by the names given on its command line. "-" is
// standard input or standard output: the readers and writers work on named files, so the
// stream goes through a private temporary file that no other user can open and that is removed
// when the command ends (or is interrupted). A file literally named "-" is written "./-".
// Every failure is reported as "torvane-cli CMD: FILE: reason".

#include <string>
#include <vector>

#include "gif/gif_reader.h"

class CliArgs;

// What a file's first bytes say it is.
enum class CliFileKind { kUnknown, kGif, kBmp };

class CliInput {
 public:
  explicit CliInput(const CliArgs& args) : m_args(args) {}
  ~CliInput();
  CliInput(const CliInput&) = delete;
  CliInput& operator=(const CliInput&) = delete;

  // Takes the operand. For "-" copies standard input (refused when it is a terminal: exit 2).
  // Returns 0, or the exit status after the reason was printed.
  int Open(const std::string& operand);
  // What to hand to the readers: the file itself, or the copy of standard input, whose name
  // ends in ".gif" or ".bmp" as its bytes say.
  const std::string& Path() const { return m_path; }
  // How messages name it: the operand, or "standard input".
  const std::string& Name() const { return m_name; }
  bool IsStandardInput() const { return !m_temp.empty(); }
  // GIF or BMP by the extension; standard input, or a name with neither, by the first bytes.
  CliFileKind Kind() const;

  // Reports why the readers refused the file (the system's reason, or what its bytes are) and
  // returns 1. accepted: the kinds the command reads, for the message ("GIF", "GIF or BMP";
  // naming PNG means the other picture and video formats of the document too).
  int ReadFailed(const char* accepted) const;
  // After a GIF reader accepted this file: prints a warning for every repair it made to damaged
  // data (GetLastGifReadNotes). Returns 0, or with --strict, when there was any, 1.
  int CheckRepairs() const;
  // The same for repairs noted another way (the streaming decoder's).
  int CheckRepairs(const std::vector<GIFREPAIR>& repairs) const;

 private:
  const CliArgs& m_args;
  std::string m_path;
  std::string m_name;
  std::string m_temp;
};

class CliOutput {
 public:
  explicit CliOutput(const CliArgs& args) : m_args(args) {}
  ~CliOutput();
  CliOutput(const CliOutput&) = delete;
  CliOutput& operator=(const CliOutput&) = delete;

  // Takes the operand; extension names the temporary file for "-" ("gif", "bmp"), so writers
  // that choose the format by the name choose right. Standard output that is a terminal is
  // refused (binary data would garble it): exit 2. Returns 0 or the exit status.
  int Open(const std::string& operand, const char* extension);
  const std::string& Path() const { return m_path; }
  const std::string& Name() const { return m_name; }
  bool IsStandardOutput() const { return !m_temp.empty(); }
  // After the writer succeeded: for standard output, copies the data there. Returns 0, or 1
  // with the reason printed.
  int Finish();
  // After the writer failed: reports the memory budget's or the system's reason (errno, as the
  // writer left it) and returns 1.
  int WriteFailed() const;

 private:
  const CliArgs& m_args;
  std::string m_path;
  std::string m_name;
  std::string m_temp;
};

// --strict: repaired damage in an input is an error.
void SetCliStrict(bool strict);
bool CliStrict();

// Prints "torvane-cli CMD: FILE: reason" (or, when the memory budget refused something, the
// sizes and how to raise it) and returns 1.
int CliFail(const CliArgs& args, const std::string& file, const std::string& reason);
// The reason the system gives for err.
std::string SystemReason(int err);
// What a file's first bytes are, when not a GIF or BMP: "starts with 89 50 4E 47: a PNG".
std::string DescribeMagic(const unsigned char* bytes, std::size_t count);
