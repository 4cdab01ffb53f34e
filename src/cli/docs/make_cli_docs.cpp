// SPDX-License-Identifier: GPL-3.0-or-later
// Writes torvane-cli's manual page and its bash completion from the command tables, so that both
// list exactly the commands and options the program takes.
//   make_cli_docs man OUT.1 | bash OUT

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "res/version.h"

namespace {

// Text for a man page line: backslashes and hyphens escaped, no control line by accident.
std::string Roff(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Escaping goes character by character into a new string because the escapes contain
    // backslashes themselves; a second replacing pass over the result would escape those again.
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  // Roff takes a line that opens with a dot or an apostrophe as a request. The zero-width \& in
  // front keeps it text, so .gif becomes \&.gif. Only the start of the whole text is tested.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

// Paragraphs separated by blank lines, each as a filled paragraph.
void Paragraphs(std::FILE* f, const char* text) {
  std::string s = text;
  std::size_t start = 0;
  // The <= lets start reach the length, as it does after a trailing blank line; the last piece is
  // then empty and is not printed.
  while (start <= s.size()) {
    const std::size_t end = s.find("\n\n", start);
    const std::string p =
        s.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!p.empty()) std::fprintf(f, ".PP\n%s\n", Roff(p).c_str());
    if (end == std::string::npos) break;
    start = end + 2;
  }
}

// Builds one tagged paragraph, with the alias ahead of the name and the value in italics. The font
// escapes are put around pieces that Roff has already handled, since passing the finished head
// through Roff would turn them into visible text.
void OptionItem(std::FILE* f, const CliOption& o) {
  std::string head = "\\fB" + Roff(o.name) + "\\fR";
  if (o.alias) head = "\\fB" + Roff(o.alias) + "\\fR, " + head;
  if (o.value) head += " \\fI" + Roff(o.value) + "\\fR";
  std::fprintf(f, ".TP\n%s\n%s\n", head.c_str(), Roff(o.help).c_str());
}

// Writes the page from top to bottom, mixing fixed text with entries from the tables. The fixed
// text is roff source escaped by hand, while strings from the tables go through Roff first.
bool WriteMan(std::FILE* f) {
  std::fprintf(f,
               ".TH TORVANE\\-CLI 1 \"\" \"Ludra Torvane %s\" \"User Commands\"\n"
               ".SH NAME\n"
               "torvane\\-cli \\- inspect, convert, optimise and render GIF and BMP images\n"
               ".SH SYNOPSIS\n"
               ".B torvane\\-cli\n"
               "[\\fIOPTION\\fR...] \\fICOMMAND\\fR [\\fIARG\\fR...]\n"
               ".br\n"
               ".B torvane\\-cli\n"
               "\\fICOMMAND\\fR \\fB\\-\\-help\\fR\n"
               ".SH DESCRIPTION\n"
               "\\fBtorvane\\-cli\\fR runs the codec and image core of the Ludra Torvane editor "
               "without a window, for scripts and batch work. Each command reads and writes "
               "files as the editor does: a file that is replaced is written beside it first "
               "and put in place only when complete.\n"
               ".SH OPTIONS\n"
               "These come before the command.\n",
               ProgramVersion());
  for (const CliOption& o : CliGlobalOptions()) OptionItem(f, o);
  // The help option has no entry in the global option table, so its item is written out here.
  std::fprintf(f, ".TP\n\\fB\\-h\\fR, \\fB\\-\\-help\\fR\nShow the commands and exit.\n");
  std::fprintf(f, ".SH COMMANDS\n");
  for (const CliCommand* c : CliCommands()) {
    // The full stop after the summary is added here, so a summary in the table ends without one.
    std::fprintf(f, ".SS %s\n\\fB%s\\fR\n.PP\n%s.\n", Roff(c->name).c_str(),
                 Roff(CommandSynopsis(*c)).c_str(), Roff(c->summary).c_str());
    if (c->description) Paragraphs(f, c->description);
    // A command without options gets no heading. The indent opened by .RS must be closed by .RE,
    // or the following sections would be shifted too.
    if (!CommandOptions(*c).empty()) {
      std::fprintf(f, ".PP\nOptions:\n.RS\n");
      for (const CliOption& o : CommandOptions(*c)) OptionItem(f, o);
      std::fprintf(f, ".RE\n");
    }
  }
  std::fprintf(
      f,
      ".SH STANDARD INPUT AND OUTPUT\n"
      "A \\fIFILE\\fR given as \\fB\\-\\fR is standard input where the command reads and "
      "standard output where it writes one file. A file that is really named \\fB\\-\\fR is "
      "written \\fB./\\-\\fR. Image data is never written to a terminal: the command refuses "
      "with exit status 2. When standard output carries the image, messages go to standard "
      "error.\n"
      ".SH DIAGNOSTICS\n"
      "Every failure is one line on standard error:\n"
      ".PP\n"
      ".RS\n"
      "torvane\\-cli \\fICOMMAND\\fR: \\fIFILE\\fR: \\fIreason\\fR\n"
      ".RE\n"
      ".PP\n"
      "The reason is the system's (\\(lqNo such file or directory\\(rq, \\(lqPermission "
      "denied\\(rq, \\(lqNo space left on device\\(rq, \\(lqIs a directory\\(rq) or what the "
      "file holds (\\(lqempty file\\(rq, \\(lqnot a GIF or BMP file (starts with 89 50 4E 47: a "
      "PNG)\\(rq, \\(lqtruncated after frame 3 at byte 40960\\(rq). An image larger than the "
      "memory budget is refused as \\(lqimage too large\\(rq with the sizes.\n"
      ".SH EXIT STATUS\n"
      ".TP\n.B 0\nDone.\n"
      ".TP\n.B 1\nA file could not be read or written.\n"
      ".TP\n.B 2\nA usage error: an unknown command or option, a missing or bad value.\n"
      ".SH EXAMPLES\n"
      ".nf\n"
      "torvane\\-cli info \\-\\-json walk.gif\n"
      "torvane\\-cli optimize \\-O3 big.gif small.gif\n"
      "curl \\-s https://example.org/a.gif | torvane\\-cli regif \\- \\- > clean.gif\n"
      "torvane\\-cli render \\-\\-format png walk.gif frames/\n"
      "torvane\\-cli convert \\-\\-delay 8 \\-\\-loop forever \\-o walk.gif step*.bmp\n"
      ".fi\n"
      ".SH SEE ALSO\n"
      ".BR ludra\\-torvane (1),\n"
      ".BR gifsicle (1)\n"
      ".SH COPYRIGHT\n"
      "Ludra Torvane is free software, released under the GNU General Public License version "
      "3 or (at your option) any later version (%s).\n",
      kLicenceId);
  // The error flag of a stream stays set, so one test after the last write covers all the calls
  // above. Data still in the buffer can fail later, which main catches at fclose.
  return std::ferror(f) == 0;
}

// The words an option's value may be, when its placeholder lists them ("bmp|png|raw"); the
// placeholders in capitals (N, SIZE) are left out.
std::string ValueWords(const char* value) {
  // The added bar closes the last word, so the loop needs no extra step at its end: normal|high is
  // read as normal|high| and gives "normal high".
  std::string words, word;
  const std::string v = std::string(value) + "|";
  for (char c : v) {
    if (c != '|') {
      word += c;
      continue;
    }
    // A word is kept only if it is not empty and consists of lowercase letters and hyphens.
    // floyd-steinberg passes; N, SIZE and a file name with a dot do not.
    bool plain = !word.empty();
    for (char w : word)
      if (!std::islower(static_cast<unsigned char>(w)) && w != '-') plain = false;
    if (plain) words += (words.empty() ? "" : " ") + word;
    word.clear();
  }
  return words;
}

// "*.@(gif|GIF)" as _filedir takes it: "@(gif|GIF)".
std::string FileDirPattern(const char* glob) {
  // A command may have no pattern, and a std::string cannot be built from null.
  if (!glob) return std::string();
  std::string g = glob;
  // Searching backwards from position 0 can only match at the very start, which makes this a
  // prefix test. A pattern without the prefix is returned unchanged.
  return g.rfind("*.", 0) == 0 ? g.substr(2) : g;
}

// Writes the script in three parts: a head that finds the command among the words already typed,
// one case branch for each command, and a tail that completes from the opts and files the branch
// has set. A branch that deals with an option's value returns at once, so the tail is not reached
// then.
bool WriteBash(std::FILE* f) {
  std::string commands, global;
  // Each name brings its own trailing space, so the script can put a fixed word such as help
  // directly after the list.
  for (const CliCommand* c : CliCommands()) commands += std::string(c->name) + " ";
  std::string globalValued;
  for (const CliOption& o : CliGlobalOptions()) {
    global += std::string(o.name) + " ";
    // Joins the options that take a value into a bash case pattern, here --max-memory|--threads.
    // Bash cannot parse an empty pattern, so the table must hold at least one such option.
    if (o.value) globalValued += std::string(globalValued.empty() ? "" : "|") + o.name;
  }
  // The valued options are matched ahead of -*, which would match them too, and skip one more
  // word: in "torvane-cli --threads 4 info" the 4 is passed over and info becomes the command. The
  // same pattern then stops completion right after such an option. The four arguments must stay in
  // the order of the placeholders.
  std::fprintf(f,
               "# SPDX-License-Identifier: GPL-3.0-or-later\n"
               "# bash completion for torvane-cli, made from its command tables.\n"
               "_torvane_cli() {\n"
               "  local cur prev words cword\n"
               "  _init_completion || return\n"
               "  local cmd= i\n"
               "  for ((i = 1; i < cword; i++)); do\n"
               "    case ${words[i]} in\n"
               "      %s) ((i++)) ;;\n"
               "      -*) ;;\n"
               "      *) cmd=${words[i]}; break ;;\n"
               "    esac\n"
               "  done\n"
               "  case $prev in\n"
               "    %s) return ;;\n"
               "  esac\n"
               "  if [[ -z $cmd ]]; then\n"
               "    if [[ $cur == -* ]]; then\n"
               "      COMPREPLY=($(compgen -W '%s-h --help' -- \"$cur\"))\n"
               "    else\n"
               "      COMPREPLY=($(compgen -W '%shelp' -- \"$cur\"))\n"
               "    fi\n"
               "    return\n"
               "  fi\n"
               "  local opts= files=\n"
               "  case $cmd in\n",
               globalValued.c_str(), globalValued.c_str(), global.c_str(), commands.c_str());
  for (const CliCommand* c : CliCommands()) {
    std::string opts;
    for (const CliOption& o : CommandOptions(*c)) {
      opts += std::string(o.name) + " ";
      if (o.alias) opts += std::string(o.alias) + " ";
    }
    opts += "--help";
    // The single quotes keep bash from interpreting the bars and parentheses of the pattern, so
    // neither an option name nor a pattern may contain a single quote.
    std::fprintf(f, "    %s)\n      opts='%s'\n      files='%s'\n", c->name, opts.c_str(),
                 FileDirPattern(c->fileGlob).c_str());
    // What follows an option that takes a value.
    std::fprintf(f, "      case $prev in\n");
    for (const CliOption& o : CommandOptions(*c)) {
      // An option without a value gets no case, so the word after it is completed by the tail like
      // any other.
      if (!o.value) continue;
      std::string names = o.name;
      if (o.alias) names += std::string("|") + o.alias;
      const std::string words = ValueWords(o.value);
      // The placeholder decides what is offered: listed words are completed from the list, as for
      // --dither; one with a dot stands for a file and uses the command's own pattern; the rest,
      // such as the N of --colors, offer nothing.
      if (!words.empty())
        std::fprintf(f, "        %s) COMPREPLY=($(compgen -W '%s' -- \"$cur\")); return ;;\n",
                     names.c_str(), words.c_str());
      else if (std::strchr(o.value, '.'))
        std::fprintf(f, "        %s) _filedir '%s'; return ;;\n", names.c_str(),
                     FileDirPattern(c->fileGlob).c_str());
      else
        std::fprintf(f, "        %s) return ;;\n", names.c_str());
    }
    std::fprintf(f, "      esac\n      ;;\n");
  }
  // After help the command names are offered again, and an unknown command gets no suggestions.
  // Otherwise a word that starts with a hyphen is completed from opts and any other word from the
  // files.
  std::fprintf(f,
               "    help) COMPREPLY=($(compgen -W '%s' -- \"$cur\")); return ;;\n"
               "    *) return ;;\n"
               "  esac\n"
               "  if [[ $cur == -* ]]; then\n"
               "    COMPREPLY=($(compgen -W \"$opts\" -- \"$cur\"))\n"
               "    return\n"
               "  fi\n"
               "  _filedir \"$files\"\n"
               "}\n"
               "complete -F _torvane_cli torvane-cli\n",
               commands.c_str());
  return std::ferror(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  // strcmp gives nonzero for a difference, so the mode is refused only when it differs from both
  // names.
  if (argc != 3 || (std::strcmp(argv[1], "man") && std::strcmp(argv[1], "bash"))) {
    std::fprintf(stderr, "usage: make_cli_docs man|bash OUT\n");
    return 2;
  }
  std::FILE* f = std::fopen(argv[2], "w");
  if (!f) {
    std::perror(argv[2]);
    return 1;
  }
  const bool ok = !std::strcmp(argv[1], "man") ? WriteMan(f) : WriteBash(f);
  // fclose stands first so that the file is closed even when writing has failed. It also flushes
  // the buffer, so a full disk may show up only here.
  if (std::fclose(f) != 0 || !ok) {
    std::perror(argv[2]);
    return 1;
  }
  return 0;
}
